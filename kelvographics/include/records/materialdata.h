#pragma once
// One material of a mesh record: its name, four texture names and a transparent flag.

#include <cstdint>
#include <cstdio>
#include <string>

namespace KelvoGFX {

struct MaterialData {
    std::string name;
    std::string diffuse;
    std::string ambient;
    std::string specular;
    std::string normalMap;
    int32_t reserved[3] = {0, 0, 0};  // carried along, never used
    uint8_t transparent = 0;

    // Reads one material record; false at the first short read.
    bool Read(FILE* file);
};

}  // namespace KelvoGFX
