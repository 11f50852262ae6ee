#pragma once
// Where a conversion writes one kind of output: a folder below the resources
// folder and the output's extension.

#include <string>

#include "path.h"

struct OutputRule {
    KUTL::Path m_folder;
    std::string m_extension;
};
