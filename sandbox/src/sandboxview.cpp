/*
 * Gives a level whose Graphics system has a device but no camera an entity with one, turned to
 * face the origin.
 */
#include "sandbox/sandboxview.h"

#include <cmath>

#include "components/camera.h"
#include "components/transform.h"
#include "engine/entity.h"
#include "systems/graphics.h"

namespace sandbox {

bool AddViewWithoutCamera(KENG::Engine& engine) {
    KUTL::KelvoPointer<KENG::Graphics> graphics = engine.GetSystem<KENG::Graphics>();
    if (!graphics || !graphics->m_device || !graphics->m_cameras.empty()) return false;
    KUTL::KelvoPointer<KENG::Entity> view = engine.CreateEntity("SandboxView");
    // The camera looks along its local +Y: pitched down about X towards the origin.
    const KMAT::Vector3 eye(0.0f, -30.0f, 14.0f);
    // atan2(14, 30) is about 25 degrees, negative to tip +Y downwards. The quaternion takes half
    // of it, about -12.5 degrees: the sine in x, the cosine in w.
    const float pitch = -std::atan2(eye.z, -eye.y);
    view->GetTransform()->StoreTranslation(eye);
    view->GetTransform()->StoreRotation(KMAT::Quaternion(std::sin(pitch * 0.5f), 0.0f, 0.0f, std::cos(pitch * 0.5f)));
    view->AddComponent<KENG::Camera>();
    return true;
}

}  // namespace sandbox
