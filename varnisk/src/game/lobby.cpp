/*
 * Runs the lobby where up to four players join, mark themselves ready and start the race together.
 * Update works in a fixed order: fade, quit prompt, the four slots, the panels, then the
 * countdown. UpdateSlot adds and removes controllers and sets m_ready; UpdateCountDown reads both
 * and, once the time is up, writes the next game mode and level into the game object. While the
 * quit prompt exists, the slots, panels and countdown stand still. The countdown text and the ship
 * lights are looked up by entity name each time they are needed.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/agent.h"
#include "framework/controller.h"
#include "game/lobby.h"
#include "systems/graphics.h"
#include "components/menucamera.h"
#include "systems/inputsystem.h"
#include "controllers/player.h"
#include "other/aimanager.h"
#include "game/grandprix.h"
#include "systems/physics.h"
#include "game/mainmenu.h"
#include "systems/audio.h"
#include "components/emitter.h"
#include "game/varnisk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "device/idevice.h"
#include "scene/icamera.h"
#include "scene/isprite.h"
#include "scene/itext.h"
#include "window/winuser.h"

#include "components/pointlight.h"
#include "components/text.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "game/frontend.h"
#include "menus/menuexitconfirm.h"
#include "menus/menumanager.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

namespace {

constexpr int kEnter = 13, kSpace = 32, kEscape = 27;
constexpr uint16_t kPadStart = 0x0010, kPadA = 0x1000, kPadB = 0x2000;
// Indexed by player slot. The same value serves as sprite and screen alignment, so a panel's own
// corner sits on the matching window corner.
constexpr int kCorner[4] = {0, 2, 6, 8};  // top left, top right, bottom left, bottom right
const char* const kSelect = "sfx_ui/sfx_ui_menu_select";
const char* const kBack = "sfx_ui/sfx_ui_menu_back";
const char* const kLightOn = "sfx_ambient/sfx_ambient_light_on";
const char* const kLightOff = "sfx_ambient/sfx_ambient_light_off";

void PlayShared(const KENG::ReferenceObject& object, const char* event) {
    if (KAUD::Emitter* emitter = SharedEmitter(object)) emitter->PlayEvent(event, 1.0f, false);
}

// Panels are hidden by alpha 0, not by their visibility flag.
void SetColor(KelvoGFX::iSprite* sprite, float alpha) {
    if (sprite) sprite->SetColor(KelvoGFX::Color(1, 1, 1, alpha));
}

}  // namespace

// The height comes from the already truncated width: a 1920 window gives 480 by 181. A width of 0
// gives an empty panel.
void LobbyPanelSize(int windowWidth, int* width, int* height) {
    *width = static_cast<int>(static_cast<float>(windowWidth) * 0.25f);
    *height = static_cast<int>(static_cast<float>(*width) * 0.378882f);
}

// Ease-out bounce from 0 at x = 0 to 1 at x = 1. The curve touches 1 at each segment boundary and
// dips to 0.75, 0.9375 and 0.984375 in between. Since 7.5625 is 2.75 squared, the pieces join
// without a jump: at x = 1/2.75 both the first and the second formula give 1.
float BounceOut(float x) {
    const float k = 7.5625f;
    if (x < 1.0f / 2.75f) return k * x * x;
    if (x < 2.0f / 2.75f) {
        x -= 1.5f / 2.75f;
        return k * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        x -= 2.25f / 2.75f;
        return k * x * x + 0.9375f;
    }
    x -= 2.625f / 2.75f;
    return k * x * x + 0.984375f;
}

KUTL::MetaType* Lobby::GetMeta() const { return KUTL::MetaOf<Lobby>(); }

void Lobby::Initialize() {
    KENG::GameMode::Initialize();
    m_countDown = 5.0f;
    std::fill(std::begin(m_ready), std::end(m_ready), false);
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);

    const KMAT::Vector3 cameraAt(-10.0f, 50.0f, 15.0f);
    KENG::Entity* cameraEntity = CreateEntity("MenuCamera").Get();
    MenuCamera* camera = nullptr;
    if (cameraEntity) {
        cameraEntity->GetTransform()->SetTranslation(cameraAt);
        // Reflections are taken from the same point as the camera, so the two positions have to be
        // changed together.
        if (device) device->SetReflectionPosition(cameraAt.x, cameraAt.y, cameraAt.z, 1.0f);
        camera = cameraEntity->AddComponent<MenuCamera>().Get();
    }
    if (KENG::Entity* lookAt = CreateEntity("MenuCameraLookAt").Get()) {
        if (camera) camera->m_lookAtTarget = lookAt->GetTransform();
        lookAt->GetTransform()->SetTranslation(KMAT::Vector3(-8.0f, -40.0f, 0.0f));
    }
    if (camera && camera->m_camera.Get()) camera->m_camera->SetReflectionsEnabled(true);

    // The name is the key that UpdateCountDown and SetCountDownColor search for; renaming it here
    // alone would leave the countdown without its text.
    if (KENG::Entity* countDown = CreateEntity("countDown").Get()) {
        if (KENG::Text* text = countDown->AddComponent<KENG::Text>().Get()) {
            text->SetFont("MeiryoUI");
            // Starts transparent; StartCountDown makes it opaque.
            text->m_color = KelvoGFX::Color(0, 0, 0, 0);
            if (text->m_textObject.Get()) text->m_textObject->SetAlignment(4);
        }
        countDown->GetTransform()->SetTranslation(KMAT::Vector3(0.0f, 60.0f, 0.0f));
    }

    KENG::Engine* engine = GetEngine();
    Varnisk* game = engine ? dynamic_cast<Varnisk*>(engine->GetGame().Get()) : nullptr;
    // Slot 0 is filled without asking for a pad, so the lobby can be used from the keyboard. The
    // test avoids a second controller when one is already there.
    if (game && !game->GetController(0).Get()) game->AddPlayer(0);

    int w = 0, h = 0;
    LobbyPanelSize(device ? device->GetWindowWidth() : 0, &w, &h);
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i) + ".png";
        // Without a device the pointers stay null, and the loops below and in Update skip them.
        m_noControllerSprites[i] = device ? device->CreateSprite("Textures\\UI\\t_ui_lobby_noController_0" + n)
                                          : KUTL::KelvoPointer<KelvoGFX::iSprite>();
        m_joinSprites[i] =
            device ? device->CreateSprite("Textures\\UI\\t_ui_lobby_join_0" + n) : KUTL::KelvoPointer<KelvoGFX::iSprite>();
        m_readySprites[i] =
            device ? device->CreateSprite("Textures\\UI\\t_ui_lobby_ready_0" + n) : KUTL::KelvoPointer<KelvoGFX::iSprite>();
        for (KelvoGFX::iSprite* panel : {m_noControllerSprites[i].Get(), m_joinSprites[i].Get(), m_readySprites[i].Get()}) {
            if (!panel) continue;
            panel->SetSpriteAlignment(static_cast<int8_t>(kCorner[i]));
            panel->SetScreenAlignment(static_cast<int8_t>(kCorner[i]));
            panel->SetRect(0, 0, w, h);
        }
    }
    m_fadeSprite = MakeSprite(device, "__DEFAULT__.png", 4, 4);
    if (m_fadeSprite.Get()) m_fadeSprite->SetRect(0, 0, 2048, 2048);
    m_whiteSprite = MakeSprite(device, "__WHITE__.png", 4, 4);
    if (m_whiteSprite.Get()) {
        m_whiteSprite->SetRect(0, 0, 2048, 2048);
        // Stays hidden until the countdown starts; from then on its alpha decides what is seen.
        m_whiteSprite->SetVisible(false);
    }
    PlayMenuMusic(*this, 1.0f);
}

void Lobby::Update(float dt) {
    KENG::GameMode::Update(dt);
    KENG::Engine* engine = GetEngine();
    Varnisk* game = engine ? dynamic_cast<Varnisk*>(engine->GetGame().Get()) : nullptr;
    const int keyboardSlot = game ? game->m_keyboardController : 0;

    // m_fadeTime is used as a divisor only while the timer runs. The alpha falls from 1 to 0,
    // uncovering the scene.
    if (m_fadeTimer > 0.0f) {
        m_fadeTimer -= dt;
        SetColor(m_fadeSprite.Get(), std::clamp(m_fadeTimer / m_fadeTime, 0.0f, 1.0f));
    }
    const KENG::Input* input = GetSystem<KENG::Input>().Get();
    const bool back = input && (input->IsTriggered(kEscape) || input->IsAnyPadTriggered(kPadB));
    // With slot 0 ready, the back buttons serve to withdraw the ready mark in UpdateSlot, so the
    // prompt opens only when slot 0 is not ready.
    if (!m_ready[0] && !m_exitConfirm.Get() && back) OpenQuitPrompt();
    // The fade above still advances while the prompt is open; the steps below do not.
    if (m_exitConfirm.Get()) return;

    if (input && input->IsPadTriggered(1, kPadB)) std::printf("B is triggered!\n");
    // Slots go first so that a player who joins or becomes ready in this frame shows up in the
    // panels and counts for the countdown at once.
    for (int i = 0; i < 4; ++i) UpdateSlot(i, keyboardSlot, dt);
    for (int i = 0; i < 4; ++i) {
        const bool present = game && game->GetController(i).Get();
        // 0 is an empty slot, 1 joined, 2 ready. Exactly one of the three panels gets alpha 1.
        const int state = !present ? 0 : (m_ready[i] ? 2 : 1);
        SetColor(m_noControllerSprites[i].Get(), state == 0 ? 1.0f : 0.0f);
        SetColor(m_joinSprites[i].Get(), state == 1 ? 1.0f : 0.0f);
        SetColor(m_readySprites[i].Get(), state == 2 ? 1.0f : 0.0f);
    }
    UpdateCountDown(dt);
}

void Lobby::OpenQuitPrompt() {
    KENG::Engine* engine = GetEngine();
    KENG::Game* game = engine ? engine->GetGame().Get() : nullptr;
    KENG::MenuManager* menus = game ? game->m_menuManager.Get() : nullptr;
    if (!engine || !menus) return;
    m_exitConfirm = engine->Create<KENG::MenuExitConfirm>();
    if (!m_exitConfirm.Get()) return;
    // The lambda holds a raw pointer to the menu manager, which must therefore outlive the prompt.
    // PostQuitMessage only queues the quit message and returns, so the message loop ends the
    // program later.
    m_exitConfirm->SetConfirmAction([menus]() {
        menus->Pop();
        PostQuitMessage(0);
    });
    menus->Push(KUTL::KelvoPointer<KENG::Menu>(m_exitConfirm.Convert<KENG::Menu>()));
    m_exitConfirm->Select(1);
    PlayShared(*this, kBack);
}

// Moves one slot a single step per frame: leave, become ready, withdraw, or join. The branches
// exclude each other, which lets Enter and Space serve both to become ready and to withdraw
// without one press doing both.
void Lobby::UpdateSlot(int i, int keyboardSlot, float dt) {
    KENG::Engine* engine = GetEngine();
    Varnisk* game = engine ? dynamic_cast<Varnisk*>(engine->GetGame().Get()) : nullptr;
    if (!game) return;
    KENG::Entity* shipLight = engine->FindEntity("ShipLight" + std::to_string(i)).Get();
    KENG::PointLight* light = shipLight ? shipLight->GetComponent<KENG::PointLight>().Get() : nullptr;
    KENG::Emitter* emitter = shipLight ? shipLight->GetComponent<KENG::Emitter>().Get() : nullptr;
    KAUD::Emitter* sound = emitter ? emitter->m_emitter.Get() : nullptr;
    // Dark by default in each frame; only the ready branch sets a power again. That is why neither
    // withdrawing nor leaving needs code to switch the light off.
    if (light) light->diffusePower = light->specularPower = 0.0f;

    const KENG::Input* input = GetSystem<KENG::Input>().Get();
    auto padTriggered = [&](uint16_t buttons) { return input && input->IsPadTriggered(i, buttons); };
    // Keys count for the keyboard slot alone, while pad i always belongs to slot i.
    auto keyTriggered = [&](int key) { return input && i == keyboardSlot && input->IsTriggered(key); };
    const bool connected = KENG::Input::IsPadConnected(i);

    if (game->GetController(i).Get()) {
        // Slot 0 is exempt, since it exists without a pad.
        if (i != 0 && !connected) {
            PlayShared(*this, kBack);
            // Holds the controller past the erase, because its object ID is still needed to
            // destroy it.
            KUTL::KelvoPointer<KENG::Controller> leaving = game->m_controllers[i];
            game->m_controllers.erase(i);
            if (leaving.Get()) engine->m_factory.DestroyObject(leaving->m_objectID);
        } else if (!m_ready[i]) {
            // Kept at 0 until the player is ready, so the light effect starts from the beginning
            // each time.
            m_lightTimers[i] = 0.0f;
            if (padTriggered(kPadA | kPadStart) || keyTriggered(kEnter) || keyTriggered(kSpace)) {
                if (sound) sound->PlayEvent(kLightOn, 1.0f, false);
                m_ready[i] = true;
            }
        } else {
            m_lightTimers[i] = std::clamp(m_lightTimers[i] + dt, 0.0f, 1.0f);
            const float t = std::clamp(2.0f * m_lightTimers[i], 0.0f, 1.0f);
            // Plays the bounce backwards, which makes the light flicker before it stays on. At
            // timer 0.1, t is 0.2, BounceOut(0.8) is 0.94, v is 5 * 0.06 = 0.3 and the power 0.9.
            // From timer 0.5 on, v is held at 1 and the power at 3.
            const float v = std::clamp(5.0f * (1.0f - BounceOut(1.0f - t)), 0.0f, 1.0f);
            if (light) light->diffusePower = light->specularPower = 3.0f * v;
            if (padTriggered(kPadB) || keyTriggered(kEnter) || keyTriggered(kSpace) || keyTriggered(kEscape)) {
                if (sound) {
                    sound->StopEvent(kLightOn);
                    sound->PlayEvent(kLightOff, 1.0f, false);
                }
                m_ready[i] = false;
                // One player withdrawing puts the full five seconds back for everyone.
                StopCountDown();
            }
        }
    } else if (connected) {
        // Connecting a pad is enough to join; no button is needed.
        game->AddPlayer(i);
        PlayShared(*this, kSelect);
    }
}

void Lobby::UpdateCountDown(float dt) {
    KENG::Engine* engine = GetEngine();
    KENG::Game* game = engine ? engine->GetGame().Get() : nullptr;
    if (!game) return;
    bool allReady = true;
    // Empty slots do not hold up the start; only joined players have to be ready.
    for (int i = 0; i < 4; ++i)
        if (game->GetController(i).Get() && !m_ready[i]) allReady = false;
    // Cleared before the early return, so the white overlay disappears when a player is no longer
    // ready.
    if (m_whiteSprite.Get()) m_whiteSprite->SetColor(KelvoGFX::Color(0, 0, 0, 0));
    // With no controllers the loop above leaves allReady true, hence the separate test for an
    // empty list.
    if (!allReady || game->m_controllers.empty()) return;

    // A full value of 5 means that the countdown is not running. The subtraction below takes it
    // under 5 in the same frame, so StartCountDown is not repeated on the next one.
    if (m_countDown >= 5.0f) {
        StartCountDown();
        if (m_whiteSprite.Get()) m_whiteSprite->SetVisible(true);
    }
    // Whitens the screen over the last 2.5 s: alpha 0 at 2.5 s left, 0.5 at 1.25 s and 1 at 0.
    SetColor(m_whiteSprite.Get(), std::clamp(1.0f - m_countDown / 2.5f, 0.0f, 1.0f));
    m_countDown = std::max(m_countDown - dt, 0.0f);
    if (KENG::Entity* countDown = engine->FindEntity("countDown").Get()) {
        if (KENG::Text* text = countDown->GetComponent<KENG::Text>().Get()) {
            char line[16];
            // Rounding up shows 5 for 4.98 and 1 for 0.01, so 0 appears only when the time is
            // really up.
            std::snprintf(line, sizeof line, "%d", static_cast<int>(std::ceil(m_countDown)));
            text->m_text = line;
        }
        countDown->GetTransform()->SetTranslation(KMAT::Vector3(-50.0f, 60.0f, 0.0f));
    }
    if (m_countDown <= 0.0f) {
        // Only records the request in the game object; the lobby does not switch the mode itself.
        game->m_requestedGameMode = "GrandPrix";
        game->m_pendingLevel = "Valhalla";
    }
}

void Lobby::SetCountDownColor(const KelvoGFX::Color& colour) {
    KENG::Engine* engine = GetEngine();
    // Does nothing if the engine, the entity or its text component is absent.
    KENG::Entity* countDown = engine ? engine->FindEntity("countDown").Get() : nullptr;
    if (KENG::Text* text = countDown ? countDown->GetComponent<KENG::Text>().Get() : nullptr) text->m_color = colour;
}

void Lobby::StartCountDown() {
    m_countDown = 5.0f;
    SetCountDownColor(KelvoGFX::Color(1, 1, 1, 1));
}

void Lobby::StopCountDown() {
    // Restoring 5 is also what lets UpdateCountDown recognise the next start.
    m_countDown = 5.0f;
    SetCountDownColor(KelvoGFX::Color(0, 0, 0, 0));
}

void Lobby::Shutdown() {
    // Mirrors Initialize: the two overlays and three panels per slot. A sprite added there needs
    // its release here.
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    DestroySprite(device, m_fadeSprite);
    DestroySprite(device, m_whiteSprite);
    for (int i = 0; i < 4; ++i) {
        DestroySprite(device, m_noControllerSprites[i]);
        DestroySprite(device, m_joinSprites[i]);
        DestroySprite(device, m_readySprites[i]);
    }
}

bool Lobby::ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) {
    (void)controller;
    (void)reason;
    // The arguments are ignored, so this hook never ends the game from the lobby.
    return false;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Lobby>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Lobby, "Lobby")
