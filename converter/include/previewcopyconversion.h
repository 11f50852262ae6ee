#pragma once
// Preview images below Art\Previews are copied into Previews.

#include "conversion.h"

struct PreviewCopyConversion : Conversion {
    PreviewCopyConversion();
    bool Convert(const KUTL::Path& file) override;
};
