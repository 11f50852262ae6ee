/*
 * Passes the path's full text and the mode on to the Windows opener for regular files.
 */
#include "fileio.h"

#include "win32/regularfile.h"

namespace KPHY {

std::FILE* OpenFile(const KUTL::Path& path, const char* mode) {
    return win32::OpenRegularFile(path.GetFullPath(), mode);
}

}  // namespace KPHY
