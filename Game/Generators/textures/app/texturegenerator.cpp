// TextureGenerator <working folder>: writes the interface textures' Photoshop
// documents into the working folder's Art/Assets/UI, where the converter
// turns them into Textures/UI.

#include <cstdio>

#include "texturegen/uitextures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <working folder>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!texturegen::WriteUiTextures(argv[1], &error)) {
        std::fprintf(stderr, "TextureGenerator: %s\n", error.c_str());
        return 1;
    }
    std::printf("TextureGenerator: %zu documents written to %s/%s\n", texturegen::UiTextures().size(), argv[1],
                texturegen::kUiAssets);
    return 0;
}
