#pragma once
// A line of text drawn with a bitmap font.

#include "device/renderable.h"

namespace KelvoGFX {

class iText : public Renderable {};

}  // namespace KelvoGFX
