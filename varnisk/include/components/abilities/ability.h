#pragma once
// The interface of a ship's chargeable abilities. Nothing in the game calls
// it; a controller that wants an ability charges and fires it through these
// operations. The base answers false or 0 to every one.

#include "engine/component.h"

namespace VRN {

class Ability : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;

    // Fires a charged ability; true when it fired.
    virtual bool Activate() { return false; }
    virtual bool Deactivate() { return false; }
    // True when charging started (false while charging already).
    virtual bool BeginCharge() { return false; }
    // True when a charge was stopped.
    virtual bool CancelCharge() { return false; }
    virtual bool IsCharged() { return false; }
    virtual bool IsCharging() { return false; }
    // 0 for none, 1 for the shock wave.
    virtual int GetAbilityType() { return 0; }
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Ability)

KENG_RUNTIME_INCLUDE_FILE()
