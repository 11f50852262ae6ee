#include "win32/console.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {
std::atomic<bool> g_allocated{false};
}

BOOL AllocConsole() {
    bool expected = false;
    return g_allocated.compare_exchange_strong(expected, true) ? TRUE : FALSE;
}

BOOL FreeConsole() {
    bool expected = true;
    return g_allocated.compare_exchange_strong(expected, false) ? TRUE : FALSE;
}

BOOL SetConsoleTitleW(LPCWSTR title) {
    if (!title || !g_allocated) return FALSE;
    if (!isatty(STDOUT_FILENO)) return TRUE;
    // UTF-8, control characters dropped so the title cannot end the sequence.
    std::string text;
    for (const wchar_t* at = title; *at; ++at) {
        uint32_t c = static_cast<uint32_t>(*at);
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) continue;
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    std::fflush(stdout);
    std::string sequence = "\033]0;" + text + "\007";
    return write(STDOUT_FILENO, sequence.data(), sequence.size()) == static_cast<ssize_t>(sequence.size()) ? TRUE : FALSE;
}
