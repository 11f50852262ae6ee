#pragma once
// Small pieces the ship's effect, sound and dust components share: particle
// systems that may be missing (an effect file that
// is missing or unreadable gives none, and every operation then skips it), the
// material of a touched track piece, and the ship's axes.

#include <string>

#include "kelvopointer.h"
#include "matrix4.h"
#include "quaternion.h"
#include "vector3.h"

#include "engine/collisioninfo.h"
#include "moduleinterface/runtimeincludefiles.h"

namespace KelvoGFX {
class iDevice;
class iParticleSystem;
}  // namespace KelvoGFX

namespace VRN {

// Null-safe particle operations.
void StartEffect(KelvoGFX::iParticleSystem* system);
void StopEffect(KelvoGFX::iParticleSystem* system);
void PlaceEffect(KelvoGFX::iParticleSystem* system, const KMAT::Matrix4& world);
void SetEffectMask(KelvoGFX::iParticleSystem* system, int mask);
// Destroys the system through the device and clears the pointer.
void DestroyEffect(KelvoGFX::iDevice* device, KelvoGFX::iParticleSystem*& system);
// The effect "ParticleEffects\<name>.pfx", null when the device has none.
KelvoGFX::iParticleSystem* CreateEffect(KelvoGFX::iDevice* device, const char* name);

// True for a contact whose other body is level geometry (a rigid body of
// kind 1).
bool IsLevelContact(const KENG::CollisionInfo& info);
// Whether the model name of the other body's entity, its ASCII letters in
// lower case, contains marker (lower case); false without a Model.
bool OtherModelNameContains(const KENG::CollisionInfo& info, const char* marker);

// The rotation of up and forward (Quaternion::FromAxes with the up kept) as
// a matrix.
KMAT::Matrix4 AxesMatrix(KMAT::Vector3 up, KMAT::Vector3 forward);

}  // namespace VRN

KENG_RUNTIME_INCLUDE_FILE()
