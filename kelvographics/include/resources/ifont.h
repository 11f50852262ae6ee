#pragma once
// A bitmap font, as the engine holds it.

#include "resources/iresource.h"

namespace KelvoGFX {

class iFont : public iResource {
public:
    using iResource::iResource;
    // The advance width of c in texels.
    virtual int GetCharWidth(char c) { (void)c; return 0; }
    virtual int GetCellWidth() { return 0; }
    virtual int GetCellHeight() { return 0; }
    // The height of a line in texels: the cell height.
    virtual int GetLineHeight() { return 0; }
};

}  // namespace KelvoGFX
