#pragma once
// Photoshop documents below Art\Assets become PNG textures in Textures, in the
// same sub-folders.

#include "conversion.h"

struct PhotoshopDocConversion : Conversion {
    PhotoshopDocConversion();
    // Resources folder + Textures + extra path + the document's name with
    // "png"; the folder is made first. True when the PNG was written.
    bool Convert(const KUTL::Path& file) override;
};
