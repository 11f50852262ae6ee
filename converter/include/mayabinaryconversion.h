#pragma once
// Maya scenes below Art\Assets become models in Models (.kmb). The model export
// is not available yet: Convert reports every scene as not converted.

#include "conversion.h"

struct MayaBinaryConversion : Conversion {
    MayaBinaryConversion();
    bool Convert(const KUTL::Path& file) override;
};
