// A bitmap font's metrics (".DAT") loaded as the resource manager loads a
// font, from the font folder two levels above the working folder, then every
// character's width and glyph rectangle asked for.

#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "fuzzinput.h"
#include "resources/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool placed = [] {
        const std::filesystem::path bin = fuzzsupport::Folder() / "Game" / "Bin";
        std::filesystem::create_directories(bin);
        return chdir(bin.c_str()) == 0;
    }();
    if (!placed) return 0;
    fuzzsupport::WriteInput("Resources/Fonts/Fuzz.DAT", data, size);
    KelvoGFX::Font font(nullptr, "Fonts\\Fuzz", "Fuzz");
    float rect[4];
    for (int c = 0; c < 256; ++c) {
        font.GetCharWidth(static_cast<char>(c));
        font.GetGlyphRect(static_cast<char>(c), rect);
    }
    // The metrics alone, as a font with an atlas would take them.
    font.ReadMetrics(data, size);
    return 0;
}
