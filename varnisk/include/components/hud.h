#pragma once
// A player's race overlay, on the player's ship: the race clock, the place,
// the energy light, the wrong-way sign, the lock-on ring while a missile
// homes on the ship, the marks of the controller's cheat switches and the
// dirt splashes of drifting and grinding. Every element draws on the
// player's own layer (0x1000 << index), so each player's camera shows only
// its own overlay, sized to its viewport. An element whose ship part,
// controller, camera or game mode is missing is skipped.

#include <cfloat>
#include <cstdint>

#include "kelvopointer.h"
#include "resources/ifont.h"
#include "scene/isprite.h"
#include "scene/itext.h"

#include "engine/component.h"
#include "other/hudreadout.h"

namespace KelvoGFX {
class iCamera;
class iDevice;
}  // namespace KelvoGFX

namespace KENG {
class Controller;
}

namespace VRN {

class Ship;

class HUD : public KENG::Component {
public:
    using SpritePointer = KUTL::KelvoPointer<KelvoGFX::iSprite>;

    KUTL::MetaType* GetMeta() const override;
    // The start values; makes nothing.
    void Initialize() override;
    // Makes the overlay on the device and connects the splashes to the
    // ship's dust signals.
    void Start(float dt) override;
    // Sizes and fades the dirt splashes.
    void Update(float dt) override;
    // Lays out and refreshes the rest: sizes, clock, wrong way, energy,
    // place, lock-on, cheat marks.
    void PostUpdate(float dt) override;
    // The clock, then the 14 sprites: wrong way, ship light, energy, places
    // 1 to 4, cheating, god mode, cheat moving, lock-on, dirt left, right,
    // bottom.
    void Shutdown() override;

    // The dust handlers: the splash opaque and shown, its life restarted.
    void OnDirtLeft() { Splash(0); }
    void OnDirtRight() { Splash(1); }
    void OnDirtBottom() { Splash(2); }

    // The graphics camera of the player's controller, empty without one.
    KUTL::KelvoPointer<KelvoGFX::iCamera> PlayerCamera() const;
    // The ship's controller, empty without one.
    KUTL::KelvoPointer<KENG::Controller> OwnController() const;

    KUTL::KelvoPointer<KelvoGFX::iFont> m_font;
    KUTL::KelvoPointer<KelvoGFX::iText> m_timerText;
    SpritePointer m_wrongWaySprite;
    SpritePointer m_energySprite;
    SpritePointer m_shipLightSprite;
    SpritePointer m_placeSprites[4];
    SpritePointer m_lockOnSprite;
    SpritePointer m_cheatingSprite;
    SpritePointer m_godModeSprite;
    SpritePointer m_cheatMovingSprite;
    int32_t m_playerIndex = 0;
    float m_wrongWayTimer = 0.0f;
    float m_blinkInterval = 0.25f;
    float m_blinkTimer = 0.0f;
    bool m_blinkOn = false;
    EnergyColor m_energyColor;
    SpritePointer m_dirtSprites[3];
    float m_dirtTimers[3] = {0.0f, 0.0f, 0.0f};
    // The energy read in the previous frame, to tell a rise; below any real
    // value until the first read.
    float m_previousEnergy = -FLT_MAX;

private:
    void Splash(int index);
    SpritePointer MakeSprite(KelvoGFX::iDevice& device, const char* texture, int anchor, int alignment,
                             bool visible) const;
    void RefreshWrongWay(KENG::Controller* controller, float dt);
    void RefreshEnergy(int viewportHeight, float dt);
    void RefreshPlace(KENG::Controller* controller);
    void RefreshLockOn(KelvoGFX::iDevice& device, const KUTL::KelvoPointer<KelvoGFX::iCamera>& camera,
                       int viewportWidth, int viewportHeight);
    void RefreshCheatMarks(KENG::Controller* controller);
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::HUD)

KENG_RUNTIME_INCLUDE_FILE()
