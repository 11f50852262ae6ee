#pragma once
// A ring gate driven by the entity's Switch: while the switch is active the
// ring glides from its start pose and colour to its end pose and colour, and
// back when the switch goes off.

#include "quaternion.h"
#include "vector3.h"
#include "vector4.h"

#include "engine/component.h"

namespace VRN {

class BoostRing : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Places the entity at the start position with scale 1 and the ring's
    // rotation, and sets the orientations, colours and fade times (the stored
    // positions and clock hold).
    void Initialize() override;
    // Runs the clock up while the switch is active, down otherwise, and poses
    // the ring from its first m_fadeInTime seconds.
    void Update(float dt) override;

    KMAT::Vector3 m_startPosition;
    KMAT::Vector3 m_endPosition;
    KMAT::Quaternion m_startOrientation;
    KMAT::Quaternion m_endOrientation;
    KMAT::Vector4 m_startColor;
    KMAT::Vector4 m_endColor;
    bool m_fadeInStarted = false;
    // The animation clock, in [0, 1] seconds.
    float m_fadeInTimer = 0.0f;
    float m_fadeInTime = 0.2f;
    bool m_fadeOutStarted = false;
    float m_fadeOutTimer = 0.0f;
    float m_fadeOutTime = 0.3f;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::BoostRing)

KENG_RUNTIME_INCLUDE_FILE()
