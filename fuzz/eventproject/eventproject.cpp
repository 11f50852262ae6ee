// The event project file read by the sound layer's project loader.

#include <cstdint>

#include "fuzzinput.h"
#include "projectdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::WriteInput("project/SUNDREL_AUDIO.fev", data, size);
    fmodlayer::ProjectDef project;
    bool missing = false;
    fmodlayer::LoadProject(path, &project, &missing);
    return 0;
}
