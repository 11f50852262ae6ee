/*
 * Opens and closes one console titled DEBUG; the flag makes a repeated call do nothing and keeps a
 * console not opened here from being freed.
 */
#include "debugconsole.h"

#include "win32/console.h"

namespace KUTL {
namespace {
bool g_consoleOpen = false;
}

void OpenDebugConsole() {
    if (g_consoleOpen || !AllocConsole()) return;
    SetConsoleTitleW(L"DEBUG");
    g_consoleOpen = true;
}

void CloseDebugConsole() {
    if (!g_consoleOpen) return;
    FreeConsole();
    g_consoleOpen = false;
}

bool IsDebugConsoleOpen() { return g_consoleOpen; }

}  // namespace KUTL
