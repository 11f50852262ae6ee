#pragma once
// The game mode in which up to four players join before the race: controller
// 0 is always there for the keyboard, controllers 1 to 3 come and go with
// their pads. Every joined player marks ready; when all are, a five-second
// countdown washes the screen white and hands over to the race. Backing out
// of an idle lobby asks whether to quit.

#include "kelvopointer.h"
#include "records/color.h"

#include "framework/gamemode.h"

namespace KelvoGFX {
class iSprite;
}
namespace KENG {
class MenuExitConfirm;
}

namespace VRN {

// A corner panel's width and height for a window of the given width: a
// quarter of it, and 0.378882 of that, both truncated.
void LobbyPanelSize(int windowWidth, int* width, int* height);
// Penner's bounce-out easing of x in [0, 1] (start 0, change 1, duration 1).
float BounceOut(float x);

class Lobby : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;

    // The game mode's set-up, the camera and its look-at target, the hidden
    // countdown text, controller 0, the corner panels, the fade-in and the
    // white wash, and the menu music at full base volume.
    void Initialize() override;
    // The fade-in, the quit prompt, then (while no prompt is open) the slots,
    // their panels and the countdown.
    void Update(float dt) override;
    // Destroys the sprites.
    void Shutdown() override;
    bool ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) override;

    // The countdown back at 5 s with its text shown (StartCountDown) or
    // hidden (StopCountDown).
    void StartCountDown();
    void StopCountDown();

    bool m_ready[4] = {false, false, false, false};
    float m_countDown = 5.0f;
    KUTL::KelvoPointer<KENG::MenuExitConfirm> m_exitConfirm;
    float m_fadeTimer = 1.5f;
    float m_fadeTime = 1.5f;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_fadeSprite;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_whiteSprite;
    float m_lightTimers[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_noControllerSprites[4];
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_joinSprites[4];
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_readySprites[4];

private:
    void UpdateSlot(int slot, int keyboardSlot, float dt);
    void UpdateCountDown(float dt);
    void SetCountDownColor(const KelvoGFX::Color& colour);
    void OpenQuitPrompt();
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Lobby)

KENG_RUNTIME_INCLUDE_FILE()
