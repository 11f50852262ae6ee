#pragma once
// The start-the-engine screen: while a rev input is held the engine prop's
// fan spins up and its sound follows the revs; once the charge gauge fills
// the engine starts, the screen fades to the logo over 4.25 s while the menu
// music swells, and the game hands over to the lobby.

#include "kelvopointer.h"

#include "framework/gamemode.h"

namespace KelvoGFX {
class iNode;
class iSprite;
}
namespace KENG {
class Entity;
}

namespace VRN {

class MainMenu : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;

    // The engine prop with its idle sound, the camera and its look-at target,
    // the hidden fade and logo, the menu music at base volume 0.
    void Initialize() override;
    void Update(float dt) override;
    // Destroys the fade and the logo.
    void Shutdown() override;
    bool ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) override;

    KUTL::KelvoPointer<KENG::Entity> m_engine;
    float m_angle = 0.0f;
    float m_spin = 0.0f;
    float m_rpm = 0.0f;
    float m_load = 0.0f;
    float m_charge = 0.0f;
    bool m_started = false;
    float m_fadeTimer = 0.0f;
    float m_fadeTime = 4.25f;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_fadeSprite;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_logo;

private:
    bool RevHeld() const;
    // The model node's child, then its child; null when either is missing.
    KelvoGFX::iNode* Part(const char* parent, const char* child) const;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::MainMenu)

KENG_RUNTIME_INCLUDE_FILE()
