// EditorPictureGenerator <resource folder>: writes the editor's tool-bar
// icons, the two program icons and the editor's splash screen into the
// resource folder.

#include <cstdio>

#include "editorpictures/editorpictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resource folder>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!editorpictures::WritePictures(argv[1], &error)) {
        std::fprintf(stderr, "EditorPictureGenerator: %s\n", error.c_str());
        return 1;
    }
    std::printf("EditorPictureGenerator: %zu pictures written to %s\n", editorpictures::Pictures().size(), argv[1]);
    return 0;
}
