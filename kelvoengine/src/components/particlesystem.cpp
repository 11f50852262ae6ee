/*
 * Keeps one device-made particle effect in step with a file name and with the entity's transform.
 * Initialize and Update both load through LoadEffect, which destroys the old effect before it asks
 * the device for a new one. PostUpdate then places the effect, and Shutdown gives it back.
 */
#include "components/particlesystem.h"

#include "device/idevice.h"
#include "matrix4.h"
#include "scene/particlesystem.h"

#include "components/transform.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace KENG {

KUTL::MetaType* ParticleSystem::GetMeta() const { return KUTL::MetaOf<ParticleSystem>(); }

void ParticleSystem::Initialize() {
    if (!m_fileName.empty()) LoadEffect(std::string(m_fileName));
    m_loadedFileName = m_fileName;
}

void ParticleSystem::Update(float dt) {
    (void)dt;
    if (m_fileName == m_loadedFileName) return;
    LoadEffect(std::string(m_fileName));
    // Recorded whether or not the load worked, so a name that fails is not tried again every
    // frame, only once it changes.
    m_loadedFileName = m_fileName;
}

void ParticleSystem::PostUpdate(float dt) {
    (void)dt;
    if (!m_system) return;
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (!transform.Get()) return;
    // Only translation and rotation reach the effect; the transform's scale is left out.
    const KMAT::Vector3& t = transform->GetTranslation();
    // Every system the device hands out is the scene's own class.
    static_cast<KelvoGFX::ParticleSystem*>(m_system)->m_transform =
        KMAT::Matrix4::Translation(t.x, t.y, t.z) * transform->GetRotation().ToMatrix();
}

void ParticleSystem::Shutdown() { DestroyEffect(); }

void ParticleSystem::LoadEffect(const std::string& path) {
    DestroyEffect();
    m_fileName = path;
    KelvoGFX::iDevice* device = Graphics::DeviceOf(*this);
    if (!device) return;
    m_system = device->CreateParticleSystem(path.c_str());
    if (m_system) m_system->Start();
}

void ParticleSystem::DestroyEffect() {
    if (!m_system) return;
    if (KelvoGFX::iDevice* device = Graphics::DeviceOf(*this)) device->DestroyParticleSystem(m_system);
    // Cleared even when no device was found, so no later call uses the old pointer.
    m_system = nullptr;
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::ParticleSystem>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::ParticleSystem, m_fileName);
}
KENG_REGISTER_ENGINE_TYPE(KENG::ParticleSystem, "ParticleSystem")
