/*
 * Maps console colour and cursor calls onto ANSI escape sequences written to stdout or stderr. The
 * real cursor position is never asked for: GetConsoleScreenBufferInfo reports a fixed row, and
 * SetConsoleCursorPosition turns the distance from that row into a relative move. Callers should
 * thus take a fresh report before positioning, and not reuse one after the cursor has moved.
 */
#include "win32/consoletext.h"

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The row GetConsoleScreenBufferInfo reports; moves are relative to it.
constexpr SHORT kReportedRow = 1000;

// Adding one keeps standard input, descriptor 0, from becoming a null handle.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd + 1)); }

// The stdio stream of a terminal handle, null when the handle is none of the
// standard ones or not a terminal.
FILE* TerminalStream(HANDLE console) {
    if (console == HandleOf(STDOUT_FILENO) && isatty(STDOUT_FILENO)) return stdout;
    if (console == HandleOf(STDERR_FILENO) && isatty(STDERR_FILENO)) return stderr;
    return nullptr;
}

}  // namespace

HANDLE GetStdHandle(DWORD stdHandle) {
    switch (stdHandle) {
        case STD_INPUT_HANDLE: return HandleOf(STDIN_FILENO);
        case STD_OUTPUT_HANDLE: return HandleOf(STDOUT_FILENO);
        case STD_ERROR_HANDLE: return HandleOf(STDERR_FILENO);
        default: return INVALID_HANDLE_VALUE;
    }
}

BOOL SetConsoleTextAttribute(HANDLE console, WORD attributes) {
    FILE* stream = TerminalStream(console);
    if (!stream) return FALSE;
    // ANSI numbers its colours with red as 1, green as 2 and blue as 4. Red and green with
    // intensity give 3, sent as code 93; without intensity, 33.
    const int colour = ((attributes & FOREGROUND_RED) ? 1 : 0) | ((attributes & FOREGROUND_GREEN) ? 2 : 0) |
                       ((attributes & FOREGROUND_BLUE) ? 4 : 0);
    // Plain white is what wAttributes reports as current, so restoring it resets to the terminal's
    // own colours instead of forcing white.
    if (colour == 7 && !(attributes & FOREGROUND_INTENSITY)) {
        std::fputs("\x1b[0m", stream);
    } else {
        std::fprintf(stream, "\x1b[0;%dm", ((attributes & FOREGROUND_INTENSITY) ? 90 : 30) + colour);
    }
    return TRUE;
}

BOOL GetConsoleScreenBufferInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info) {
    FILE* stream = TerminalStream(console);
    if (!stream || !info) return FALSE;
    winsize size{};
    // Falls back to 80 by 25 when the terminal does not tell its size.
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        size.ws_col = 80;
        size.ws_row = 25;
    }
    *info = CONSOLE_SCREEN_BUFFER_INFO{};
    // With 25 rows the buffer is 1025 high and the window spans rows 1000 to 1024, the cursor on
    // its top row.
    info->dwSize = {static_cast<SHORT>(size.ws_col), static_cast<SHORT>(kReportedRow + size.ws_row)};
    info->dwCursorPosition = {0, kReportedRow};
    info->wAttributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    info->srWindow = {0, kReportedRow, static_cast<SHORT>(size.ws_col - 1),
                      static_cast<SHORT>(kReportedRow + size.ws_row - 1)};
    info->dwMaximumWindowSize = {static_cast<SHORT>(size.ws_col), static_cast<SHORT>(size.ws_row)};
    return TRUE;
}

BOOL SetConsoleCursorPosition(HANDLE console, COORD position) {
    FILE* stream = TerminalStream(console);
    if (!stream || position.X < 0 || position.Y < 0) return FALSE;
    // Returning to column 0 first makes the later move right by X land on an absolute column.
    std::fputc('\r', stream);
    // Y 997 moves up 3 rows, Y 1002 down 2. Zero distances are skipped because terminals read a
    // count of 0 as 1.
    const int rows = kReportedRow - position.Y;
    if (rows > 0) std::fprintf(stream, "\x1b[%dA", rows);
    if (rows < 0) std::fprintf(stream, "\x1b[%dB", -rows);
    if (position.X > 0) std::fprintf(stream, "\x1b[%dC", position.X);
    return TRUE;
}
