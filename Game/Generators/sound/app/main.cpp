// SoundGenerator <folder>: writes the sound project's banks into the folder.

#include <cstdio>
#include <filesystem>
#include <string>

#include "soundbanks.h"

// Exit codes: 2 for a wrong call, 1 when a bank cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    // An existing folder is no error. A failure here shows up when WriteAll cannot open its first
    // file.
    std::filesystem::create_directories(argv[1], ec);
    std::string error;
    if (!soundbanks::WriteAll(argv[1], &error)) {
        std::fprintf(stderr, "SoundGenerator: %s\n", error.c_str());
        return 1;
    }
    std::printf("SoundGenerator: %zu banks written to %s\n", soundbanks::List().size(), argv[1]);
    return 0;
}
