#pragma once
// A line of text drawn with a bitmap font.

#include "renderable.h"

namespace KelvoGFX {

class iText : public Renderable {};

}  // namespace KelvoGFX
