#include "gamelevels.h"

#include <cstdio>
#include <string>
#include <vector>

#include "components/body.h"
#include "components/boostring.h"
#include "components/creature.h"
#include "components/emitter.h"
#include "components/finaletrigger.h"
#include "components/jumppad.h"
#include "components/model.h"
#include "components/pointlight.h"
#include "components/pulveriser.h"
#include "components/rail.h"
#include "components/switch.h"
#include "components/transform.h"
#include "components/turret.h"
#include "components/veycheckpoint.h"
#include "enginetest/headlessengine.h"
#include "enginetest/levelwriter.h"
#include "game/trackmanager.h"

namespace levelbuilder {

namespace {

using KMAT::Vector3;
using KUTL::KelvoPointer;

KelvoPointer<KENG::Entity> MakeAt(KENG::Engine& engine, const std::string& name, const Vector3& at) {
    KelvoPointer<KENG::Entity> entity = engine.CreateEntity(name);
    entity->GetTransform()->SetTranslation(at);
    return entity;
}

// One of the model generator's models, named (this engine has no device);
// with a static body of its own hull unless shape names another.
void AddModel(KENG::Entity& entity, const std::string& model, const char* shape = nullptr) {
    entity.AddComponent<KENG::Model>()->m_modelName = "Models\\" + model + ".kmb";
    if (shape) entity.AddComponent<KENG::Body>()->m_shapeName = *shape ? shape : model;
}

// A chain of rails name_0, name_1, ...; tags give the control points' first
// property.
void AddRailChain(KENG::Engine& engine, const std::string& name, const std::vector<Vector3>& points,
                  const std::vector<const char*>& tags = {}) {
    for (size_t i = 0; i < points.size(); ++i) {
        KelvoPointer<KENG::Rail> rail = MakeAt(engine, name + std::to_string(i), points[i])->AddComponent<KENG::Rail>();
        rail->nextRailName = i + 1 < points.size() ? name + std::to_string(i + 1) : std::string();
        if (i < tags.size()) rail->property0 = tags[i];
    }
}

// The finish line (scoring 1, facing +Y) and the checkpoints, made by the
// track manager as the editor's commands make them.
bool AddFinishLine(KENG::Engine& engine, const Vector3& at, const std::vector<Vector3>& checkPoints = {}) {
    KelvoPointer<VRN::TrackManager> track = engine.Create<VRN::TrackManager>();
    if (!track.Get()) {
        std::fprintf(stderr, "levelbuilder: the game has no track manager\n");
        return false;
    }
    KelvoPointer<VRN::VeyCheckPoint> finishLine = track->GetOrCreateFinishLine(at, Vector3(0.0f, 1.0f, 0.0f));
    if (finishLine.Get()) finishLine->m_scoreValue = 1;
    for (const Vector3& position : checkPoints) {
        KelvoPointer<VRN::VeyCheckPoint> made;
        track->CreateCheckPoint(position, made);
    }
    engine.m_factory.DestroyObject(track->m_objectID);
    return true;
}

KENG::LevelData Daylight() {
    KENG::LevelData data;
    data.m_ambientColor = KelvoGFX::Color(0.35f, 0.35f, 0.4f, 1.0f);
    data.m_lightDirection = Vector3(-0.4f, 0.3f, -0.85f);
    data.m_lightColor = KelvoGFX::Color(1.0f, 0.95f, 0.85f, 1.0f);
    data.m_lightPower = 1.0f;
    data.m_fogColor = KelvoGFX::Color(0.6f, 0.7f, 0.85f, 1.0f);
    return data;
}

// The course: a point-to-point run along +Y. Each track piece is 300 wide
// and 1000 long, its top at height 0, centred on its row's y; the gap
// between two pieces is crossed from the jump pad. The last two pieces lie
// beyond the finale trigger: a ship coasts there with its motors off for the
// finale's 13 s (about 4.5 times its speed, some 1500 at full throttle).
struct TrackPiece {
    const char* model;  // "m_rock_track_00" or "m_metal_track_00"
    float y;
};
const TrackPiece kCourse[] = {
    {"m_rock_track_00", 0.0f},     {"m_metal_track_00", 1000.0f}, {"m_rock_track_00", 2000.0f},
    {"m_metal_track_00", 3000.0f}, {"m_rock_track_00", 4150.0f},  {"m_metal_track_00", 5150.0f},
    {"m_rock_track_00", 6150.0f},  {"m_metal_track_00", 7150.0f}, {"m_rock_track_00", 8150.0f},
    {"m_metal_track_00", 9150.0f},
};
// The checkpoints in course order after the finish line, 10 above the track.
const float kCheckPoints[] = {600.0f, 1300.0f, 2000.0f, 2800.0f, 4300.0f, 5000.0f, 5800.0f, 6500.0f, 7100.0f};
constexpr float kFinishLine = -200.0f;
constexpr float kJumpPad = 3350.0f;    // 150 before the fourth piece ends, and the gap to 3650
constexpr float kFinale = 7400.0f;

bool WriteValhalla(const std::string& folder) {
    enginetest::HeadlessOptions options;
    options.game = "Varnisk";
    enginetest::HeadlessEngine run(options);
    KENG::Engine& engine = *run;

    std::vector<Vector3> checkPoints;
    for (float y : kCheckPoints) checkPoints.push_back(Vector3(0.0f, y, 10.0f));
    if (!AddFinishLine(engine, Vector3(0.0f, kFinishLine, 10.0f), checkPoints)) return false;

    int index = 0;
    for (const TrackPiece& piece : kCourse) {
        KelvoPointer<KENG::Entity> entity = MakeAt(engine, "Track" + std::to_string(index++), Vector3(0.0f, piece.y, 0.0f));
        AddModel(*entity, piece.model, "");
    }

    // The start: the camera rides down to the grid while looking along it.
    AddRailChain(engine, "start_seq_mesa_", {Vector3(400.0f, -900.0f, 300.0f), Vector3(150.0f, -600.0f, 120.0f),
                                             Vector3(0.0f, -450.0f, 40.0f)});
    AddRailChain(engine, "start_seq_mesa_look_at_",
                 {Vector3(0.0f, 300.0f, 0.0f), Vector3(0.0f, 0.0f, 5.0f), Vector3(0.0f, kFinishLine, 10.0f)});

    // Two turrets beside the track.
    const Vector3 turrets[] = {Vector3(220.0f, 1500.0f, 0.0f), Vector3(-220.0f, 4700.0f, 0.0f)};
    for (int i = 0; i < 2; ++i) {
        KelvoPointer<KENG::Entity> turret = MakeAt(engine, "Turret" + std::to_string(i), turrets[i]);
        AddModel(*turret, "m_metal_prop_turret_00", "");
        turret->AddComponent<VRN::Turret>();
    }

    // A boost ring with its switch: the body is a unit sphere (the ring
    // keeps its scale at 1) on player 0's lane at a hovering ship's height.
    {
        const Vector3 at(-5.0f, 2400.0f, 5.5f);
        KelvoPointer<KENG::Entity> ring = MakeAt(engine, "BoostRing0", at);
        AddModel(*ring, "m_metal_prop_boostRing_00", "sphere");
        ring->AddComponent<VRN::Switch>()->m_activeTimeMax = 2.0f;
        KelvoPointer<VRN::BoostRing> boost = ring->AddComponent<VRN::BoostRing>();
        boost->m_startPosition = at;
        boost->m_endPosition = at + Vector3(0.0f, 0.0f, 20.0f);
        KelvoPointer<KENG::Entity> lever = MakeAt(engine, "BoostSwitch0", at + Vector3(-70.0f, 0.0f, -5.5f));
        AddModel(*lever, "m_metal_prop_switch_00");
    }

    // The jump pad throws the ships over the gap after the fourth piece: a
    // sphere of radius 40, as the editor places one.
    {
        KelvoPointer<KENG::Entity> pad = MakeAt(engine, "JumpPad0", Vector3(0.0f, kJumpPad, 0.0f));
        pad->GetTransform()->SetScale(Vector3(40.0f, 40.0f, 40.0f));
        AddModel(*pad, "m_metal_prop_jumpPad_00", "sphere");
        pad->AddComponent<VRN::JumpPad>()->m_jumpUpFactor = 0.5f;
    }

    {
        KelvoPointer<KENG::Entity> crusher = MakeAt(engine, "Pulveriser0", Vector3(0.0f, 5500.0f, 0.0f));
        AddModel(*crusher, "m_metal_prop_pulveriser_00", "");
        crusher->AddComponent<VRN::Pulveriser>();
    }

    // The finale: its trigger; the camera climbs beside the course for about
    // 13 s looking down the pieces beyond it, where the ships coast and the
    // dragon flies back towards them breathing fire.
    {
        KelvoPointer<KENG::Entity> finale = MakeAt(engine, "FinaleTrigger0", Vector3(0.0f, kFinale, 0.0f));
        finale->GetTransform()->SetScale(Vector3(60.0f, 60.0f, 60.0f));
        AddModel(*finale, "m_editor_gizmo_finishLine", "sphere");
        finale->AddComponent<VRN::FinaleTrigger>();
        AddRailChain(engine, "FinalCameraRail_", {Vector3(250.0f, kFinale - 300.0f, 150.0f),
                                                  Vector3(250.0f, kFinale + 2400.0f, 2600.0f)});
        AddRailChain(engine, "FinalLookAtCameraRail_",
                     {Vector3(0.0f, kFinale + 100.0f, 10.0f), Vector3(0.0f, kFinale + 2500.0f, 0.0f)});
        AddRailChain(engine, "DragonRail_",
                     {Vector3(0.0f, kFinale + 1900.0f, 120.0f), Vector3(0.0f, kFinale + 1400.0f, 60.0f),
                      Vector3(0.0f, kFinale + 800.0f, 60.0f), Vector3(0.0f, kFinale + 300.0f, 150.0f)},
                     {"", "fire", "killfire", ""});
        KelvoPointer<VRN::Creature> dragon =
            MakeAt(engine, "FinalDragon0", Vector3(0.0f, kFinale + 1900.0f, 120.0f))->AddComponent<VRN::Creature>();
        dragon->m_modelPath = "Models\\m_creature_dragon_00.kmb";
        dragon->m_railName = "DragonRail_0";
    }

    // The race makes its own turning sky.
    return enginetest::WriteLevel(engine, folder, "Valhalla", {"GrandPrix"}, Daylight());
}

// The lobby's hangar: a floor and four ship stands in a row across X before
// the lobby's camera (at (-10, 50, 15), looking at (-8, -40, 0)), each with
// its light and the light's sound.
void AddHangar(KENG::Engine& engine, bool lights) {
    AddModel(*MakeAt(engine, "HangarFloor", Vector3(0.0f, 0.0f, 0.0f)), "m_hangar_floor_00", "");
    for (int slot = 0; slot < 4; ++slot) {
        const float x = -31.5f + 15.0f * static_cast<float>(slot);
        AddModel(*MakeAt(engine, "ShipStand" + std::to_string(slot), Vector3(x, -10.0f, 0.0f)), "m_hangar_shipstand_00");
        if (!lights) continue;
        KelvoPointer<KENG::Entity> light = MakeAt(engine, "ShipLight" + std::to_string(slot), Vector3(x, -4.0f, 14.0f));
        KelvoPointer<KENG::PointLight> lamp = light->AddComponent<KENG::PointLight>();
        lamp->diffusePower = 0.0f;
        lamp->specularPower = 0.0f;
        lamp->radius = 40.0f;
        light->AddComponent<KENG::Emitter>();
    }
}

struct PlainLevel {
    const char* name;
    std::vector<std::string> gameModes;
    void (*fill)(KENG::Engine&);
};

const PlainLevel kPlainLevels[] = {
    // The game's first level: its game mode only.
    {"Intro", {"Intro"}, [](KENG::Engine&) {}},
    {"Hangar", {"Lobby"}, [](KENG::Engine& engine) { AddHangar(engine, true); }},
    // Results first: a won race shows its winner before the title and lobby.
    {"VeyMenu", {"ResultsMenu", "VeyMenu"}, [](KENG::Engine& engine) { AddHangar(engine, false); }},
    {"MainMenu", {"MainMenu"}, [](KENG::Engine&) {}},
    {"CourseDemo", {"ShowMode"},
     [](KENG::Engine& engine) {
         AddModel(*MakeAt(engine, "Ground", Vector3(0.0f, 0.0f, 0.0f)), "m_floor_slab_00", "");
         AddModel(*MakeAt(engine, "Turret0", Vector3(40.0f, 30.0f, 0.0f)), "m_metal_prop_turret_00");
         KelvoPointer<KENG::Entity> pad = MakeAt(engine, "Pad0", Vector3(-40.0f, 20.0f, 0.0f));
         pad->GetTransform()->SetScale(Vector3(10.0f, 10.0f, 10.0f));
         AddModel(*pad, "m_metal_prop_jumpPad_00");
     }},
    // A race mode, ground under the origin and the finish line the race would
    // otherwise make, for the editor's play-tests.
    {"Empty", {"GrandPrix"},
     [](KENG::Engine& engine) {
         AddModel(*MakeAt(engine, "Floor", Vector3(0.0f, 0.0f, 0.0f)), "m_floor_slab_00", "");
         AddFinishLine(engine, Vector3(0.0f, 0.0f, 10.0f));
     }},
};

}  // namespace

bool WriteGameLevels(const std::string& mapsFolder) {
    if (!WriteValhalla(mapsFolder)) return false;
    std::printf("Wrote the level 'Valhalla' into %s.\n", mapsFolder.c_str());
    for (const PlainLevel& level : kPlainLevels) {
        enginetest::HeadlessOptions options;
        options.game = "Varnisk";
        enginetest::HeadlessEngine run(options);
        level.fill(*run);
        if (!enginetest::WriteLevel(*run, mapsFolder, level.name, level.gameModes, Daylight())) return false;
        std::printf("Wrote the level '%s' into %s.\n", level.name, mapsFolder.c_str());
    }
    return true;
}

}  // namespace levelbuilder
