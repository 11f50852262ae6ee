#pragma once
// The generator's table of interface textures: placeholder pictures drawn to
// the menus' frame tables (each box and button its own colour, darker at rest,
// brighter and bordered when selected, a filled mark when checked; no words),
// written as RGBA Photoshop documents into the working folder's
// Art/Assets/UI, which the converter turns into Textures/UI.

#include <cstdint>
#include <string>
#include <vector>

#include "modelgen/photoshopwriter.h"

namespace texturegen {

// Below the working folder.
inline constexpr const char* kUiAssets = "Art/Assets/UI";

// A picture being drawn, row by row from the top.
struct Canvas {
    Canvas(int w, int h)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), modelgen::Rgba{0, 0, 0, 0}) {}
    // Pixels outside the canvas are left out.
    void Fill(int x, int y, int w, int h, modelgen::Rgba colour);
    // A frame of the given thickness inside the rectangle.
    void Border(int x, int y, int w, int h, int thickness, modelgen::Rgba colour);
    modelgen::Rgba At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    int width;
    int height;
    std::vector<modelgen::Rgba> pixels;  // transparent black at start
};

struct UiTexture {
    std::string name;  // file name without extension
    int width;
    int height;
    void (*draw)(Canvas&);
};

const std::vector<UiTexture>& UiTextures();

// Writes every document of the table into workingFolder/kUiAssets (made
// first); false with the reason in error.
bool WriteUiTextures(const std::string& workingFolder, std::string* error);

}  // namespace texturegen
