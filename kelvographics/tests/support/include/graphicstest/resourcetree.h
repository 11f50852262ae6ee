#pragma once
// The source tree's Resources folder, for tests: its path comes from the build
// (KELVO_SOURCE_RESOURCES, defined for every target that links
// kelvographics_testsupport).

#include <filesystem>
#include <string>

namespace graphicstest {

// The source tree's Resources folder.
std::filesystem::path SourceResources();

// Copies a file of the source Resources (relative path with '/') to the same
// place below another Resources folder, making its folders; false when the
// source file is missing or cannot be copied.
bool CopySourceResource(const std::filesystem::path& resources, const std::string& relative);

}  // namespace graphicstest
