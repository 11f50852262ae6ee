/*
 * Converts leading numeric text to float, giving 0 when none is found.
 */
#include "parsenumber.h"

#include <cstdlib>

namespace KEDT {

float ParseNumber(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }

}  // namespace KEDT
