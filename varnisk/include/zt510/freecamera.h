#pragma once
// The course demo's fly camera: the arrow keys and the right mouse button
// turn the view about the world's +Z, the movement keys fly the entity. The
// entity turns and moves only while the Graphics system lays out the
// editor's view (view mode 1); otherwise only the angles change.

#include "vector3.h"

#include "engine/component.h"

namespace ZT510 {

class FreeCamera : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;

    // The keys, speeds and angles of a new camera; m_lastMouse is kept.
    void Initialize() override;
    void Update(float dt) override;

    int m_forwardKey = 0x57;   // W
    int m_backKey = 0x53;      // S
    int m_leftKey = 0x41;      // A
    int m_rightKey = 0x44;     // D
    int m_upKey = 0x45;        // E
    int m_downKey = 0x51;      // Q
    int m_lookUpKey = 0x26;    // arrows
    int m_lookDownKey = 0x28;
    int m_lookLeftKey = 0x25;
    int m_lookRightKey = 0x27;
    float m_moveSpeed = 700.0f;           // units per second
    float m_turnSpeed = 0.5f;             // radians per second
    float m_azimuth = 0.0f;               // about +Z, from +X toward +Y
    float m_polar = 1.5707964f;           // from +Z
    float m_mouseSensitivity = 0.003f;    // radians per pixel
    bool m_mouseLook = true;
    KMAT::Vector3 m_lastMouse{0.0f, 0.0f, 0.0f};
    bool m_firstFrame = true;
};

}  // namespace ZT510

KUTL_DECLARE_META(ZT510::FreeCamera)

KENG_RUNTIME_INCLUDE_FILE()
