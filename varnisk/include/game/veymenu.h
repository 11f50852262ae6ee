#pragma once
// The title screen: the logo sequence over a white screen with a blinking
// prompt; from two seconds on, a confirm or back press washes the screen
// white and half a second later hands over to the lobby.

#include "kelvopointer.h"

#include "framework/gamemode.h"
#include "game/logosequence.h"

namespace KelvoGFX {
class iSprite;
}

namespace VRN {

class VeyMenu : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;

    // The game mode's own set-up, the menu camera, the sprites back to front,
    // the menu music at base volume 0; the clock runs from the next update.
    void Initialize() override;
    void Update(float dt) override;
    // Destroys the sprites.
    void Shutdown() override;
    bool ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) override;

    KUTL::KelvoPointer<KelvoGFX::iSprite> m_background;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_logo0;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_logo1;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_logo2;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_logo3;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_engineLogo;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_pressStart;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_fadeOut;
    LogoSequence m_sequence;  // m_scroll, m_pulse and m_blinkPhase
    bool m_pressed = false;
    float m_pressedTime = 0.0f;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::VeyMenu)

KENG_RUNTIME_INCLUDE_FILE()
