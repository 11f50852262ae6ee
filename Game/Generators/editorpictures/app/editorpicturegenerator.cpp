// EditorPictureGenerator <resource folder> [<working folder>]: writes the
// editor's tool-bar icons, the two program icons, the editor's splash screen
// and the default preview into the resource folder, and the model previews
// into the working folder's "Art/Previews".

#include <cstdio>

#include "editorpictures/editorpictures.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <resource folder> [<working folder>]\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!editorpictures::WritePictures(argv[1], &error)) {
        std::fprintf(stderr, "EditorPictureGenerator: %s\n", error.c_str());
        return 1;
    }
    std::printf("EditorPictureGenerator: %zu pictures written to %s\n", editorpictures::Pictures().size(), argv[1]);
    if (argc == 3) {
        if (!editorpictures::WritePreviews(argv[2], &error)) {
            std::fprintf(stderr, "EditorPictureGenerator: %s\n", error.c_str());
            return 1;
        }
        std::printf("EditorPictureGenerator: %zu previews written to %s\n", editorpictures::PreviewPictures().size(),
                    argv[2]);
    }
    return 0;
}
