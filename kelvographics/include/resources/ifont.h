#pragma once
// A bitmap font, as the engine holds it.

#include "resources/iresource.h"

namespace KelvoGFX {

class iFont : public iResource {
public:
    using iResource::iResource;
};

}  // namespace KelvoGFX
