#pragma once
// The debug console the game program opens for its messages. Standard output
// and error stay where they are; the title "DEBUG" is shown when standard
// output is a terminal.

namespace KUTL {

// Opens the console unless one is already open.
void OpenDebugConsole();
// Closes it when open; it can be opened again afterwards.
void CloseDebugConsole();
bool IsDebugConsoleOpen();

}  // namespace KUTL
