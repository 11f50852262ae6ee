/*
 * Draws one player's race display: dirt splashes, clock, wrong-way sign, energy light, race place,
 * lock-on ring and cheat marks. Start creates the sprites and the text through the graphics device
 * and ties the splashes to signals of Dust; Shutdown gives them back to the device. Update fades
 * the splashes, while PostUpdate scales the rest to the camera's viewport and lets the Refresh
 * methods read game state and show or hide sprites. Where a sprite, controller or camera is
 * absent, the part that needs it is skipped.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/agent.h"
#include "framework/controller.h"
#include "systems/inputsystem.h"
#include "components/follow.h"
#include "components/ship.h"
#include "components/shipmovement.h"
#include "components/hud.h"
#include "systems/graphics.h"
#include "components/destructible.h"
#include "other/aimanager.h"
#include "game/grandprix.h"

#include <array>

#include "delegate.h"
#include "device/idevice.h"
#include "scene/icamera.h"

#include "components/checkpoint.h"
#include "components/dust.h"
#include "components/shipenergy.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "game/gamelookup.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

namespace {

constexpr const char* kDirtTexture = "textures\\UI\\t_ui_hud_dirt_00.png";
constexpr const char* kShipLightTexture = "textures\\UI\\t_ui_hud_ship_light.png";
constexpr const char* kPlaceTextures[4] = {"textures\\UI\\t_ui_hud_place_1.png", "textures\\UI\\t_ui_hud_place_2.png",
                                           "textures\\UI\\t_ui_hud_place_3.png", "textures\\UI\\t_ui_hud_place_4.png"};
// Side splashes fade over 2 s, the bottom one over 3.25 s.
constexpr float kSideSplashRate = 0.5f;
constexpr float kBottomSplashRate = 1.0f / 3.25f;
// A gain between two frames must exceed this before RefreshEnergy counts the energy as rising, so
// rounding noise does not.
constexpr float kEnergyChange = 1e-6f;
// Where the lock-on ring goes when the ship has no place on the screen.
constexpr int kOffScreen = -10000;

void Show(const HUD::SpritePointer& sprite, bool visible) {
    if (KelvoGFX::iSprite* s = sprite.Get()) s->SetVisible(visible);
}

// The position stays at 0, 0, which leaves placement to the anchor and alignment given in
// MakeSprite. The lock-on ring needs a real position and sets its rectangle itself.
void Size(const HUD::SpritePointer& sprite, int width, int height) {
    if (KelvoGFX::iSprite* s = sprite.Get()) s->SetRect(0, 0, width, height);
}

}  // namespace

KUTL::MetaType* HUD::GetMeta() const { return KUTL::MetaOf<HUD>(); }

// m_playerIndex must hold its final value before Start, which builds the layer masks from it.
void HUD::Initialize() {
    m_blinkInterval = 0.25f;
    m_energyColor = EnergyColor();
    m_playerIndex = 0;
    m_blinkTimer = 0.0f;
    m_blinkOn = false;
    for (float& timer : m_dirtTimers) timer = 0.0f;
}

KUTL::KelvoPointer<KENG::Controller> HUD::OwnController() const {
    KENG::Agent* agent = GetAgent().Get();
    return agent ? agent->GetController() : KUTL::KelvoPointer<KENG::Controller>();
}

// Follows agent, controller and camera component in turn; a gap anywhere gives an empty pointer,
// which callers take as having no view.
KUTL::KelvoPointer<KelvoGFX::iCamera> HUD::PlayerCamera() const {
    KENG::Controller* controller = OwnController().Get();
    KENG::Camera* camera = controller ? controller->GetCamera().Get() : nullptr;
    return camera ? camera->m_camera : KUTL::KelvoPointer<KelvoGFX::iCamera>();
}

// The layer mask is taken from m_playerIndex once, here. The update and refresh code does not
// apply it again, so a later change of index leaves the sprite on its old layers.
HUD::SpritePointer HUD::MakeSprite(KelvoGFX::iDevice& device, const char* texture, int anchor, int alignment,
                                   bool visible) const {
    SpritePointer sprite = device.CreateSprite(texture);
    if (KelvoGFX::iSprite* s = sprite.Get()) {
        s->SetScreenAlignment(static_cast<int8_t>(anchor));
        s->SetSpriteAlignment(static_cast<int8_t>(alignment));
        s->SetLayerMask(HudLayerMask(m_playerIndex));
        s->SetVisible(visible);
    }
    return sprite;
}

void HUD::Start(float dt) {
    KENG::Component::Start(dt);
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    if (!device) return;
    const int mask = HudLayerMask(m_playerIndex);

    // Left, right and bottom: their part of the texture and their cell.
    const float parts[3][4] = {{0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 0.5f, 0.5f}, {0.0f, 0.5f, 1.0f, 0.5f}};
    const int cells[3] = {3, 5, 7};
    for (int i = 0; i < 3; ++i) {
        m_dirtSprites[i] = MakeSprite(*device, kDirtTexture, cells[i], cells[i], false);
        // The true flag goes with fractions of the texture: two upper quarters and the lower half.
        // RefreshEnergy passes false with a rectangle counted in 256 rows.
        if (KelvoGFX::iSprite* s = m_dirtSprites[i].Get()) s->SetTextureRect(parts[i], true);
    }
    if (KelvoGFX::iCamera* camera = PlayerCamera().Get()) {
        const int w = camera->GetViewportWidth();
        const int h = camera->GetViewportHeight();
        // The sides are squares as tall as the view and the bottom strip is 2:1, the same
        // proportions as their texture fractions. A 1280 x 720 view gives 720 x 720 at the sides
        // and 1280 x 640 below.
        Size(m_dirtSprites[0], h, h);
        Size(m_dirtSprites[1], h, h);
        Size(m_dirtSprites[2], w, w / 2);
    }

    m_font = device->GetFont("Opificio");
    m_timerText = device->CreateText(m_font);
    if (KelvoGFX::iText* text = m_timerText.Get()) {
        text->m_color = KelvoGFX::Color(1.0f, 1.0f, 1.0f, 1.0f);
        text->SetAlignment(1);
        text->SetLayerMask(mask);
    }

    m_wrongWaySprite = MakeSprite(*device, "textures\\UI\\t_ui_hud_wrong_way.png", 4, 4, false);
    m_shipLightSprite = MakeSprite(*device, kShipLightTexture, 6, 6, true);
    m_energySprite = MakeSprite(*device, kShipLightTexture, 6, 6, true);
    for (int i = 0; i < 4; ++i) m_placeSprites[i] = MakeSprite(*device, kPlaceTextures[i], 8, 8, false);
    m_cheatingSprite = MakeSprite(*device, "textures\\UI\\t_ui_hud_cheating.png", 2, 2, false);
    m_godModeSprite = MakeSprite(*device, "textures\\UI\\t_ui_hud_god_mode.png", 2, 2, false);
    m_cheatMovingSprite = MakeSprite(*device, "textures\\UI\\t_ui_hud_cheat_moving.png", 2, 2, false);
    // The only sprite whose anchor differs from its alignment: RefreshLockOn moves it to a
    // computed position, while the others rest at 0, 0.
    m_lockOnSprite = MakeSprite(*device, "textures\\UI\\t_ui_hud_lock_on.png", 0, 4, false);

    if (Dust* dust = GetComponent<Dust>().Get()) {
        const KUTL::KelvoPointer<HUD> self(m_self);
        // The sides are crossed: a drift to the right runs the left handler, a drift to the left
        // the right one. Grinding runs all three.
        dust->m_onDriftRight.Connect(KUTL::MakeDelegate(self, &HUD::OnDirtLeft), 0, false);
        dust->m_onGrind.Connect(KUTL::MakeDelegate(self, &HUD::OnDirtLeft), 0, false);
        dust->m_onDriftLeft.Connect(KUTL::MakeDelegate(self, &HUD::OnDirtRight), 0, false);
        dust->m_onGrind.Connect(KUTL::MakeDelegate(self, &HUD::OnDirtRight), 0, false);
        dust->m_onGrind.Connect(KUTL::MakeDelegate(self, &HUD::OnDirtBottom), 0, false);
    }
}

// A splash that arrives during a fade starts again at full strength, as the timer returns to 1
// whatever it held.
void HUD::Splash(int index) {
    if (KelvoGFX::iSprite* s = m_dirtSprites[index].Get()) {
        s->SetVisible(true);
        s->SetColor(KelvoGFX::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    m_dirtTimers[index] = 1.0f;
}

void HUD::Update(float dt) {
    KENG::Component::Update(dt);
    if (KelvoGFX::iCamera* camera = PlayerCamera().Get()) {
        const int w = camera->GetViewportWidth();
        const int h = camera->GetViewportHeight();
        Size(m_dirtSprites[0], h, h);
        Size(m_dirtSprites[1], h, h);
        Size(m_dirtSprites[2], w, w / 2);
    }
    for (int i = 0; i < 3; ++i) {
        m_dirtTimers[i] = FadeSplash(m_dirtTimers[i], dt, i < 2 ? kSideSplashRate : kBottomSplashRate);
        KelvoGFX::iSprite* s = m_dirtSprites[i].Get();
        if (!s) continue;
        s->SetColor(KelvoGFX::Color(1.0f, 1.0f, 1.0f, SplashAlpha(m_dirtTimers[i])));
        // The exact comparison relies on FadeSplash ending on 0 itself, not just near it;
        // otherwise the sprite would never be hidden.
        if (m_dirtTimers[i] == 0.0f) s->SetVisible(false);
    }
}

void HUD::PostUpdate(float dt) {
    KENG::Component::PostUpdate(dt);
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    const KUTL::KelvoPointer<KelvoGFX::iCamera> camera = PlayerCamera();
    // Without a device or camera everything below is skipped, so the blink and wrong-way timers
    // stand still for that frame too.
    if (!device || !camera.Get()) return;
    const int w = camera->GetViewportWidth();
    const int h = camera->GetViewportHeight();
    auto H = [h](float v) { return HudScale(h, v); };

    Size(m_wrongWaySprite, H(512), H(256));
    Size(m_shipLightSprite, H(256), H(256));
    for (const SpritePointer& place : m_placeSprites) Size(place, H(256), H(256));
    for (const SpritePointer* mark : {&m_cheatingSprite, &m_godModeSprite, &m_cheatMovingSprite})
        Size(*mark, H(256), H(128));

    KENG::GameMode* mode = GetGameModeOf(*this).Get();
    if (KelvoGFX::iText* text = m_timerText.Get(); text && mode) {
        text->m_size = static_cast<float>(H(64));
        text->m_x = static_cast<float>(-H(80));
        text->m_y = static_cast<float>(H(50));
        text->m_text = ClockText(mode->m_elapsedTime);
    }

    KENG::Controller* controller = OwnController().Get();
    RefreshWrongWay(controller, dt);
    RefreshEnergy(h, dt);
    RefreshPlace(controller);
    RefreshLockOn(*device, camera, w, h);
    RefreshCheatMarks(controller);
}

// Compares the ship's rotation with that of its last checkpoint. In debug mode, or without a
// checkpoint, the answer is false, yet StepWrongWay still runs, so the sign is not frozen in its
// last state.
void HUD::RefreshWrongWay(KENG::Controller* controller, float dt) {
    bool wrongWay = false;
    KENG::CheckPoint* last = controller && !controller->m_debugMode ? controller->GetLastCheckPoint().Get() : nullptr;
    KENG::Transform* ship = GetTransform().Get();
    KENG::Transform* line = last ? last->GetTransform().Get() : nullptr;
    if (ship && line) wrongWay = HeadsTheWrongWay(ship->GetRotation(), line->GetRotation());
    Show(m_wrongWaySprite, StepWrongWay(m_wrongWayTimer, wrongWay, dt));
}

void HUD::RefreshEnergy(int viewportHeight, float dt) {
    ShipEnergy* energy = GetComponent<ShipEnergy>().Get();
    if (!energy) return;
    const float f = EnergyFraction(energy->m_energy, energy->m_minEnergy, energy->m_maxEnergy);
    const float fill = EnergyFillRow(f);
    if (KelvoGFX::iSprite* s = m_energySprite.Get()) {
        // Cuts the top off the picture: a fill row of 64 gives the rectangle 0, 64, 256, 192,
        // keeping the lower 192 rows. The sprite's height comes from the same row, since a
        // full-height sprite would stretch what remains.
        const float rect[4] = {0.0f, fill, 256.0f, 256.0f - fill};
        s->SetTextureRect(rect, false);
        s->SetRect(0, 0, HudScale(viewportHeight, 256.0f),
                   HudScale(viewportHeight, static_cast<float>(EnergyOverlayRows(fill))));
    }
    const float threshold = energy->m_lowEnergyFraction;
    // The blink state is copied into a struct for the step and back again, before NextEnergyColor
    // reads m_blinkOn.
    EnergyBlink blink{m_blinkTimer, m_blinkOn};
    StepEnergyBlink(blink, f, threshold, m_blinkInterval, energy->m_energy <= energy->m_minEnergy, dt);
    m_blinkTimer = blink.timer;
    m_blinkOn = blink.on;
    // -FLT_MAX marks that there is no earlier reading, which keeps the first frame from counting
    // as a gain. The comparison has to precede the assignment below, or the difference would
    // always be 0.
    const bool rose = m_previousEnergy != -FLT_MAX && energy->m_energy - m_previousEnergy > kEnergyChange;
    m_previousEnergy = energy->m_energy;
    m_energyColor = NextEnergyColor(m_energyColor, f, threshold, m_blinkOn, energy->m_energyFell, rose, dt);
    if (KelvoGFX::iSprite* s = m_energySprite.Get())
        s->SetColor(KelvoGFX::Color(m_energyColor.r, m_energyColor.g, m_energyColor.b, 1.0f));
}

void HUD::RefreshPlace(KENG::Controller* controller) {
    KENG::Game* game = GetGameOf(*this).Get();
    // The number indexes the four standings, so anything outside 0 to 3 must stop here; the place
    // sprites then keep their last state.
    if (!controller || !game || controller->m_number < 0 || controller->m_number > 3) return;
    std::array<RaceStanding, 4> standings;
    for (int i = 0; i < 4; ++i) {
        KENG::Controller* other = game->GetController(i).Get();
        if (!other) continue;
        standings[i].checkPoints = other->m_checkPointsReached;
        KENG::Agent* agent = other->m_agent.Get();
        KENG::Transform* at = agent ? agent->GetTransform().Get() : nullptr;
        // Without a last checkpoint the distance has no meaning: last.
        if (at && other->GetLastCheckPoint().Get())
            standings[i].distance = other->GetDistancePastLastCheckPoint(at->GetTranslation());
    }
    const int place = RacePlace(standings, controller->m_number);
    // The place counts from 0: a result of 0 shows the sprite made from t_ui_hud_place_1 and hides
    // the other three.
    for (int i = 0; i < 4; ++i) Show(m_placeSprites[i], i == place);
}

void HUD::RefreshLockOn(KelvoGFX::iDevice& device, const KUTL::KelvoPointer<KelvoGFX::iCamera>& camera,
                        int viewportWidth, int viewportHeight) {
    Ship* ship = GetComponent<Ship>().Get();
    KENG::Body* body = GetBody().Get();
    const bool locked = ship && !ship->m_incomingMissiles.empty();
    Show(m_lockOnSprite, locked);
    KelvoGFX::iSprite* s = m_lockOnSprite.Get();
    if (!locked || !body || !s) return;
    // The device leaves the outputs alone for a point without a place on
    // the screen.
    int x = kOffScreen;
    int y = kOffScreen;
    device.WorldToVirtual(camera, body->GetPosition(), &x, &y);
    // Turns coordinates of the 1280 x 720 virtual space into viewport pixels: 640, 360 becomes
    // 960, 540 in a 1920 x 1080 view.
    const int px = static_cast<int>(static_cast<float>(viewportWidth) / 1280.0f * static_cast<float>(x));
    const int py = static_cast<int>(static_cast<float>(viewportHeight) / 720.0f * static_cast<float>(y));
    s->SetRect(px, py, HudScale(viewportHeight, 256.0f), HudScale(viewportHeight, 256.0f));
}

// The last two marks need debug mode as well as their own flag. A missing controller leaves all
// three as they were.
void HUD::RefreshCheatMarks(KENG::Controller* controller) {
    if (!controller) return;
    Show(m_cheatingSprite, controller->m_debugMode);
    Show(m_godModeSprite, controller->m_debugMode && controller->m_debugEnergy);
    Show(m_cheatMovingSprite, controller->m_debugMode && controller->m_debugFlight);
}

void HUD::Shutdown() {
    KENG::Component::Shutdown();
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    if (!device) return;
    if (m_timerText.Get()) device->DestroyText(m_timerText);
    // Every sprite that Start makes must be listed here to be destroyed. Entries that were never
    // created are skipped.
    const SpritePointer* order[] = {&m_wrongWaySprite, &m_shipLightSprite, &m_energySprite, &m_placeSprites[0],
                                    &m_placeSprites[1], &m_placeSprites[2], &m_placeSprites[3], &m_cheatingSprite,
                                    &m_godModeSprite, &m_cheatMovingSprite, &m_lockOnSprite, &m_dirtSprites[0],
                                    &m_dirtSprites[1], &m_dirtSprites[2]};
    for (const SpritePointer* sprite : order)
        if (sprite->Get()) device->DestroySprite(*sprite);
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::HUD>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::HUD, "HUD")
