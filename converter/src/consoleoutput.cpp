#include "consoleoutput.h"

#include <cstdio>

#include "win32/consoletext.h"
#include "win32/keyboard.h"

namespace {

constexpr int kBlankWidth = 80;

}  // namespace

ConsoleOutput::ConsoleOutput() : m_output(GetStdHandle(STD_OUTPUT_HANDLE)) {}

void ConsoleOutput::SetColour(WORD colour) { SetConsoleTextAttribute(m_output, colour); }

void ConsoleOutput::Print(const std::string& text, WORD colour) {
    if (colour != kWhite) SetColour(colour);
    std::fputs(text.c_str(), stdout);
    if (colour != kWhite) SetColour(kWhite);
    std::fflush(stdout);
}

void ConsoleOutput::PrintError(const std::string& message, int indent, bool wait) {
    if (!message.empty()) {
        Print(std::string(static_cast<size_t>(indent > 0 ? indent : 0) * 2, ' '));
        Print(message + "\n", kBrightRed);
    }
    if (wait) {
        Print("\nPress any key to quit...\n");
        WaitForKey();
    }
}

void ConsoleOutput::PrintStatusLine(const std::string& text) {
    Print(text);
    m_statusLine = true;
}

void ConsoleOutput::ClearStatusLine() {
    if (!m_statusLine) return;
    Print("\r" + std::string(kBlankWidth, ' ') + "\r");
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(m_output, &info) && info.dwSize.X > 0) {
        // Back to the blank line printed before the prompt: one row, plus the
        // rows the blanks wrapped onto. The console keeps the cursor on a row
        // that the text filled exactly (as terminals do), so 80 blanks wrap
        // only on a console narrower than 80 columns.
        const int wrapped = (kBlankWidth - 1) / info.dwSize.X;
        SetConsoleCursorPosition(m_output, COORD{0, static_cast<SHORT>(info.dwCursorPosition.Y - wrapped - 1)});
        std::fflush(stdout);
    }
    m_statusLine = false;
}

void ConsoleOutput::WaitForKey() {
    std::fflush(stdout);
    _getch();
}
