#pragma once
// Sound banks (.fsb) below Sound are copied into Audio, waiting while another
// program still writes them.

#include "conversion.h"
#include "copyfilewithretry.h"

struct FSBCopyConversion : Conversion {
    explicit FSBCopyConversion(const FileAccess& access = FileAccess::Default());
    bool Convert(const KUTL::Path& file) override;

    FileAccess m_access;
};
