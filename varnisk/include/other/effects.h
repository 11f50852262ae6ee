#pragma once
// Particle effects that gameplay components own directly on the graphics
// device. Every call takes a null device or effect (a missing effect file, no
// graphics system) and then does nothing.

#include "matrix4.h"
#include "vector3.h"

#include "moduleinterface/runtimeincludefiles.h"


namespace KelvoGFX {
class iDevice;
class iParticleSystem;
}  // namespace KelvoGFX

namespace VRN::effects {

// A new system of the effect file, not started; null without a device or file.
KelvoGFX::iParticleSystem* Create(KelvoGFX::iDevice* device, const char* file);
// As Create, of the file "ParticleEffects\<name>.pfx".
KelvoGFX::iParticleSystem* CreateNamed(KelvoGFX::iDevice* device, const char* name);
// Destroys the effect and empties the pointer.
void Destroy(KelvoGFX::iDevice* device, KelvoGFX::iParticleSystem*& effect);
void Start(KelvoGFX::iParticleSystem* effect);
void Stop(KelvoGFX::iParticleSystem* effect);
// The effect's world matrix (systems the scene did not make keep theirs).
void Place(KelvoGFX::iParticleSystem* effect, const KMAT::Matrix4& world);
void SetMask(KelvoGFX::iParticleSystem* effect, int mask);
// translation(at) x FromAxes(up, (0, 0, 1)): the effect's local +Y along up.
KMAT::Matrix4 AlongAxis(const KMAT::Vector3& at, const KMAT::Vector3& up);

}  // namespace VRN::effects

KENG_RUNTIME_INCLUDE_FILE()
