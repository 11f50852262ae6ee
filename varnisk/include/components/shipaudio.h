#pragma once
// The ship's sounds; only the two calls other components make exist yet.

#include "engine/component.h"

namespace VRN {

class ShipAudio : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // The EMP sound ("sfx_ship/sfx_ship_emp" at 0.5); nothing yet.
    void PlayEmp();
    // The jump sound; nothing yet.
    void PlayJump();
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::ShipAudio)

KENG_RUNTIME_INCLUDE_FILE()
