/*
 * Tells the cameras in the graphics system's list whether they stand inside this entity's box, a
 * unit cube carried by the transform. Initialize sets up the cube's six planes, Contains tests a
 * point against them in local space, and Update passes the answer on. The fading and blending
 * happen in Camera, which reads the settings through the pointer it is given.
 */
#include "components/environmentvolume.h"

#include "matrix4.h"
#include "device/idevice.h"
#include "scene/inode.h"

#include "components/camera.h"
#include "components/model.h"
#include "components/transform.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace KENG {

KUTL::MetaType* EnvironmentVolume::GetMeta() const { return KUTL::MetaOf<EnvironmentVolume>(); }

void EnvironmentVolume::Initialize() {
    static const KMAT::Vector3 normals[6] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f},
                                            {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    // The normals point outwards and each plane lies half a unit from the origin, so the cube runs
    // from -0.5 to 0.5 on each axis.
    for (int i = 0; i < 6; ++i) m_planes[i] = Plane{normals[i], -0.5f};
    if (KUTL::KelvoPointer<Model> model = GetModel())
        if (model->m_node) model->m_node->SetLayerMask(1);
}

bool EnvironmentVolume::Contains(const KMAT::Vector3& point) const {
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (!transform) return false;
    KMAT::Matrix4 inverse;
    // A matrix without an inverse, such as one with a zero scale, contains no point.
    if (!inverse.SetInverse(transform->GetMatrix())) return false;
    const KMAT::Vector3 local = inverse.TransformPoint(point);
    for (const Plane& plane : m_planes) {
        const float length = plane.normal.Length();
        // Written so that a NaN length fails as well as a zero one, before the division below.
        if (!(length > 0.0f)) return false;
        // Above 0 is outside, and the face itself counts as inside. Local x = 0.6 against the +x
        // plane gives 0.6 - 0.5 = 0.1, so the point is out.
        if ((plane.normal.Dot(local) + plane.distance) / length > 0.0f) return false;
    }
    return true;
}

void EnvironmentVolume::Update(float) {
    KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>();
    if (!graphics) return;
    const KUTL::KelvoPointer<EnvironmentVolume> self = m_self;
    // A copy: a camera may leave the list while it is told.
    const std::vector<KUTL::KelvoPointer<Camera>> cameras = graphics->m_cameras;
    for (const KUTL::KelvoPointer<Camera>& camera : cameras) {
        if (!camera) continue;
        KUTL::KelvoPointer<Transform> transform = camera->GetTransform();
        if (!transform) continue;
        // Outside is reported too, since that is what starts the fade-out in the camera. A camera
        // without a transform is told nothing and keeps its last state.
        camera->SetInEnvironmentVolume(Contains(transform->GetTranslation()), self);
    }
}

void EnvironmentVolume::PostUpdate(float) {
    KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>();
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (!graphics || !graphics->m_device || !transform) return;
    // Drawn with the same matrix that Contains inverts.
    graphics->m_device->DrawBox(transform->GetMatrix(), KelvoGFX::Color(1.0f, 0.0f, 1.0f, 1.0f), 1);
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::EnvironmentVolume>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::EnvironmentVolume, m_ambientColor);
    KUTL_META_MEMBER(meta, KENG::EnvironmentVolume, m_fogColor);
    KUTL_META_MEMBER(meta, KENG::EnvironmentVolume, m_fogDensity);
    KUTL_META_MEMBER(meta, KENG::EnvironmentVolume, m_fogFallOff);
    KUTL_META_MEMBER(meta, KENG::EnvironmentVolume, m_lightDirection);
    KUTL_META_MEMBER(meta, KENG::EnvironmentVolume, m_lightColor);
    KUTL_META_MEMBER(meta, KENG::EnvironmentVolume, m_lightPower);
    KUTL_META_MEMBER(meta, KENG::EnvironmentVolume, m_edgeColor);
    KUTL_META_MEMBER(meta, KENG::EnvironmentVolume, m_colorMap);
    KUTL_META_MEMBER(meta, KENG::EnvironmentVolume, m_showSkybox);
}
KENG_REGISTER_ENGINE_TYPE(KENG::EnvironmentVolume, "EnvironmentVolume")
