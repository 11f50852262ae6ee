#pragma once
// The pick ray of the mouse and the three drag planes of a gizmo standing at
// a position: the X handle's plane holds the X axis and the vertical, the Y
// handle's the Y axis and the vertical, and the Z handle's the vertical
// through the gizmo, turned towards the camera. Each tick the ray's hits on
// the planes are kept beside the previous tick's.

#include "plane.h"
#include "vector3.h"

#include "engine/referenceobject.h"

namespace KEDT {

class GizmoHost;

class GizmoBase : public KENG::ReferenceObject {
public:
    explicit GizmoBase(GizmoHost* host = nullptr) : m_host(host) {}

    // Gives the gizmo the engine's main injector.
    void Initialize() override;
    // The ray through the host's camera at the Input system's last mouse
    // position in the window, the planes through m_position (the Z plane
    // kept when the camera stands right above or below), and the hits, the
    // old ones becoming the previous hits (a plane parallel to the ray keeps
    // its hit). Nothing without a camera, device or Input system.
    void Update(float dt) override;
    virtual void SetPosition(const KMAT::Vector3& position) { m_position = position; }

    void SetHost(GizmoHost* host) { m_host = host; }
    // The camera's distance to the point (0 without a camera).
    float CameraDistance(const KMAT::Vector3& point) const;

    KMAT::Vector3 m_position{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_rayOrigin{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_rayDirection{0.0f, 0.0f, 0.0f};
    KMAT::Plane m_dragPlanes[3] = {KMAT::Plane(0, 0, 0, 1), KMAT::Plane(0, 0, 0, 1), KMAT::Plane(0, 0, 0, 1)};
    KMAT::Vector3 m_hits[3] = {KMAT::Vector3(0, 0, 0, 1), KMAT::Vector3(0, 0, 0, 1), KMAT::Vector3(0, 0, 0, 1)};
    KMAT::Vector3 m_previousHits[3] = {KMAT::Vector3(0, 0, 0, 1), KMAT::Vector3(0, 0, 0, 1),
                                       KMAT::Vector3(0, 0, 0, 1)};
    // Whether the ray has met each plane yet: until then its hit is only the
    // starting value, which must not pick a handle of a gizmo at the origin.
    bool m_hitMade[3] = {false, false, false};

protected:
    GizmoHost* m_host;
};

}  // namespace KEDT
