// A model file (.kmb) read whole.

#include <cstdint>
#include <memory>

#include "fuzzinput.h"
#include "records/modelfile.h"

// Turns the input into a model through a file on disk, and the unique_ptr frees whatever model
// comes back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::WriteInput("model.kmb", data, size);
    std::unique_ptr<KelvoGFX::ModelData> model(KelvoGFX::ReadModelFile(path));
    return 0;
}
