#include "other/effects.h"

#include "device/idevice.h"
#include "scene/particlesystem.h"

#include "engine/engine.h"
#include "systems/graphics.h"

namespace VRN::effects {

KelvoGFX::iDevice* DeviceOf(const KENG::ReferenceObject& object) {
    KENG::Graphics* graphics = object.GetSystem<KENG::Graphics>().Get();
    return graphics ? graphics->m_device : nullptr;
}

KelvoGFX::iParticleSystem* Create(KelvoGFX::iDevice* device, const char* file) {
    return device ? device->CreateParticleSystem(file) : nullptr;
}

void Destroy(KelvoGFX::iDevice* device, KelvoGFX::iParticleSystem*& effect) {
    if (effect && device) device->DestroyParticleSystem(effect);
    effect = nullptr;
}

void Start(KelvoGFX::iParticleSystem* effect) {
    if (effect) effect->Start();
}

void Stop(KelvoGFX::iParticleSystem* effect) {
    if (effect) effect->Stop();
}

void Place(KelvoGFX::iParticleSystem* effect, const KMAT::Matrix4& world) {
    // Every system the device hands out is the scene's own class.
    if (effect) static_cast<KelvoGFX::ParticleSystem*>(effect)->m_transform = world;
}

KMAT::Matrix4 AlongAxis(const KMAT::Vector3& at, const KMAT::Vector3& up) {
    KMAT::Vector3 axis = up;
    KMAT::Vector3 forward(0.0f, 0.0f, 1.0f);
    return KMAT::Matrix4::Translation(at.x, at.y, at.z) * KMAT::Matrix4::FromAxes(axis, forward);
}

}  // namespace VRN::effects
