#pragma once
// Destroys the dynamic bodies that enter it: a kind-2 body whose entity has a
// Destructible gets health 0 (it dies at its next update); any other body is
// left alone.

#include "engine/component.h"

namespace KENG {

class KillBox : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Gizmo to the debug layer.
    void Initialize() override;
    void OnCollisionEnter(const CollisionInfo& info) override;
};

// True when the contact's other body has a dynamic (kind 2) rigid body.
bool IsDynamicOther(const CollisionInfo& info);

}  // namespace KENG

KUTL_DECLARE_META(KENG::KillBox)

KENG_RUNTIME_INCLUDE_FILE()
