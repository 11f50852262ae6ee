#pragma once
// The editor's own pictures: the tool-bar icons (24 x 24 PNG, a coloured
// tile with a white symbol each), the pop-up's message icons, close mark and
// page arrows, the archetype dialog's buttons, the two program icons (32 x 32
// ICO) and the editor's splash screen (PNG), written straight into the
// resource tree, since no conversion rule makes them.

#include <string>
#include <vector>

#include "texturegen/uitextures.h"

namespace editorpictures {

struct Picture {
    std::string path;  // below the resource folder, '/'-separated
    int width;
    int height;
    void (*draw)(texturegen::Canvas&);
};

// Every picture, the tool-bar icons first.
const std::vector<Picture>& Pictures();

// Writes every picture below resourceFolder (folders made as needed): ".png"
// files as RGBA PNG, ".ico" files as single-image 32-bit icons. False with
// the reason in error.
bool WritePictures(const std::string& resourceFolder, std::string* error);

// An icon file of one 32-bit image with its opacity mask, as icon readers
// expect; false when it cannot be written.
bool WriteIconFile(const std::string& path, const texturegen::Canvas& canvas);

}  // namespace editorpictures
