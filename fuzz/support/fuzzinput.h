#pragma once
// What the fuzz targets share: the input written to a file of its own (for
// readers that take a path), in a folder private to the process.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzzsupport {

// A folder below the system temp folder, one per process, kept for the run.
inline const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("kelvo-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Writes the bytes to relative (folders made) below Folder(); its full path.
inline std::string WriteInput(const std::string& relative, const uint8_t* data, size_t size) {
    const std::filesystem::path path = Folder() / relative;
    std::filesystem::create_directories(path.parent_path());
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path.string();
}

}  // namespace fuzzsupport
