#pragma once

#include <cstdio>
#include <string>

namespace KUTL {

// Lower-cases 'A' to 'Z' in place; every other byte stays as it is.
void ToLower(std::string& text);

// Reads a 32-bit little-endian signed length, then that many bytes; the string
// becomes those bytes up to the first NUL. False, with the string unchanged,
// when the length cannot be read, is negative, or exceeds what the file holds.
bool ReadString(std::string& text, std::FILE* file);

}  // namespace KUTL
