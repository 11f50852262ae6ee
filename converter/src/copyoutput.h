#pragma once
// The output path of a copy conversion.

#include <string>

#include "conversion.h"

// Resources folder + the rule folder of the extension + extra path + the
// file's name with that extension; false when the file lies outside the
// conversion's source folder.
bool CopyOutput(const Conversion& conversion, const KUTL::Path& file, const std::string& extension,
                KUTL::Path& output);

// The reason of a copy to output that failed, from errno.
std::string CopyFailure(const KUTL::Path& output);
