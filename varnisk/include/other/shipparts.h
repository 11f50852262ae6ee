#pragma once
// Small pieces the ship's effect, sound and dust components share: the
// material of a touched track piece and the ship's axes.

#include <string>

#include "kelvopointer.h"
#include "matrix4.h"
#include "quaternion.h"
#include "vector3.h"

#include "engine/collisioninfo.h"
#include "moduleinterface/runtimeincludefiles.h"

namespace VRN {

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
