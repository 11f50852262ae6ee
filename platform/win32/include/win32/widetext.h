#pragma once
// Wide (UTF-32 wchar_t) text of the Win32 "W" calls turned into UTF-8.

#include <string>

namespace win32 {

// UTF-8 of the text up to its terminator; null gives an empty string. A
// value from 0xFFFFFF80 to 0xFFFFFFFF (a byte of 0x80 or more widened with
// its sign extended) turns back into that byte, so a path widened byte by
// byte reaches the file system unchanged.
std::string WideToUtf8(const wchar_t* text);

}  // namespace win32
