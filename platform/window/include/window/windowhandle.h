#pragma once
// What a window handle (HWND) stands for, beyond the Win32 calls.
//
// A handle names one of three surfaces, and the graphics layer asks for its kind:
// - SdlWindow: a window made by CreateWindowExW over SDL2 (the game). It is
//   created with SDL_WINDOW_OPENGL, so a GL context can be made on it.
// - ExternalContext: a GL context owned by a toolkit (the editor's canvas),
//   registered with CreateExternalContextHandle. The layer never creates or
//   destroys that context; it calls the toolkit's functions to make it
//   current, to swap and to read its size.
// - Headless: a record with a client size only. The headless backend makes
//   every CreateWindowExW window of this kind (tests of the window procedure),
//   and the graphics layer renders on such a handle through EGL surfaceless.

#include <vector>

#include "window/windowtypes.h"

struct SDL_Window;

namespace Platform {

enum class SurfaceKind { Invalid, SdlWindow, ExternalContext, Headless };

struct ExternalContext {
    void* user = nullptr;
    void (*makeCurrent)(void* user) = nullptr;   // required
    void (*swapBuffers)(void* user) = nullptr;   // optional: shows the frame
    void (*getSize)(void* user, int* width, int* height) = nullptr;  // required
    void* (*getProcAddress)(const char* name) = nullptr;             // required
    unsigned int framebuffer = 0;  // the GL frame buffer the toolkit shows (0: the default one)
    // optional: the X11 window showing it (0: none yet); places the cursor
    unsigned long (*nativeWindow)(void* user) = nullptr;
};

SurfaceKind GetSurfaceKind(HWND window);
// The SDL window behind a SdlWindow handle, null for other kinds.
SDL_Window* GetSdlWindow(HWND window);
// The toolkit's functions behind an ExternalContext handle, null otherwise.
const ExternalContext* GetExternalContext(HWND window);

// A handle for a toolkit's GL context; free it with DestroyWindow. It has no
// window procedure and receives no messages.
HWND CreateExternalContextHandle(const ExternalContext& context);
// A headless handle with the given client size, outside any window class.
HWND CreateHeadlessHandle(int width, int height);

// Where CreateWindowExW makes windows: SDL (the default) or headless records.
enum class WindowBackend { Sdl, Headless };
void SetWindowBackend(WindowBackend backend);
WindowBackend GetWindowBackend();

// Test seams of a headless handle: changes the size GetClientRect reports
// (no message is sent), and reads the position and visibility last set.
void SetHeadlessClientSize(HWND window, int width, int height);
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool visible = false;
    bool maximized = false;
    bool fullscreen = false;
    int minWidth = 0;  // the minimum size an SDL window was given
    int minHeight = 0;
};
bool GetWindowPlacement(HWND window, WindowPlacement* placement);

// True once PostQuitMessage has been called and until PeekMessageW hands out
// the WM_QUIT; ClearQuitMessage forgets a posted quit.
bool IsQuitPosted();
void ClearQuitMessage();

// Display modes for EnumDisplaySettingsW instead of SDL's: the desktop and
// the list in Windows order. Cleared with UseSystemDisplayModes.
struct DisplayModeRecord {
    DWORD width = 0;
    DWORD height = 0;
    DWORD bitsPerPixel = 0;
    DWORD frequency = 0;
};
void SetDisplayModes(const DisplayModeRecord& desktop, const std::vector<DisplayModeRecord>& modes);
void UseSystemDisplayModes();

// Windows virtual-key code of an SDL key (0 when it has none): letters and
// digits by the key's character, SDL's key code (-1: the code the current
// layout gives the scancode), every other key by its physical scancode.
int VirtualKeyFromScancode(int scancode, int keycode = -1);

// Gives an SDL window the input focus when it lacks it (no window manager
// does so under a bare X server). False for other handles or when SDL
// refuses.
bool TakeInputFocus(HWND window);

// Whether the last ShowCursor call showed the cursor (true before any).
bool IsCursorShown();

// SDL's video subsystem, started on first use by the window calls. Returns
// false (with SDL's error on standard error) when it cannot start.
bool EnsureVideo();

}  // namespace Platform
