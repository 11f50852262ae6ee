#include "records/materialdata.h"

#include "stringutils.h"

namespace KelvoGFX {

bool MaterialData::Read(FILE* file) {
    std::string* texts[] = {&name, &diffuse, &ambient, &specular, &normalMap};
    for (std::string* text : texts) {
        if (!KUTL::ReadString(*text, file)) return false;
    }
    if (std::fread(reserved, sizeof(int32_t), 3, file) != 3) return false;
    return std::fread(&transparent, 1, 1, file) == 1;
}

}  // namespace KelvoGFX
