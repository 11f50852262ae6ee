#pragma once
// Path text rewrites of the model conversion.

#include "path.h"

// A copy whose path text has every '\' turned into '/' (no working folder).
KUTL::Path ToForwardSlashes(const KUTL::Path& path);
// A copy whose path text has its leading '\' and '/' removed (no working folder).
KUTL::Path StripLeadingSeparators(const KUTL::Path& path);
