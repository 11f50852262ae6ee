#pragma once
// Photoshop documents below Art\Assets become PNG textures in Textures. The
// document reader is not available yet: Convert reports every document as not
// converted.

#include "conversion.h"

struct PhotoshopDocConversion : Conversion {
    PhotoshopDocConversion();
    bool Convert(const KUTL::Path& file) override;
};
