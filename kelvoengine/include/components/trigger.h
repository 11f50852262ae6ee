#pragma once
// Relays the contacts of its entity's body to up to four entities named in its
// properties, as trigger events on every component of each, in the order of
// the target's component map (by type id), with the contact record unchanged.

#include <string>

#include "engine/component.h"

namespace KENG {

class Trigger : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Gizmo to the debug layer.
    void Initialize() override;

    void OnCollisionEnter(const CollisionInfo& info) override;
    void OnCollisionExit(const CollisionInfo& info) override;
    void OnCollisionStay(const CollisionInfo& info) override;

    std::string triggerable0;
    std::string triggerable1;
    std::string triggerable2;
    std::string triggerable3;
    // Stored and edited with the level; nothing reads them.
    float delay0 = 0.0f;
    float delay1 = 0.0f;
    float delay2 = 0.0f;
    float delay3 = 0.0f;

private:
    void Relay(void (Component::*event)(const CollisionInfo&), const CollisionInfo& info);
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Trigger)

KENG_RUNTIME_INCLUDE_FILE()
