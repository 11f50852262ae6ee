#pragma once
// Wide (UTF-32 wchar_t) text of the Win32 "W" calls turned into UTF-8.

#include <string>

namespace win32 {

// UTF-8 of the text up to its terminator; null gives an empty string.
std::string WideToUtf8(const wchar_t* text);

}  // namespace win32
