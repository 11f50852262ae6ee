/*
 * Turns one controller's pad and keyboard state into the driving inputs of the agent it holds,
 * once per update. The pad is read first and the keyboard second, so a pressed key adds to the
 * pad's thrust and overrides its other values. A wish to fire from either source is only noted on
 * the way and carried out near the end, if the ship and the race allow it. Score changes also pass
 * through here, so that a rise can sound the lap cue before the base class takes the new score.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "controllers/player.h"

#include <cstdio>
#include <cstdlib>

#include "kaud/emitter.h"

#include "components/agent.h"
#include "components/missilelauncher.h"
#include "components/ship.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "game/gamelookup.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/shipfeedback.h"
#include "systems/audio.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"

namespace VRN {

namespace {

constexpr int kKeySpace = 0x20;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyUp = 0x26;
constexpr int kKeyRight = 0x27;
constexpr int kKeyDown = 0x28;
constexpr int kKeyA = 0x41;
constexpr int kKeyD = 0x44;
constexpr int kKeyF = 0x46;
constexpr int kKeyR = 0x52;
constexpr int kKeyS = 0x53;
constexpr int kKeyW = 0x57;
constexpr int kKeyZ = 0x5A;
constexpr int kKeyLeftShift = 0xA0;
constexpr uint16_t kPadA = 0x1000;
constexpr uint16_t kPadX = 0x4000;
constexpr uint16_t kPadY = 0x8000;
// Trigger values below this count as released.
constexpr int kTriggerThreshold = 31;
// The left stick's dead zone on either axis.
constexpr int kStickLow = -8689;
constexpr int kStickHigh = 7849;

// The response starts with a small step, not from zero: 30 gives 0, 31 gives about 0.12 and 255
// gives 1.
float Trigger(int value) { return value < kTriggerThreshold ? 0.0f : static_cast<float>(value) / 255.0f; }

// The axis value kept outside the dead zone, or when the other axis is
// active; squared and turned: -x|x|.
float StickResponse(int value, bool otherActive) {
    // A value of 5000 becomes 0 while the other axis rests but is kept when that axis is active,
    // so diagonal steering does not snap to one axis.
    if (!(value < kStickLow || value > kStickHigh || otherActive)) value = 0;
    const float x = static_cast<float>(value) / 32768.0f;
    // Half deflection, 16384, gives -0.25, and full left, -32768, gives 1, the same value the left
    // key sets.
    return -x * std::abs(x);
}

bool Pressed(const KENG::Input& input, int pad, uint16_t button) {
    // The range check must come first, since pad indexes both arrays below.
    if (!IsPadNumber(pad) || !input.m_xinputStateArray || !input.m_lastxinputStateArray) return false;
    return (input.m_xinputStateArray[pad].Gamepad.wButtons & button) &&
           !(input.m_lastxinputStateArray[pad].Gamepad.wButtons & button);
}

}  // namespace

KUTL::MetaType* Player::GetMeta() const { return KUTL::MetaOf<Player>(); }

void Player::Initialize() { m_respawnDelay = 0.2f; }

void Player::Update(float dt) {
    KENG::Controller::Update(dt);
    KENG::Agent* agent = m_agent.Get();
    if (!agent) return;
    KENG::EngineInjector* injector = m_injector.Get();
    KENG::Input* input = injector ? injector->GetSystem<KENG::Input>().Get() : nullptr;
    if (!input) return;
    const int n = m_number;
    bool fire = false;

    if (IsPadNumber(n) && KENG::Input::s_lastResults[n] == 0 && input->m_xinputStateArray) {
        const XINPUT_GAMEPAD& pad = input->m_xinputStateArray[n].Gamepad;
        // Thrust is added to, while brake and boost are assigned. A full trigger together with W
        // adds 2 in one update.
        agent->m_thrust += Trigger(pad.bRightTrigger);
        agent->m_brake = Trigger(pad.bLeftTrigger);
        agent->m_boost = (pad.wButtons & kPadA) != 0;
        agent->m_steer = StickResponse(pad.sThumbLX, input->IsAxisActive(n, 1));
        agent->m_vertical = StickResponse(pad.sThumbLY, input->IsAxisActive(n, 0));
        fire = Pressed(*input, n, kPadX);
    }

    KENG::Graphics* graphics = injector->GetSystem<KENG::Graphics>().Get();
    const int viewMode = graphics ? graphics->m_viewMode : 0;
    KUTL::KelvoPointer<Varnisk> game = GetVarnisk(*this);
    if (viewMode != 1 && viewMode != 2 && game.Get() && n == game->m_keyboardController) {
        if (input->IsDown(kKeyW) || input->IsDown(kKeyUp)) agent->m_thrust += 1.0f;
        if (input->IsDown(kKeySpace)) agent->m_boost = true;
        if (input->IsDown(kKeyS) || input->IsDown(kKeyDown) || input->IsDown(kKeyLeftShift)) agent->m_brake = 1.0f;
        // Left is tested before right, so holding both steers right.
        if (input->IsDown(kKeyA) || input->IsDown(kKeyLeft)) agent->m_steer = 1.0f;
        if (input->IsDown(kKeyD) || input->IsDown(kKeyRight)) agent->m_steer = -1.0f;
        if (input->IsDown(kKeyR)) agent->m_vertical = -1.0f;
        if (input->IsDown(kKeyF)) agent->m_vertical = 1.0f;
        if (input->IsTriggered(kKeyF)) fire = true;
    }

    if (fire) {
        KUTL::KelvoPointer<KENG::Entity> entity = agent->GetOwner();
        Ship* ship = entity.Get() ? entity->GetComponent<Ship>().Get() : nullptr;
        MissileLauncher* launcher = entity.Get() ? entity->GetComponent<MissileLauncher>().Get() : nullptr;
        KUTL::KelvoPointer<KENG::GameMode> mode = GetGameModeOf(*this);
        // With no game mode found the race does not count as frozen, and firing stays possible.
        const bool frozen = mode.Get() && (mode->m_waitingToStart || mode->m_gameEnded);
        if (ship && launcher && !ship->m_isDisabled && !frozen) launcher->Fire();
    }

    // This sets the score to 1 instead of adding a point, and it listens to pad 0 whatever this
    // controller's number is.
    if (m_debugMode && (Pressed(*input, 0, kPadY) || input->IsTriggered(kKeyZ))) SetScore(1);
}

void Player::SetScore(int score) {
    // Only a rise sounds the cue: going from 0 to 1 plays it, while a reset to 0 passes silently.
    if (m_score < score) {
        std::printf("LAP!\n");
        KENG::EngineInjector* injector = m_injector.Get();
        KENG::Audio* audio = injector ? injector->GetSystem<KENG::Audio>().Get() : nullptr;
        if (KAUD::Emitter* emitter = audio ? audio->m_sharedEmitter.Get() : nullptr)
            emitter->PlayEvent("sfx_ui/sfx_ui_lap", 1.0f, false);
    }
    KENG::Controller::SetScore(score);
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Player>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Controller>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Player, "Player")
