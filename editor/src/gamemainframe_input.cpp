// The editor's input and selection: picking an entity or a world point under
// the mouse. The viewport's keys and clicks do nothing yet.
#include "gamemainframe.h"

#include <cfloat>

#include "device/idevice.h"
#include "groundplane.h"
#include "ray.h"

#include "components/body.h"
#include "engine/entity.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"
#include "systems/physics.h"

namespace KEDT {

namespace {

// Bodies the editor's picking ray hits.
constexpr int kPickLayer = 2;

}  // namespace

void GameMainFrame::UpdateEditorInput() {}

bool GameMainFrame::PickRay(int x, int y, KMAT::Vector3* origin, KMAT::Vector3* direction) const {
    KUTL::KelvoPointer<KelvoGFX::iCamera> camera = GetCamera();
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    KMAT::Ray ray;
    if (!camera || !device || !device->GetPickRay(camera, x, y, &ray)) return false;
    *origin = ray.origin;
    *direction = ray.direction;
    return true;
}

// The entity whose body the ray under the mouse hits first, while physics
// runs; empty otherwise.
KUTL::KelvoPointer<KENG::Entity> GameMainFrame::PickEntityUnderMouse() const {
    KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>();
    KUTL::KelvoPointer<KENG::Physics> physics = GetSystem<KENG::Physics>();
    KMAT::Vector3 origin, direction;
    if (!input || !physics || physics->m_paused ||
        !PickRay(input->m_mousePosition.x, input->m_mousePosition.y, &origin, &direction))
        return KUTL::KelvoPointer<KENG::Entity>();
    KENG::RaycastResult hit;
    if (!physics->RayCast(&hit, origin, direction, FLT_MAX, kPickLayer) || !hit.body)
        return KUTL::KelvoPointer<KENG::Entity>();
    return hit.body->GetOwner();
}

// The point of a body under the screen point while physics runs, else where
// the ray meets the ground plane (false when it runs parallel to it).
bool GameMainFrame::PickWorldPoint(int x, int y, KMAT::Vector3* point) const {
    KMAT::Vector3 origin, direction;
    if (!PickRay(x, y, &origin, &direction)) return false;
    KUTL::KelvoPointer<KENG::Physics> physics = GetSystem<KENG::Physics>();
    if (physics && !physics->m_paused) {
        KENG::RaycastResult hit;
        if (physics->RayCast(&hit, origin, direction, FLT_MAX, kPickLayer)) {
            *point = hit.point;
            return true;
        }
    }
    return IntersectGroundPlane(origin, direction, point);
}

}  // namespace KEDT
