#pragma once
// Event projects (.fev) below Sound are copied into Audio.

#include "conversion.h"

struct FEVCopyConversion : Conversion {
    FEVCopyConversion();
    bool Convert(const KUTL::Path& file) override;
};
