#pragma once
// The editor's reading of a number typed or chosen in a control: the C
// library's decimal conversion (the editor keeps LC_NUMERIC "C"), 0 when the
// text does not start with a number.

#include <string>

namespace KEDT {

float ParseNumber(const std::string& text);

}  // namespace KEDT
