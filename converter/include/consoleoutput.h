#pragma once
// The converter's console: coloured messages (colours only on a terminal),
// the status line "Waiting for file..." that the next message overwrites, and
// the key waits.

#include <string>

#include "win32/types.h"

enum ConsoleColour : WORD {
    kGrey = 8,
    kWhite = 7,
    kBrightGreen = 10,
    kBrightRed = 12,
    kYellow = 14,
};

class ConsoleOutput {
public:
    ConsoleOutput();

    // Writes the text in the colour, then returns to white.
    void Print(const std::string& text, WORD colour = kWhite);
    void PrintSuccess() { Print("SUCCESS!\n", kBrightGreen); }
    void PrintFailed() { Print("FAILED!\n", kBrightRed); }

    // Two spaces per indent level, then the message and a line break in bright
    // red (nothing for an empty message); with wait, "\nPress any key to
    // quit...\n" in white and a key wait.
    void PrintError(const std::string& message, int indent, bool wait);

    // Prints the status line and remembers that it is the last output.
    void PrintStatusLine(const std::string& text);
    // When the status line is the last output, blanks it and moves the cursor
    // back to the blank line before it.
    void ClearStatusLine();
    bool HasStatusLine() const { return m_statusLine; }

    // An unbuffered single-key read; returns at once without standard input.
    void WaitForKey();

    // Text written by others (standard error on the same terminal) takes it too.
    void SetColour(WORD colour);

private:

    HANDLE m_output;
    bool m_statusLine = false;
};
