// TextureGenerator <working folder> <resources folder>: draws the game's
// textures (their words from the fonts in <resources>/Fonts) as Photoshop
// documents into the working folder's Art/Assets, where the converter turns
// them into Textures, and writes "__WHITE__.png" into the resources folder.

#include <cstdio>

#include "texturegen/uitextures.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <working folder> <resources folder>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!texturegen::WriteUiTextures(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "TextureGenerator: %s\n", error.c_str());
        return 1;
    }
    std::printf("TextureGenerator: %zu documents written to %s/%s\n",
                texturegen::UiTextures().size() + texturegen::ParticleSprites().size() +
                    texturegen::TopTextures().size(),
                argv[1], texturegen::kAssets);
    return 0;
}
