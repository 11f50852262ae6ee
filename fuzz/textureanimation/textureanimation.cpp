// A texture animation description (.atx) loaded as the resource manager
// loads one.

#include <cstdint>

#include "fuzzinput.h"
#include "resources/textureanimationinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::WriteInput("flame.atx", data, size);
    KelvoGFX::TextureAnimationInfo info("flame");
    info.Load(KUTL::Path(path));
    return 0;
}
