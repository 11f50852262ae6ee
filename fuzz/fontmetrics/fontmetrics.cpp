// A bitmap font's metrics (".DAT") loaded as the resource manager loads a
// font, from the font folder two levels above the working folder, then every
// character's width and glyph rectangle asked for.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "fuzzinput.h"
#include "resources/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The font is read from the working folder; libFuzzer's own paths are
    // relative to the folder it was started in, which is given back after.
    static const std::filesystem::path start = std::filesystem::current_path();
    static const std::filesystem::path bin = [] {
        std::filesystem::path path = fuzzsupport::Folder() / "Game" / "Bin";
        std::filesystem::create_directories(path);
        return path;
    }();
    fuzzsupport::WriteInput("Resources/Fonts/Fuzz.DAT", data, size);
    if (chdir(bin.c_str()) != 0) return 0;
    KelvoGFX::Font font(nullptr, "Fonts\\Fuzz", "Fuzz");
    if (chdir(start.c_str()) != 0) std::abort();
    float rect[4];
    for (int c = 0; c < 256; ++c) {
        font.GetCharWidth(static_cast<char>(c));
        font.GetGlyphRect(static_cast<char>(c), rect);
    }
    // The metrics alone, as a font with an atlas would take them.
    font.ReadMetrics(data, size);
    return 0;
}
