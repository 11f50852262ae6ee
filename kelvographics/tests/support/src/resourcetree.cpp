/*
 * Copies single files from the source resource tree, whose root a macro fixes at build time, into
 * another tree under the same relative path.
 */
#include "graphicstest/resourcetree.h"

#include <system_error>

namespace graphicstest {

std::filesystem::path SourceResources() { return std::filesystem::path(KELVO_SOURCE_RESOURCES); }

bool CopySourceResource(const std::filesystem::path& resources, const std::string& relative) {
    // With an error code a missing source gives false, not an exception.
    std::error_code ec;
    std::filesystem::path target = resources / relative;
    std::filesystem::create_directories(target.parent_path(), ec);
    return std::filesystem::copy_file(SourceResources() / relative, target,
                                      std::filesystem::copy_options::overwrite_existing, ec) &&
           !ec;
}

}  // namespace graphicstest
