/*
 * Encodes a zero-terminated wide string as UTF-8, one element at a time; a null pointer gives an
 * empty string.
 */
#include "win32/widetext.h"

#include <cstdint>

namespace win32 {

std::string WideToUtf8(const wchar_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        const uint32_t c = static_cast<uint32_t>(*text);
        // 0xFFFFFFE9 is the char 0xE9 sign-extended, and its byte E9 goes out unchanged. The test
        // comes first because the last branch would otherwise take such values as four-byte
        // characters.
        if (c >= 0xFFFFFF80u) {
            out += static_cast<char>(c & 0xFF);  // a byte widened with its sign extended
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace win32
