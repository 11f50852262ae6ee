/*
 * Plays the opening screens: two still pictures one after the other, then the animated logo
 * sequence, with a skip press that hands the game over to the lobby. Initialize creates the
 * sprites and sets the durations. Update then derives everything from one running total of elapsed
 * time: how long each picture has left, the state that picks the visible one, and the clock given
 * to LogoSequence. Step computes a frame from that clock, and ShowLogoFrame receives it together
 * with the sprites. Initialize has to run before Update, because the durations and m_elapsed are
 * set there.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/agent.h"
#include "framework/controller.h"
#include "game/intro.h"
#include "systems/graphics.h"
#include "components/menucamera.h"
#include "systems/inputsystem.h"
#include "game/mainmenu.h"
#include "systems/audio.h"
#include "game/lobby.h"

#include <algorithm>

#include "device/idevice.h"
#include "scene/isprite.h"

#include "engine/engine.h"
#include "engine/game.h"
#include "game/frontend.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

namespace {

constexpr uint16_t kPadBack = 0x0020;
constexpr float kLongestFrame = 0.2f;

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

}  // namespace

KUTL::MetaType* Intro::GetMeta() const { return KUTL::MetaOf<Intro>(); }

void Intro::Initialize() {
    CreateMenuCamera(*this, false);
    // Step accumulates its scroll, pulse and blink phases from call to call, so a fresh object
    // restarts them.
    m_sequence = LogoSequence();
    m_state = 1;
    m_elapsed = 0.0f;
    // With these values the first picture runs from 0 to 6 s, the gap to 6.5 s, the second picture
    // to 12.5 s, and the logo sequence is stepped from 13 s on.
    m_firstLogoDuration = m_secondLogoDuration = 6.0f;
    m_fadeDuration = 1.0f;
    m_gapDuration = m_holdDuration = 0.5f;

    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    // Alpha 0 keeps the four sprites created with it from covering the still pictures, since
    // ShowLogoFrame is not reached during the first 13 seconds.
    const KelvoGFX::Color clear(1, 1, 1, 0);
    m_background = MakeSprite(device, "textures\\__WHITE__.png", 4, 4);
    m_logo3 = MakeSprite(device, "textures\\UI\\t_ui_vey_logo_03.png", 4, 4);
    m_logo2 = MakeSprite(device, "textures\\UI\\t_ui_vey_logo_02.png", 4, 4);
    m_logo1 = MakeSprite(device, "textures\\UI\\t_ui_vey_logo_01.png", 4, 4, clear);
    m_logo0 = MakeSprite(device, "textures\\UI\\t_ui_vey_logo_00.png", 4, 4, clear);
    m_engineLogo = MakeSprite(device, "textures\\UI\\t_ui_engine_logo_00.png", 4, 4, clear);
    m_pressStart = MakeSprite(device, "textures\\UI\\t_ui_vey_pressStart_00.png", 7, 4, clear);
    m_schoolLogo = MakeSprite(device, "textures\\UI\\t_ui_norwick.png", 4, 4);
    m_teamTitle = MakeSprite(device, "textures\\UI\\t_ui_team_title_00.png", 4, 4);

    PlayMenuMusic(*this, 0.0f);
    m_waitingToStart = false;
}

bool Intro::SkipPressed() const {
    const KENG::Input* input = GetSystem<KENG::Input>().Get();
    if (!input) return false;
    // The mouse buttons count only with a mouse position (IsTriggered's rule).
    return ConfirmOrBackTriggered(*input) || input->IsAnyPadTriggered(kPadBack) || input->IsTriggered(1) ||
           input->IsTriggered(2);
}

void Intro::PlaceFirstPicture(KelvoGFX::iSprite* sprite, float shownFor, float remaining, int width) {
    if (!sprite) return;
    const int settled = static_cast<int>(static_cast<float>(width) * 0.5f);
    int size = settled;
    if (shownFor < m_fadeDuration) {
        sprite->SetColor(KelvoGFX::Color(1, 1, 1, shownFor / m_fadeDuration));
        // The picture shrinks from 1.3 times its settled size along a cubic curve in 0.8 s. With a
        // 1920 window the settled size is 960: 1248 at 0 s, 1212 at 0.4 s and 960 from 0.8 s.
        const float p = Clamp01(shownFor / 0.8f);
        size = static_cast<int>(static_cast<float>(settled) + static_cast<float>(settled) * 0.3f * (1.0f - p * p * p));
    }
    sprite->SetRect(0, 0, size, size);
    // Fades out over the last m_fadeDuration seconds; with 0.5 s left of a 1 s fade the alpha is
    // 0.5.
    if (remaining > 0.0f && remaining < m_fadeDuration) sprite->SetColor(KelvoGFX::Color(1, 1, 1, remaining / m_fadeDuration));
}

void Intro::Update(float dt) {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    const int W = device ? device->GetWindowWidth() : 0;
    const int H = device ? device->GetWindowHeight() : 0;
    if (m_background.Get()) m_background->SetRect(0, 0, W, H);
    // A frame longer than 0.2 s is dropped whole, so a long stall does not eat into the time a
    // picture is shown. The skip check is passed over too.
    if (dt > kLongestFrame) return;

    m_elapsed += dt;
    m_firstLogoRemaining = m_firstLogoDuration - m_elapsed;
    m_secondLogoRemaining = m_gapDuration + m_firstLogoDuration + m_secondLogoDuration - m_elapsed;
    m_secondLogoTime = m_elapsed - m_firstLogoDuration - m_gapDuration;

    if (SkipPressed())
        if (KENG::Engine* engine = GetEngine())
            if (KENG::Game* game = engine->GetGame().Get()) HandOverToLobby(*game);

    // State 0 hides both pictures. These tests rely on the remaining times computed above, so they
    // must follow them.
    if (m_firstLogoRemaining < 0.0f && m_secondLogoTime < 0.0f) m_state = 0;
    if (m_secondLogoTime > 0.0f && m_secondLogoRemaining > 0.0f) m_state = 2;
    if (m_secondLogoRemaining < 0.0f) m_state = 0;

    if (m_schoolLogo.Get()) m_schoolLogo->SetVisible(m_state == 1);
    if (m_teamTitle.Get()) m_teamTitle->SetVisible(m_state == 2);
    if (m_state == 1) PlaceFirstPicture(m_schoolLogo.Get(), m_elapsed, m_firstLogoRemaining, W);
    if (m_state == 2) PlaceFirstPicture(m_teamTitle.Get(), m_secondLogoTime, m_secondLogoRemaining, W);

    // Works out as elapsed time minus 14 with the durations from Initialize: -1 at 13 s, 0 at 14
    // s. Stepping starts at -1, so the scroll and pulse are already moving a second before the
    // engine logo begins to fade in.
    const float clock = -(m_holdDuration + m_secondLogoRemaining) - 1.0f;
    if (clock < -1.0f) return;
    ShowLogoFrame({m_engineLogo.Get(), m_logo0.Get(), m_logo1.Get(), m_logo2.Get(), m_logo3.Get(), m_pressStart.Get()},
                  m_sequence.Step(clock, dt, W, H));
}

void Intro::Shutdown() {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    // Has to list each sprite that Initialize creates; one added there must be added here too.
    for (KUTL::KelvoPointer<KelvoGFX::iSprite>* sprite : {&m_schoolLogo, &m_teamTitle, &m_background, &m_logo0, &m_logo1,
                                                          &m_logo2, &m_logo3, &m_pressStart, &m_engineLogo})
        DestroySprite(device, *sprite);
}

bool Intro::ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) {
    (void)controller;
    (void)reason;
    return false;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Intro>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Intro, "Intro")
