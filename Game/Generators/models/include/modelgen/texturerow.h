#pragma once
// A material's texture drawn from one table row: a square Photoshop document
// in two colours, laid out by its pattern.

#include <string>

#include "modelgen/photoshopwriter.h"

namespace modelgen {

enum class Pattern {
    Checker,  // squares x squares alternating squares; 1 is a plain colour with a dark border
    Bands,    // squares horizontal bands, light at the top, dark at the bottom, a line between
    Sheet,    // a 4 x 2 sheet of frames, each a bar one step longer than the last
};

struct TextureRow {
    const char* file;  // document name, relative to the scenes' folder
    int size;
    Rgb light, dark;
    int squares;
    Pattern pattern = Pattern::Checker;
};

Rgb TexturePixel(const TextureRow& row, int x, int y);

// Writes every row's document into folder; false with the reason in error.
bool WriteTextureRows(const std::string& folder, const TextureRow* rows, size_t count, std::string* error);

}  // namespace modelgen
