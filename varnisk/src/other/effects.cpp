/*
 * Thin helpers around the device's particle systems that accept a null device or effect, so
 * callers need no checks of their own. Effects come from Create or CreateNamed and go back through
 * Destroy.
 */
#include "other/effects.h"

#include <string>

#include "device/idevice.h"
#include "scene/particlesystem.h"

#include "engine/engine.h"
#include "systems/graphics.h"

namespace VRN::effects {

KelvoGFX::iParticleSystem* Create(KelvoGFX::iDevice* device, const char* file) {
    return device ? device->CreateParticleSystem(file) : nullptr;
}

// The name carries neither folder nor extension: "smoke" becomes "ParticleEffects\smoke.pfx".
KelvoGFX::iParticleSystem* CreateNamed(KelvoGFX::iDevice* device, const char* name) {
    const std::string file = std::string("ParticleEffects\\") + name + ".pfx";
    return Create(device, file.c_str());
}

// Takes the caller's pointer by reference and clears it in all cases, so a second call does
// nothing.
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
    // The device makes only the scene's own systems.
    if (auto* placed = dynamic_cast<KelvoGFX::ParticleSystem*>(effect)) placed->m_transform = world;
}

void SetMask(KelvoGFX::iParticleSystem* effect, int mask) {
    if (effect) effect->SetLayerMask(mask);
}

// Orients first and then moves to the given point, with up as the leading axis and z as the
// forward hint.
KMAT::Matrix4 AlongAxis(const KMAT::Vector3& at, const KMAT::Vector3& up) {
    KMAT::Vector3 axis = up;
    KMAT::Vector3 forward(0.0f, 0.0f, 1.0f);
    return KMAT::Matrix4::Translation(at.x, at.y, at.z) * KMAT::Matrix4::FromAxes(axis, forward);
}

}  // namespace VRN::effects
