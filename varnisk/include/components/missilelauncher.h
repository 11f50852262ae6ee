#pragma once
// Fires the ship's missiles; firing comes later.

#include "engine/component.h"

namespace VRN {

class MissileLauncher : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Launches a missile; nothing yet.
    void Fire();
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::MissileLauncher)

KENG_RUNTIME_INCLUDE_FILE()
