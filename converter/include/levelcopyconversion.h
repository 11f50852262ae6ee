#pragma once
// Level files below Design\Level Design\Maps are copied into Levels, one
// folder per level.

#include "conversion.h"

struct LevelCopyConversion : Conversion {
    LevelCopyConversion();
    bool Convert(const KUTL::Path& file) override;
};
