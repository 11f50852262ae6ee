/*
 * Keeps a device decal in step with the component's fields and transform. Initialize creates it
 * with an identity matrix and full opacities, and PostUpdate then overwrites those with the
 * current values, so a changed field needs no further call. Shutdown hands the decal back to the
 * device.
 */
#include "components/decal.h"

#include "device/idevice.h"
#include "matrix4.h"
#include "path.h"
#include "records/color.h"
#include "scene/decal.h"
#include "scene/inode.h"

#include "components/model.h"
#include "components/transform.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace KENG {

KUTL::MetaType* Decal::GetMeta() const { return KUTL::MetaOf<Decal>(); }

bool Decal::TextureFileExists(const std::string& name) {
    // Relative to the working directory, which must lie two levels below the folder that holds
    // Resources.
    return (KUTL::Path("..\\..\\Resources\\") + KUTL::Path(name)).Exists();
}

void Decal::Initialize() {
    if (KelvoGFX::iDevice* device = Graphics::DeviceOf(*this)) {
        KelvoGFX::DecalInfo info;
        info.transform = KMAT::Matrix4::Identity();
        info.diffuseName = m_diffuseName;
        info.emissiveName = m_emissiveName;
        info.diffuseOpacity = 1.0f;
        info.emissiveOpacity = 1.0f;
        m_decal = device->CreateDecal(info);
    }
    // Works only if the model has its node by now: MoveToDebugLayer does nothing without one, and
    // a later LoadModel sets its own layer mask.
    if (KUTL::KelvoPointer<Model> model = GetModel(); model.Get()) model->MoveToDebugLayer();
}

void Decal::PostUpdate(float dt) {
    (void)dt;
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    const KMAT::Matrix4 matrix = transform.Get() ? transform->GetMatrix() : KMAT::Matrix4::Identity();
    if (m_decal) {
        m_decal->m_info.transform = matrix;
        m_decal->m_info.diffuseName = m_diffuseName;
        m_decal->m_info.emissiveName = m_emissiveName;
        m_decal->m_info.diffuseOpacity = m_diffuseOpacity;
        m_decal->m_info.emissiveOpacity = m_emissiveOpacity;
    }
    // The shift is applied before the entity's matrix, so it turns and scales with the entity. A
    // unit box centred on the origin then covers local z from -1 to 0.
    if (KelvoGFX::iDevice* device = Graphics::DeviceOf(*this))
        device->DrawBox(matrix * KMAT::Matrix4::Translation(0.0f, 0.0f, -0.5f), KelvoGFX::Color(1.0f, 1.0f, 1.0f, 1.0f),
                        Model::DEBUG_LAYER);
}

void Decal::Shutdown() {
    if (!m_decal) return;
    if (KelvoGFX::iDevice* device = Graphics::DeviceOf(*this)) device->DestroyDecal(m_decal);
    // Cleared even without a device, so a second call returns at the top.
    m_decal = nullptr;
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Decal>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Decal, m_diffuseName);
    KUTL_META_MEMBER(meta, KENG::Decal, m_emissiveName);
    KUTL_META_MEMBER(meta, KENG::Decal, m_diffuseOpacity);
    KUTL_META_MEMBER(meta, KENG::Decal, m_emissiveOpacity);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Decal, "Decal")
