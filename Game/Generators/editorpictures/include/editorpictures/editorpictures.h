#pragma once
// The editor's own pictures: the tool-bar icons (24 x 24 PNG, a coloured
// tile with a white symbol each), the pop-up's message icons, close mark and
// page arrows, the archetype dialog's buttons, the two program icons (32 x 32
// ICO), the editor's splash screen (PNG) and the "Create" page's default
// picture, written straight into the resource tree, since no conversion rule
// makes them; and the page's 96 x 96 model previews, written into the
// working folder's "Art/Previews", which the converter copies into the tree.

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

// Every picture of the resource tree, the tool-bar icons first.
const std::vector<Picture>& Pictures();
// The model previews, below the working folder ("Art/Previews/...").
const std::vector<Picture>& PreviewPictures();

// Writes every picture of the table below folder (folders made as needed):
// ".png" files as RGBA PNG, ".ico" files as single-image 32-bit icons. False
// with the reason in error.
bool WritePictureTable(const std::vector<Picture>& table, const std::string& folder, std::string* error);
// The two tables.
bool WritePictures(const std::string& resourceFolder, std::string* error);
bool WritePreviews(const std::string& workingFolder, std::string* error);

// An icon file of one 32-bit image with its opacity mask, as icon readers
// expect; false when it cannot be written.
bool WriteIconFile(const std::string& path, const texturegen::Canvas& canvas);

}  // namespace editorpictures
