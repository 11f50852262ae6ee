#pragma once
// Console output handle, text colours and cursor position. On a terminal the
// colours become ANSI sequences and the cursor moves relatively; when standard
// output is not a terminal the calls fail and write nothing, so redirected
// output stays plain text. The console wraps as a terminal does: text that
// fills a row to its last column leaves the cursor on that row.

#include "win32/types.h"

typedef int16_t SHORT;

#define STD_INPUT_HANDLE (static_cast<DWORD>(-10))
#define STD_OUTPUT_HANDLE (static_cast<DWORD>(-11))
#define STD_ERROR_HANDLE (static_cast<DWORD>(-12))

#define FOREGROUND_BLUE 0x0001
#define FOREGROUND_GREEN 0x0002
#define FOREGROUND_RED 0x0004
#define FOREGROUND_INTENSITY 0x0008

typedef struct _COORD {
    SHORT X;
    SHORT Y;
} COORD;

typedef struct _SMALL_RECT {
    SHORT Left;
    SHORT Top;
    SHORT Right;
    SHORT Bottom;
} SMALL_RECT;

typedef struct _CONSOLE_SCREEN_BUFFER_INFO {
    COORD dwSize;
    COORD dwCursorPosition;
    WORD wAttributes;
    SMALL_RECT srWindow;
    COORD dwMaximumWindowSize;
} CONSOLE_SCREEN_BUFFER_INFO;

// A handle standing for standard input, output or error (never closed).
HANDLE GetStdHandle(DWORD stdHandle);

// Sets the colour of the text written after it. FALSE when the handle is not
// a terminal.
BOOL SetConsoleTextAttribute(HANDLE console, WORD attributes);

// The terminal's size and a cursor position that SetConsoleCursorPosition
// moves relative to (the terminal's absolute row is not known). FALSE when the
// handle is not a terminal.
BOOL GetConsoleScreenBufferInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info);

// Moves the cursor to the column and, relative to the row the last
// GetConsoleScreenBufferInfo reported, to the row given.
BOOL SetConsoleCursorPosition(HANDLE console, COORD position);
