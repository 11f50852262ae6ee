#pragma once
// The chase camera of a racing player: it sits on the player's camera entity
// and follows the Transform of the ship. Only the target, the offset and the
// shake with its limits exist yet; the steering comes later.

#include "kelvopointer.h"
#include "vector3.h"

#include "components/transform.h"
#include "engine/component.h"

namespace VRN {

class Follow : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;

    KUTL::KelvoPointer<KENG::Transform> m_target;
    bool m_follow = true;
    // y along the travel direction (negative: behind), z the height.
    KMAT::Vector3 m_offset{0.0f, 0.0f, 0.0f};
    float m_offsetLength = 0.0f;
    float m_distanceFactorTarget = 1.0f;
    float m_shakeStrength = 0.0f;
    float m_shakeStrengthMin = 0.0f;
    float m_shakeStrengthMax = 5.0f;
    float m_shakeFrequency = 10.0f;
    float m_shakeFrequencyMin = 10.0f;
    float m_shakeFrequencyMax = 100.0f;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Follow)

KENG_RUNTIME_INCLUDE_FILE()
