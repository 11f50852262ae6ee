#pragma once
// Relays the contacts of its entity's body to up to four entities named in its
// properties, as trigger events on every component of each.

#include <string>

#include "engine/component.h"

namespace KENG {

class Trigger : public Component {
public:
    KUTL::MetaType* GetMeta() const override;

    void OnCollisionEnter(const CollisionInfo& info) override;
    void OnCollisionExit(const CollisionInfo& info) override;
    void OnCollisionStay(const CollisionInfo& info) override;

    std::string triggerable0;
    std::string triggerable1;
    std::string triggerable2;
    std::string triggerable3;

private:
    void Relay(void (Component::*event)(const CollisionInfo&), const CollisionInfo& info);
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Trigger)

KENG_RUNTIME_INCLUDE_FILE()
