#include "fileio.h"

#include "win32/nativepath.h"

namespace KPHY {

std::FILE* OpenFile(const KUTL::Path& path, const char* mode) {
    return std::fopen(win32::ToNativePath(path.GetFullPath()).c_str(), mode);
}

}  // namespace KPHY
