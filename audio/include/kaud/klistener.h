/*
 * Plain storage for one listener's pose: the setters only record values, and the next system
 * update passes them to FMOD together with a velocity.
 */
#pragma once
// The listener of the audio system.

#include "kaud/listener.h"

namespace KAUD {

class KListener : public Listener {
public:
    void SetPosition(const KMAT::Vector3& position) override { m_position = position; }
    void SetForward(const KMAT::Vector3& forward) override { m_forward = forward; }
    void SetUp(const KMAT::Vector3& up) override { m_up = up; }
    KMAT::Vector3 GetPosition() override { return m_position; }
    KMAT::Vector3 GetForward() override { return m_forward; }
    KMAT::Vector3 GetUp() override { return m_up; }

    KMAT::Vector3 m_position;
    KMAT::Vector3 m_forward;
    KMAT::Vector3 m_up;
    // The first update copies m_position into m_previousPosition, so the starting velocity is
    // zero.
    bool m_firstUpdate = true;
    KMAT::Vector3 m_previousPosition;
};

}  // namespace KAUD
