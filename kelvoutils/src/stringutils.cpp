#include "stringutils.h"

#include <cstdint>
#include <cstring>

namespace KUTL {

void ToLower(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
}

namespace {

// Bytes from the current position to the end, or -1 when the file cannot seek.
long BytesLeft(std::FILE* file) {
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end < here ? -1 : end - here;
}

}  // namespace

bool ReadString(std::string& text, std::FILE* file) {
    if (!file) return false;
    unsigned char prefix[4];
    if (std::fread(prefix, 4, 1, file) != 1) return false;
    const int32_t length = static_cast<int32_t>(static_cast<uint32_t>(prefix[0]) | static_cast<uint32_t>(prefix[1]) << 8 |
                                                static_cast<uint32_t>(prefix[2]) << 16 | static_cast<uint32_t>(prefix[3]) << 24);
    if (length < 0) return false;
    const long left = BytesLeft(file);
    if (left >= 0 && length > left) return false;

    // Read in pieces so a stream that cannot seek never makes us allocate more
    // than it actually delivers.
    std::string bytes;
    char buffer[4096];
    size_t remaining = static_cast<size_t>(length);
    while (remaining > 0) {
        size_t piece = remaining < sizeof buffer ? remaining : sizeof buffer;
        if (std::fread(buffer, 1, piece, file) != piece) return false;
        bytes.append(buffer, piece);
        remaining -= piece;
    }
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.erase(nul);
    text = std::move(bytes);
    return true;
}

}  // namespace KUTL
