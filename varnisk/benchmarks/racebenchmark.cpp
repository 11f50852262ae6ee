// One gameplay frame of the race (1/60 s: the whole engine update with four
// ships driven by their pads on the race fixture's track), beside one frame of
// the Physics system alone over the same bodies, in the same run; then the
// same gameplay frame once the ships' energy, sound, effects and dust and
// their follow cameras are taken off, so the two frames show what those cost;
// then that frame with four turrets beside the track firing and eight
// missiles in flight; last, the frame of the same race moved to the finale
// course, its dragon flying and breathing its killing fire.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "enginetest/headlessengine.h"
#include "racetest/racefixture.h"

#include "components/body.h"
#include "components/creature.h"
#include "components/destructible.h"
#include "components/dust.h"
#include "components/emitter.h"
#include "components/follow.h"
#include "components/missile.h"
#include "components/model.h"
#include "components/shipaudio.h"
#include "components/shipeffects.h"
#include "components/shipenergy.h"
#include "components/transform.h"
#include "components/turret.h"
#include "controllers/player.h"
#include "engine/entity.h"
#include "other/bodyslots.h"
#include "rigidbody.h"
#include "framework/gamemode.h"
#include "game/varnisk.h"
#include "systems/physics.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The fixture's tree in a temporary folder, the engine running its race with
// four players at full throttle; made once for the run.
class Race {
public:
    Race() {
        std::string pattern = (std::filesystem::temp_directory_path() / "race-benchmark-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        m_root = pattern;
        if (!racetest::WriteRaceFixture(m_root.string())) return;
        std::filesystem::current_path(m_root / "Game" / "Bin");
        KENG::Physics::SetWorldOptions(KUTL::Path((m_root / "Resources" / "Shapes").string()), 0);
        enginetest::HeadlessOptions options;
        options.game = "Varnisk";
        m_engine = std::make_unique<enginetest::HeadlessEngine>(options);
        KENG::Engine& engine = **m_engine;
        KENG::Game& game = *engine.GetGame();
        std::string script;
        for (int number = 0; number < 4; ++number) {
            auto player = engine.m_factory.Create("Player").DynamicCast<VRN::Player>();
            player->m_number = number;
            player->Initialize();
            game.m_controllers[number] = player.Convert<KENG::Controller>();
            script += "1 pad " + std::to_string(number) + " connect\n";
            script += "1 pad " + std::to_string(number) + " trigger right 255\n";
        }
        m_engine->LoadScript(script);
        game.m_pendingLevel = racetest::kRaceLevel;
        m_engine->Step(kFrame);
        if (KENG::GameMode* mode = game.GetGameMode().Get()) mode->m_waitingToStart = false;
        for (int i = 0; i < 30; ++i) m_engine->Step(kFrame);
        m_physics = engine.GetSystem<KENG::Physics>().Get();
    }
    ~Race() {
        m_engine.reset();
        KENG::Physics::ResetWorldOptions();
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
    }
    bool Ready() const { return m_physics != nullptr; }
    void GameplayFrame() { m_engine->Step(kFrame); }
    void PhysicsFrame() { m_physics->Update(kFrame); }
    // Shuts down and detaches the ships' energy, audio, effects and dust and
    // the cameras' Follow (once); the ships keep the race's other components.
    void TakeOffShipExtras() {
        if (m_extrasOff) return;
        m_extrasOff = true;
        KENG::Engine& engine = **m_engine;
        for (int number = 0; number < 4; ++number) {
            KENG::Entity* ship = engine.FindEntity("Ship" + std::to_string(number)).Get();
            KENG::Entity* camera = engine.FindEntity("Camera" + std::to_string(number)).Get();
            for (KENG::Entity* entity : {ship, camera})
                if (entity) TakeOff(*entity);
        }
    }

private:
    static bool IsExtra(KENG::Component* c) {
        return dynamic_cast<VRN::ShipEnergy*>(c) || dynamic_cast<VRN::ShipAudio*>(c) ||
               dynamic_cast<VRN::ShipEffects*>(c) || dynamic_cast<VRN::Dust*>(c) || dynamic_cast<VRN::Follow*>(c);
    }
    static void TakeOff(KENG::Entity& entity) {
        std::vector<KUTL::KelvoPointer<KENG::Component>> kept;
        for (const KUTL::KelvoPointer<KENG::Component>& component : entity.m_componentVector) {
            if (!IsExtra(component.Get())) {
                kept.push_back(component);
                continue;
            }
            component->Shutdown();
            for (auto it = entity.m_componentMap.begin(); it != entity.m_componentMap.end();)
                it = it->second.Get() == component.Get() ? entity.m_componentMap.erase(it) : std::next(it);
        }
        entity.m_componentVector = kept;
    }

public:

    // Four turrets beside the track, once.
    void ArmTrack() {
        if (m_armed) return;
        m_armed = true;
        KENG::Engine& engine = **m_engine;
        const float places[4][2] = {{300, 200}, {-300, 600}, {300, 1000}, {-300, 1400}};
        for (int i = 0; i < 4; ++i) {
            KENG::Entity* turret = engine.CreateEntity("Turret" + std::to_string(i)).Get();
            turret->GetTransform()->StoreTranslation(KMAT::Vector3(places[i][0], places[i][1], 0.0f));
            turret->AddComponent<KENG::Model>()->LoadModel(std::string("Models\\") + racetest::kTurretModel + ".kmb");
            turret->AddComponent<VRN::Turret>();
        }
    }
    // New missiles behind the ships until eight fly, each fired by a ship's
    // controller as the launcher fires them.
    void Refill() {
        KENG::Engine& engine = **m_engine;
        KENG::Game& game = *engine.GetGame();
        std::erase_if(m_missiles, [](const KUTL::KelvoPointer<VRN::Missile>& m) { return !m.Get(); });
        while (m_missiles.size() < 8) {
            const int shooter = static_cast<int>(m_fired++ % 4);
            KENG::Controller* controller = game.GetController(shooter).Get();
            KENG::Entity* ship = controller ? controller->GetAgentEntity().Get() : nullptr;
            KPHY::RigidBody* rigid = VRN::MakeSphereBody(m_physics->m_world, 2.0f);
            if (!ship || !rigid) return;
            KENG::Entity* missile = engine.CreateEntity(KENG::MakeUniqueEntityName("UniqueName_")).Get();
            KENG::Body* body = missile->AddComponent<KENG::Body>().Get();
            body->SetRigidBody(rigid);
            body->SetPosition(ship->GetTransform()->GetTranslation() + KMAT::Vector3(0.0f, -300.0f, 30.0f));
            rigid->m_inverseMass = 10000.0f;
            rigid->m_acceleration = KMAT::Vector3();
            rigid->m_maxLinearSpeed = 700.0f;
            missile->AddComponent<KENG::Destructible>();
            missile->AddComponent<KENG::Emitter>();
            KUTL::KelvoPointer<VRN::Missile> homing = missile->AddComponent<VRN::Missile>();
            homing->m_shooter = KUTL::KelvoPointer<KENG::Controller>(controller->m_self);
            m_missiles.push_back(homing);
        }
    }

    // Loads the finale course (once): the ships respawn at its start, the
    // turrets and missiles go with the old level, and the dragon starts; its
    // cone is tested against every ship and drawn in every frame.
    bool MoveToFinale() {
        if (m_finale) return true;
        m_finale = true;
        m_missiles.clear();
        KENG::Engine& engine = **m_engine;
        KENG::Game& game = *engine.GetGame();
        game.m_pendingLevel = racetest::kFinaleLevel;
        m_engine->Step(kFrame);
        if (KENG::GameMode* mode = game.GetGameMode().Get()) mode->m_waitingToStart = false;
        KENG::Entity* dragon = engine.FindEntity("FinalDragon0").Get();
        VRN::Creature* creature = dragon ? dragon->GetComponent<VRN::Creature>().Get() : nullptr;
        if (!creature) return false;
        creature->OnTriggerEnter(KENG::CollisionInfo());
        for (int i = 0; i < 30; ++i) m_engine->Step(kFrame);
        return true;
    }

private:
    std::filesystem::path m_previous = std::filesystem::current_path();
    std::filesystem::path m_root;
    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
    KENG::Physics* m_physics = nullptr;
    bool m_extrasOff = false;
    bool m_armed = false;
    bool m_finale = false;
    std::vector<KUTL::KelvoPointer<VRN::Missile>> m_missiles;
    unsigned m_fired = 0;
};

Race& TheRace() {
    static Race race;
    return race;
}

void BM_GameplayFrameFourShips(benchmark::State& state) {
    Race& race = TheRace();
    if (!race.Ready()) {
        state.SkipWithError("the race fixture could not be set up");
        return;
    }
    for (auto _ : state) race.GameplayFrame();
}
BENCHMARK(BM_GameplayFrameFourShips)->Unit(benchmark::kMicrosecond);

void BM_PhysicsFrameSameBodies(benchmark::State& state) {
    Race& race = TheRace();
    if (!race.Ready()) {
        state.SkipWithError("the race fixture could not be set up");
        return;
    }
    for (auto _ : state) race.PhysicsFrame();
}
BENCHMARK(BM_PhysicsFrameSameBodies)->Unit(benchmark::kMicrosecond);

// The ships' extras stay off for the rest of the run.
void BM_GameplayFrameFourShipsRaceComponentsOnly(benchmark::State& state) {
    Race& race = TheRace();
    if (!race.Ready()) {
        state.SkipWithError("the race fixture could not be set up");
        return;
    }
    race.TakeOffShipExtras();
    for (auto _ : state) race.GameplayFrame();
}
BENCHMARK(BM_GameplayFrameFourShipsRaceComponentsOnly)->Unit(benchmark::kMicrosecond);

// The turrets stay until the finale's frame (the ships' extras are off, so
// this compares with the frame before).
void BM_GameplayFrameMissilesAndTurrets(benchmark::State& state) {
    Race& race = TheRace();
    if (!race.Ready()) {
        state.SkipWithError("the race fixture could not be set up");
        return;
    }
    race.ArmTrack();
    for (auto _ : state) {
        state.PauseTiming();
        race.Refill();
        state.ResumeTiming();
        race.GameplayFrame();
    }
}
BENCHMARK(BM_GameplayFrameMissilesAndTurrets)->Unit(benchmark::kMicrosecond);

// After the turrets' frame: the race stays on the finale course.
void BM_GameplayFrameFinaleDragon(benchmark::State& state) {
    Race& race = TheRace();
    if (!race.Ready() || !race.MoveToFinale()) {
        state.SkipWithError("the finale course could not be set up");
        return;
    }
    for (auto _ : state) race.GameplayFrame();
}
BENCHMARK(BM_GameplayFrameFinaleDragon)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
