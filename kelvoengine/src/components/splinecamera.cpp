/*
 * Flies a camera along one rail while it looks at a point moving along a second one. A trigger
 * sets started; once both rails are found, Update holds the start for a few frames, then advances
 * both distances, and ends the run when the camera stops moving. During the run the player
 * cameras, found by the names Camera0 to Camera3, are switched off; otherwise they are on and this
 * one is off.
 */
#include "components/splinecamera.h"

#include "components/rail.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace KENG {

namespace {
constexpr int kWarmUpFrames = 3;
}

KUTL::MetaType* SplineCamera::GetMeta() const { return KUTL::MetaOf<SplineCamera>(); }

void SplineCamera::Initialize() {
    Camera::Initialize();
    SetLayerMask(2);
}

void SplineCamera::OnTriggerEnter(const CollisionInfo&) { started = true; }

// The old rail is dropped before the lookup, so an empty or unknown name leaves it null and Update
// stays idle. The name counts as applied even when nothing was found, so it is not searched again
// until it changes.
void SplineCamera::ResolveRail(const std::string& name, std::string& applied, KUTL::KelvoPointer<Rail>& rail) {
    if (name == applied) return;
    rail = KUTL::KelvoPointer<Rail>();
    if (Engine* engine = GetEngine(); engine && !name.empty())
        if (KUTL::KelvoPointer<Entity> entity = engine->FindEntity(name)) rail = entity->GetComponent<Rail>();
    applied = name;
}

void SplineCamera::EnablePlayerCameras(bool enabled) {
    Engine* engine = GetEngine();
    if (!engine) return;
    for (int i = 0; i < 4; ++i) {
        KUTL::KelvoPointer<Entity> entity = engine->FindEntity("Camera" + std::to_string(i));
        if (!entity) continue;
        KUTL::KelvoPointer<Camera> camera = entity->GetComponent<Camera>();
        if (camera && camera->m_camera) camera->m_camera->SetEnabled(enabled);
    }
}

void SplineCamera::Update(float dt) {
    Camera::Update(dt);
    ResolveRail(mountedRailName, m_appliedMountedRailName, m_mountedRail);
    ResolveRail(lookAtRailName, m_appliedLookAtRailName, m_lookAtRail);

    Engine* engine = GetEngine();
    const bool paused = engine && engine->m_paused;
    // Returning before the progress lines freezes the ride during a pause, and keeps a paused
    // frame from looking like the end of the rail.
    if (!started || m_finished || !m_mountedRail || !m_lookAtRail || paused) {
        if (m_camera) m_camera->SetEnabled(false);
        EnablePlayerCameras(true);
        return;
    }

    if (KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>())
        SetViewport(KelvoGFX::Viewport{0, 0, graphics->m_gameViewport.width, graphics->m_gameViewport.height});

    const bool warmingUp = m_warmUpFrames < kWarmUpFrames;
    KMAT::Vector3 position;
    KMAT::Vector3 target;
    if (warmingUp) {
        ++m_warmUpFrames;
        position = m_mountedRail->GetPointAtDistance(0.0f);
        target = m_lookAtRail->GetPointAtDistance(0.0f);
    } else {
        // Progress is a distance along the rail: dt 0.02 at a translationSpeed of 100 adds 2.
        lookAtProgress += dt * lookAtSpeed;
        translationProgress += dt * translationSpeed;
        position = m_mountedRail->GetPointAtDistance(translationProgress);
        target = m_lookAtRail->GetPointAtDistance(lookAtProgress);
    }

    if (KUTL::KelvoPointer<Transform> transform = GetTransform()) {
        transform->SetTranslation(position);
        const KMAT::Vector3 direction = target - position;
        // Closer than 0.1 to the target the old rotation stays. The view direction goes into the
        // parameter Transform calls up, and the Z axis into forward, so the order of the arguments
        // matters.
        if (direction.LengthSquared() > 0.01f)
            transform->SetRotationFromDirections(direction, KMAT::Vector3(0.0f, 0.0f, 1.0f));
    }
    if (m_camera) m_camera->SetEnabled(true);
    EnablePlayerCameras(false);

    if (!warmingUp) {
        // Past the end GetPointAtDistance keeps returning the last sample, so a frame without
        // movement marks arrival. Warm-up frames are left out because they stand still on purpose.
        if ((position - m_lastPosition).Length() < 1e-6f) m_finished = true;
        m_lastPosition = position;
    }
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::SplineCamera>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::SplineCamera, mountedRailName);
    KUTL_META_MEMBER(meta, KENG::SplineCamera, lookAtRailName);
    KUTL_META_MEMBER(meta, KENG::SplineCamera, started);
    KUTL_META_MEMBER(meta, KENG::SplineCamera, translationSpeed);
    KUTL_META_MEMBER(meta, KENG::SplineCamera, lookAtSpeed);
    KUTL_META_MEMBER(meta, KENG::SplineCamera, translationProgress);
    KUTL_META_MEMBER(meta, KENG::SplineCamera, lookAtProgress);
}
KENG_REGISTER_ENGINE_TYPE(KENG::SplineCamera, "SplineCamera")
