#include "other/shipparts.h"

#include "device/idevice.h"
#include "rigidbody.h"
#include "scene/iparticlesystem.h"
#include "scene/particlesystem.h"

#include "components/body.h"
#include "components/model.h"
#include "engine/entity.h"

namespace VRN {

void StartEffect(KelvoGFX::iParticleSystem* system) {
    if (system) system->Start();
}

void StopEffect(KelvoGFX::iParticleSystem* system) {
    if (system) system->Stop();
}

void PlaceEffect(KelvoGFX::iParticleSystem* system, const KMAT::Matrix4& world) {
    // The device makes only the scene's own systems.
    if (auto* placed = dynamic_cast<KelvoGFX::ParticleSystem*>(system)) placed->m_transform = world;
}

void SetEffectMask(KelvoGFX::iParticleSystem* system, int mask) {
    if (system) system->SetLayerMask(mask);
}

void DestroyEffect(KelvoGFX::iDevice* device, KelvoGFX::iParticleSystem*& system) {
    if (device && system) device->DestroyParticleSystem(system);
    system = nullptr;
}

KelvoGFX::iParticleSystem* CreateEffect(KelvoGFX::iDevice* device, const char* name) {
    if (!device) return nullptr;
    const std::string file = std::string("ParticleEffects\\") + name + ".pfx";
    return device->CreateParticleSystem(file.c_str());
}

bool IsLevelContact(const KENG::CollisionInfo& info) {
    const KENG::Body* other = info.m_other.Get();
    const KPHY::RigidBody* rigid = other ? other->GetRigidBody() : nullptr;
    return rigid && rigid->m_kind == KPHY::RigidBody::KIND_LEVEL;
}

bool OtherModelNameContains(const KENG::CollisionInfo& info, const char* marker) {
    const KENG::Body* other = info.m_other.Get();
    KUTL::KelvoPointer<KENG::Entity> owner = other ? other->GetOwner() : KUTL::KelvoPointer<KENG::Entity>();
    KUTL::KelvoPointer<KENG::Model> model = owner.Get() ? owner->GetModel() : KUTL::KelvoPointer<KENG::Model>();
    if (!model.Get()) return false;
    std::string name = model->GetModelName();
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name.find(marker) != std::string::npos;
}

KMAT::Matrix4 AxesMatrix(KMAT::Vector3 up, KMAT::Vector3 forward) {
    KMAT::Quaternion rotation;
    rotation.FromAxes(up, forward, true);
    return rotation.ToMatrix();
}

}  // namespace VRN
