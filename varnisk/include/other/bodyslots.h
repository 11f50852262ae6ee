#pragma once
// Rigid bodies that gameplay makes in the physics world's pools.

#include "physicsworld.h"

namespace VRN {

// True when the kind's body pool and body-shape pool each have a free slot.
bool HasFreeSlots(KPHY::PhysicsWorld& world, int kind);
// A simulated body with one procedural sphere of the radius at its centre,
// the static grid marked dirty; null, and nothing kept, when a pool is full.
KPHY::RigidBody* MakeSphereBody(KPHY::PhysicsWorld& world, float radius);

}  // namespace VRN
