#include "contactresolver.h"

#include "physicsworld.h"

namespace KPHY {

// The pair tests bound in the narrow phase produce no contacts yet, so a step
// has nothing to resolve and no contact events to record.
void PhysicsWorld::ResolveContacts(float dt) { (void)dt; }

}  // namespace KPHY
