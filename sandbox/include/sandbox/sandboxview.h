#pragma once
// The sandbox's own view of its level, for a level without a camera: an
// entity "SandboxView" with a Camera above and behind the origin, looking
// down at the floor; its graphics camera shows every layer, the debug
// layer included.

#include "engine/engine.h"

namespace sandbox {

// Makes the view when the Graphics system has no camera; true when it did.
bool AddViewWithoutCamera(KENG::Engine& engine);

}  // namespace sandbox
