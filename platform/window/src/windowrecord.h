#pragma once
// The window layer's record behind each handle, and the shared registry.

#include <cstdint>
#include <memory>
#include <string>

#include "window/windowhandle.h"
#include "window/winuser.h"

namespace Platform {

struct WindowRecord {
    SurfaceKind kind = SurfaceKind::Invalid;
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool visible = false;
    bool maximized = false;
    bool fullscreen = false;
    bool enabled = true;
    ExternalContext external;
};

// The record of a live handle, null for anything else.
WindowRecord* FindWindowRecord(HWND window);
WindowRecord* FindWindowRecordBySdlId(uint32_t id);
HWND AddWindowRecord(std::unique_ptr<WindowRecord> record);
void RemoveWindowRecord(HWND window);
// Every live handle with a window procedure, in creation order.
std::vector<HWND> GetProcedureWindows();

// Drops queued messages of a window that is going away.
void DropQueuedMessages(HWND window);

// After each poll of SDL: the cursor from SDL's global mouse state and the
// focus from the windows' input-focus flags go to the input sink (not while
// input is scripted, nor without an SDL window).
void FeedCursorAndFocus();

}  // namespace Platform
