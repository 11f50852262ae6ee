/*
 * Imitates a console with a single process-wide flag: allocating succeeds only while it is clear,
 * freeing only while it is set. The title can be set only in between, and reaches the terminal as
 * an escape sequence.
 */
#include "win32/console.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "win32/widetext.h"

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
    // With output redirected the sequence would end up in the file or pipe, so the title is
    // dropped and success reported.
    if (!isatty(STDOUT_FILENO)) return TRUE;
    // UTF-8, control characters dropped so the title cannot end the sequence.
    std::wstring kept;
    for (const wchar_t* at = title; *at; ++at) {
        uint32_t c = static_cast<uint32_t>(*at);
        // The upper limit also drops sign-extended bytes, which WideToUtf8 would turn back into
        // raw ones.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) continue;
        kept += *at;
    }
    const std::string text = win32::WideToUtf8(kept.c_str());
    // Pushes buffered text out first, since write bypasses stdio and would overtake it.
    std::fflush(stdout);
    std::string sequence = "\033]0;" + text + "\007";
    return write(STDOUT_FILENO, sequence.data(), sequence.size()) == static_cast<ssize_t>(sequence.size()) ? TRUE : FALSE;
}
