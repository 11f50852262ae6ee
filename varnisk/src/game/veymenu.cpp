/*
 * Plays the opening logo screen, then fades out and hands over to the lobby after a confirm or
 * back press. Initialize creates the sprites and resets the sequence and press state, so entering
 * the mode again starts from the beginning. Update moves through two phases, waiting for the press
 * and then timing the fade, while the logo sequence is stepped in both. Shutdown releases the
 * sprites.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/agent.h"
#include "framework/controller.h"
#include "game/veymenu.h"
#include "components/menucamera.h"
#include "systems/inputsystem.h"
#include "systems/graphics.h"
#include "game/lobby.h"
#include "systems/audio.h"

#include <algorithm>

#include "device/idevice.h"
#include "scene/isprite.h"

#include "engine/engine.h"
#include "engine/game.h"
#include "game/frontend.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* VeyMenu::GetMeta() const { return KUTL::MetaOf<VeyMenu>(); }

void VeyMenu::Initialize() {
    KENG::GameMode::Initialize();
    CreateMenuCamera(*this, false);
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    m_background = MakeSprite(device, "textures\\__WHITE__.png", 0, 0);
    if (m_background.Get() && device) m_background->SetRect(0, 0, device->GetWindowWidth(), device->GetWindowHeight());
    m_logo3 = MakeSprite(device, "textures\\UI\\t_ui_vey_logo_03.png", 4, 4);
    m_logo2 = MakeSprite(device, "textures\\UI\\t_ui_vey_logo_02.png", 4, 4);
    // From here on the sprites begin with zero alpha and are invisible until something raises it;
    // the two logos above start with MakeSprite's default colour.
    m_logo1 = MakeSprite(device, "textures\\UI\\t_ui_vey_logo_01.png", 4, 4, KelvoGFX::Color(1, 1, 1, 0));
    m_logo0 = MakeSprite(device, "textures\\UI\\t_ui_vey_logo_00.png", 4, 4, KelvoGFX::Color(1, 1, 1, 0));
    m_engineLogo = MakeSprite(device, "textures\\UI\\t_ui_engine_logo_00.png", 4, 4, KelvoGFX::Color(1, 1, 1, 0));
    m_pressStart = MakeSprite(device, "textures\\UI\\t_ui_vey_pressStart_00.png", 7, 4, KelvoGFX::Color(1, 1, 1, 0));
    m_fadeOut = MakeSprite(device, "textures\\__WHITE__.png", 0, 0, KelvoGFX::Color(0, 0, 0, 0));
    m_sequence = LogoSequence();
    m_pressed = false;
    PlayMenuMusic(*this, 0.0f);
    m_waitingToStart = false;
}

void VeyMenu::Update(float dt) {
    KENG::GameMode::Update(dt);
    // Sequence time runs one second behind the mode's time and is negative at first. Since a press
    // needs more than 1.0 here, input is ignored for the first two seconds.
    const float e = m_elapsedTime - 1.0f;
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    const int W = device ? device->GetWindowWidth() : 0;
    const int H = device ? device->GetWindowHeight() : 0;

    if (!m_pressed) {
        const KENG::Input* input = GetSystem<KENG::Input>().Get();
        if (e > 1.0f && input && ConfirmOrBackTriggered(*input)) {
            m_pressed = true;
            m_pressedTime = 0.0f;
        }
    } else {
        // Tested before the time is advanced, so the update that first passes half a second still
        // draws the full fade and the handover follows on the next one.
        if (m_pressedTime > 0.5f)
            if (KENG::Engine* engine = GetEngine())
                if (KENG::Game* game = engine->GetGame().Get()) HandOverToLobby(*game);
        m_pressedTime += dt;
        if (m_fadeOut.Get()) {
            // The fade takes half a second: 0.25 seconds after the press the alpha is 0.5, and
            // from 0.5 seconds on it is 1.
            m_fadeOut->SetColor(KelvoGFX::Color(1, 1, 1, std::clamp(2.0f * m_pressedTime, 0.0f, 1.0f)));
            // Fitted again on each update of the fade, so it covers the window even after a
            // resize.
            m_fadeOut->SetRect(0, 0, W, H);
        }
    }
    // Runs after a press too, so the logos keep moving beneath the fade.
    ShowLogoFrame({m_engineLogo.Get(), m_logo0.Get(), m_logo1.Get(), m_logo2.Get(), m_logo3.Get(), m_pressStart.Get()},
                  m_sequence.Step(e, dt, W, H));
}

void VeyMenu::Shutdown() {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    // The list holds addresses so that DestroySprite works on the members themselves and not on
    // copies of the pointers.
    for (KUTL::KelvoPointer<KelvoGFX::iSprite>* sprite :
         {&m_background, &m_logo0, &m_logo1, &m_logo2, &m_logo3, &m_pressStart, &m_engineLogo, &m_fadeOut})
        DestroySprite(device, *sprite);
}

bool VeyMenu::ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) {
    (void)controller;
    (void)reason;
    return false;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::VeyMenu>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::VeyMenu, "VeyMenu")
