#pragma once
// A textured 2D quad placed in pixels of the drawing camera's viewport.

#include "device/renderable.h"

namespace KelvoGFX {

class iSprite : public Renderable {};

}  // namespace KelvoGFX
