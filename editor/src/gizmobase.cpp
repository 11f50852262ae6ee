/*
 * Turns the mouse position into a pick ray and records where it meets three planes through the
 * gizmo's position. Update keeps the hits of the last call beside the new ones, so that movement
 * along a plane can be measured between two calls. It needs a host, a camera, the input system and
 * a device, and leaves the hits as they were if one is missing.
 */
#include "gizmobase.h"

#include "device/idevice.h"
#include "ray.h"
#include "scene/camera.h"

#include "engine/engine.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"

#include "gizmohost.h"

namespace KEDT {

namespace {

constexpr float kParallelEpsilon = 0.000001f;

// The plane of the normal through the point.
KMAT::Plane PlaneThrough(const KMAT::Vector3& normal, const KMAT::Vector3& point) {
    // The last term makes n.p + d zero at the point: normal (0, 1, 0) through (2, 5, 1) gives d =
    // -5.
    return KMAT::Plane(normal.x, normal.y, normal.z, -normal.Dot(point));
}

}  // namespace

void GizmoBase::Initialize() {
    if (KENG::g_engine) KENG::g_engine->Inject(m_self);
}

float GizmoBase::CameraDistance(const KMAT::Vector3& point) const {
    if (!m_host) return 0.0f;
    auto* camera = dynamic_cast<KelvoGFX::Camera*>(m_host->GetCamera().Get());
    // Zero also stands for no usable camera; RotationDragFactor has a fixed answer for it.
    return camera ? (camera->m_position - point).Length() : 0.0f;
}

void GizmoBase::Update(float dt) {
    (void)dt;
    if (!m_host) return;
    KUTL::KelvoPointer<KelvoGFX::iCamera> camera = m_host->GetCamera();
    KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>();
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    if (!camera || !input || !device) return;
    KMAT::Ray ray;
    if (!device->GetPickRay(camera, input->m_mousePosition.x, input->m_mousePosition.y, &ray)) return;
    m_rayOrigin = ray.origin;
    m_rayDirection = ray.direction;

    m_dragPlanes[0] = PlaneThrough(KMAT::Vector3(0, 1, 0), m_position);
    m_dragPlanes[1] = PlaneThrough(KMAT::Vector3(-1, 0, 0), m_position);
    if (auto* view = dynamic_cast<KelvoGFX::Camera*>(camera.Get())) {
        // Height is dropped, so this plane stands upright and faces the camera. With the camera
        // almost straight above or below there is no direction to normalize, and the former plane
        // stays.
        KMAT::Vector3 toCamera(view->m_position.x - m_position.x, view->m_position.y - m_position.y, 0.0f);
        if (toCamera.Dot(toCamera) > 0.000001f) {
            toCamera.Normalize();
            m_dragPlanes[2] = PlaneThrough(toCamera, m_position);
        }
    }

    for (int k = 0; k < 3; ++k) {
        // Copied before the parallel test: a ray that misses the plane leaves both hits equal,
        // which reads as no movement.
        m_previousHits[k] = m_hits[k];
        const KMAT::Plane& plane = m_dragPlanes[k];
        if (KMAT::Vector3(plane.a, plane.b, plane.c).Dot(m_rayDirection) != 0.0f) {
            m_hits[k] = plane.IntersectRay(ray, kParallelEpsilon);
            m_hitMade[k] = true;
        }
    }
}

}  // namespace KEDT
