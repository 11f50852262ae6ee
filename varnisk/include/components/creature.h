#pragma once
// A creature riding a rail beside the track and breathing fire; its
// behaviour comes later.

#include <string>

#include "engine/component.h"

namespace VRN {

class Creature : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Starts the flight along the rail.
    void OnTriggerEnter(const KENG::CollisionInfo& info) override;

    std::string m_modelPath;
    std::string m_railName;
    float m_speed = 0.0f;
    float fireRadius = 0.0f;
    float fireLength = 0.0f;
    float fireInnerHeat = 0.0f;
    float fireOuterHeat = 0.0f;

    // Flying along the rail (not stored).
    bool m_active = false;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Creature)

KENG_RUNTIME_INCLUDE_FILE()
