/*
 * Looks after one player during a match: the agent and its respawn, the debug switches, the score
 * and the checkpoints. Respawning takes two stages in Update: once the agent is gone and the delay
 * is over, the owned entities are removed and m_respawnPending is set, and from the next Update on
 * the game mode is asked for a new agent. Score changes go through SetScore, which may end the
 * game through the mode. The mode is looked up through the injector and the game at each use, and
 * without one nothing spawns.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/controller.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/agent.h"
#include "components/destructible.h"
#include "systems/inputsystem.h"
#include "components/checkpoint.h"

#include <algorithm>
#include <cstdio>

#include "delegate.h"

#include "engine/engine.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

namespace {

constexpr int kKeyC = 0x43;
constexpr int kKeyG = 0x47;
constexpr int kKeyH = 0x48;
constexpr int kKeyM = 0x4D;
constexpr uint16_t kPadUp = 0x0001;
constexpr uint16_t kPadDown = 0x0002;
constexpr uint16_t kLeftShoulder = 0x0100;
constexpr uint16_t kRightShoulder = 0x0200;

// The four sets of 64 bits cover key codes 0 to 255. Code 0x43 is 67, so it is bit 3 of set 1.
bool KeyDown(const std::bitset<64> (&sets)[4], int key) { return sets[key / 64].test(key % 64); }

}  // namespace

Controller::Controller() = default;
Controller::~Controller() = default;

KUTL::MetaType* Controller::GetMeta() const { return KUTL::MetaOf<Controller>(); }

Game* Controller::GetGame() const {
    EngineInjector* injector = m_injector.Get();
    return injector ? injector->m_game.Get() : nullptr;
}

void Controller::Update(float dt) {
    m_respawnTimer += dt;
    const KUTL::KelvoPointer<Controller> self = m_self;
    Game* game = GetGame();
    KUTL::KelvoPointer<GameMode> mode = game ? game->GetGameMode() : KUTL::KelvoPointer<GameMode>();

    if (m_respawnPending && mode.Get()) {
        // A respawn at the stored spawn point does not ask the mode for permission, and further
        // down it does not wait for the delay either.
        const bool allowed = m_respawnAtSpawnPoint || mode->CanSpawn(self);
        if (allowed) {
            KMAT::Vector3 position(0.0f, 0.0f, 0.0f);
            KMAT::Quaternion rotation;
            if (m_respawnAtSpawnPoint) {
                position = m_spawnPosition;
                rotation = m_spawnRotation;
            } else {
                mode->GetSpawnTransform(self, position, rotation);
            }
            m_agent = mode->SpawnAgent(self, position, rotation);
            // If the mode returns no agent, both flags stay set and the next Update tries again.
            if (m_agent.Get()) {
                m_respawnPending = false;
                m_respawnAtSpawnPoint = false;
            }
        }
    }

    if (!m_respawnPending && !m_agent.Get()) {
        bool due = m_respawnAtSpawnPoint;
        if (!due) {
            // With a delay of 3 and a timer of 1, 2 remain and nothing is due; at 3.5 the rest is
            // clamped to 0 and the respawn is due. The min matters for a negative delay: for -1 it
            // yields -1, never 0, so timed respawning is off.
            const float left = std::max(0.0f, m_respawnDelay - m_respawnTimer);
            due = std::min(m_respawnDelay, left) == 0.0f;
        }
        if (due) {
            Engine* engine = m_injector.Get() ? m_injector->m_engine.Get() : nullptr;
            // Entities are removed by name. SetCamera puts the camera's entity in this list, so
            // each respawn needs a new camera to be set.
            for (const KUTL::KelvoPointer<Entity>& owned : m_ownedEntities)
                if (Entity* entity = owned.Get(); entity && engine) engine->RemoveEntity(entity->m_name);
            m_ownedEntities.clear();
            m_respawnPending = true;
        }
    }

    UpdateDebugSwitches();
}

void Controller::UpdateDebugSwitches() {
    EngineInjector* injector = m_injector.Get();
    Input* input = injector ? injector->GetSystem<Input>().Get() : nullptr;
    if (!input) return;
    auto held = [&](int key) { return KeyDown(input->m_bitSetArray, key); };
    // Down now but not in the previous state, so holding a key toggles a switch only once.
    auto pressed = [&](int key) { return held(key) && !KeyDown(input->m_lastBitSetArray, key); };
    // A controller number outside the pad range reads as no buttons pressed, which leaves the
    // keyboard working.
    const bool hasPad = m_number >= 0 && m_number < Input::kPadCount;
    const uint16_t buttons = hasPad ? input->m_xinputStateArray[m_number].Gamepad.wButtons : 0;
    const uint16_t lastButtons = hasPad ? input->m_lastxinputStateArray[m_number].Gamepad.wButtons : 0;
    auto padHeld = [&](uint16_t button) { return (buttons & button) != 0; };
    auto padPressed = [&](uint16_t button) { return padHeld(button) && (lastButtons & button) == 0; };

    // Either key may be held first while the other is pressed. If both go down in the same update,
    // both halves are true, but the single condition still toggles once.
    if ((held(kKeyC) && pressed(kKeyH)) || (held(kKeyH) && pressed(kKeyC)) ||
        (padHeld(kLeftShoulder) && padPressed(kRightShoulder)) ||
        (padHeld(kRightShoulder) && padPressed(kLeftShoulder)))
        m_debugMode = !m_debugMode;
    // Leaving debug mode keeps the energy and flight flags as they are; they just cannot be
    // switched until it is on again.
    if (!m_debugMode) return;
    if (pressed(kKeyG) || padPressed(kPadUp)) m_debugEnergy = !m_debugEnergy;
    if (pressed(kKeyM) || padPressed(kPadDown)) m_debugFlight = !m_debugFlight;
}

void Controller::SetScore(int score) {
    m_score = score;
    Game* game = GetGame();
    KUTL::KelvoPointer<GameMode> mode = game ? game->GetGameMode() : KUTL::KelvoPointer<GameMode>();
    GameMode* m = mode.Get();
    // A winning score of 0 means there is no limit. Reaching the limit exactly is enough.
    if (!m || m->m_scoreToWin == 0 || m_score < m->m_scoreToWin) return;
    if (m->ShouldEndGame(KUTL::KelvoPointer<Controller>(m_self), "Score")) m->EndGame();
}

void Controller::SetAgent(KUTL::KelvoPointer<Agent> agent) {
    m_agent = agent;
    Agent* a = agent.Get();
    if (!a) return;
    // An agent without a Destructible is accepted, but its death then does not restart the respawn
    // timer.
    KUTL::KelvoPointer<Destructible> destructible = a->GetComponent<Destructible>();
    if (Destructible* d = destructible.Get())
        d->m_killSignal.Connect(KUTL::MakeDelegate(KUTL::KelvoPointer<Controller>(m_self), &Controller::OnAgentKilled),
                                0, false);
}

void Controller::OnAgentKilled(KUTL::KelvoPointer<Destructible> destructible, KUTL::KelvoPointer<Controller> killer) {
    (void)destructible;
    (void)killer;
    // Makes the respawn delay count from the kill. Update keeps adding to the timer at all times.
    m_respawnTimer = 0.0f;
}

void Controller::KillAgent() {
    Agent* agent = m_agent.Get();
    if (!agent) return;
    if (Destructible* destructible = agent->GetComponent<Destructible>().Get()) {
        // Only empties the health and leaves the entity in place. The removal below is for agents
        // that have no Destructible.
        destructible->m_health = 0.0f;
        return;
    }
    Entity* entity = agent->GetOwner().Get();
    Engine* engine = agent->GetEngine();
    if (entity && engine) engine->RemoveEntity(entity->m_name);
}

void Controller::ClearAgent() { m_agent = KUTL::KelvoPointer<Agent>(); }

KUTL::KelvoPointer<Entity> Controller::GetAgentEntity() const {
    Agent* agent = m_agent.Get();
    return agent ? agent->GetOwner() : KUTL::KelvoPointer<Entity>();
}

void Controller::SetCurrentCheckPoint(KUTL::KelvoPointer<CheckPoint> checkPoint, bool arrived) {
    // The second test makes two pointers to nothing count as the same, so clearing a checkpoint
    // twice does not report a change.
    const bool same = checkPoint.GetReferenceCount() == m_currentCheckPoint.GetReferenceCount() ||
                      (!checkPoint.Get() && !m_currentCheckPoint.Get());
    if (same) return;
    std::printf("Checkpoint set!\n");
    m_currentCheckPoint = checkPoint;
    CheckPoint* point = checkPoint.Get();
    if (!arrived || !point) return;
    std::printf("Checkpoint arrive!\n");
    if (!m_addScoreOnCheckPointArrival) return;
    // SetScore can end the game, and at that moment m_checkPointsReached does not include this
    // checkpoint yet.
    SetScore(m_score + point->m_scoreValue);
    ++m_checkPointsReached;
}

void Controller::SetCamera(KUTL::KelvoPointer<Camera> camera) {
    Camera* c = camera.Get();
    if (!c) return;
    // Ownership makes the camera's entity go away with the next respawn. An empty camera is
    // ignored above, so the current one stays.
    m_ownedEntities.push_back(c->GetOwner());
    m_camera = camera;
}

// Signed distance along the checkpoint's rotated up axis; offsets to the side do not count. For a
// checkpoint at (0, 0, 10) whose axis is (0, 0, 1), the point (5, 0, 14) gives 4 and (5, 0, 7)
// gives -3. Without a checkpoint or transform the result is 0, the same as for a point level with
// it.
float Controller::GetDistancePastLastCheckPoint(const KMAT::Vector3& point) const {
    CheckPoint* last = m_lastCheckPoint.Get();
    Transform* transform = last ? last->GetTransform().Get() : nullptr;
    if (!transform) return 0.0f;
    const KMAT::Vector3 up = transform->GetRotation().Rotate(KMAT::Vector3::Up);
    return up.Dot(point - transform->GetTranslation());
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Controller>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::EngineObject>());
    KUTL_META_MEMBER(meta, KENG::Controller, m_agent);
    KUTL_META_MEMBER(meta, KENG::Controller, m_currentCheckPoint);
    KUTL_META_MEMBER(meta, KENG::Controller, m_number);
    KUTL_META_MEMBER(meta, KENG::Controller, m_score);
    KUTL_META_MEMBER(meta, KENG::Controller, m_addScoreOnCheckPointArrival);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Controller, "Controller")
