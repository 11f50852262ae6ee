#pragma once
// The game mode of the opening level: the school logo and the team title on
// a white screen, then the logo sequence with its blinking prompt. Any
// confirm, back or mouse press skips to the lobby.

#include "kelvopointer.h"

#include "framework/gamemode.h"
#include "game/logosequence.h"

namespace KelvoGFX {
class iSprite;
}

namespace VRN {

class Intro : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;

    // The menu camera, the clock and durations, the sprites back to front,
    // the menu music at base volume 0; the mode does not wait to start.
    void Initialize() override;
    // Advances the clock (not for a frame over 0.2 s), reads the skip, then
    // places and fades the pictures.
    void Update(float dt) override;
    // Destroys the sprites.
    void Shutdown() override;
    bool ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) override;

    int m_state = 1;
    float m_firstLogoDuration = 6.0f;
    float m_secondLogoDuration = 6.0f;
    float m_firstLogoRemaining = 0.0f;
    float m_secondLogoRemaining = 0.0f;
    float m_elapsed = 0.0f;
    float m_secondLogoTime = 0.0f;
    float m_fadeDuration = 1.0f;
    float m_gapDuration = 0.5f;
    float m_holdDuration = 0.5f;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_schoolLogo;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_teamTitle;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_background;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_logo0;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_logo1;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_logo2;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_logo3;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_engineLogo;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_pressStart;
    LogoSequence m_sequence;  // m_scroll, m_pulse and m_blinkPhase

private:
    bool SkipPressed() const;
    void PlaceFirstPicture(KelvoGFX::iSprite* sprite, float shownFor, float remaining, int width);
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Intro)

KENG_RUNTIME_INCLUDE_FILE()
