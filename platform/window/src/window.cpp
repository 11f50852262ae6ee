/*
 * Carries the Windows window calls on window records, each backed by an SDL window, by nothing
 * (headless) or by an external surface. A class must be registered first; CreateWindowExW copies
 * its procedure into a new record, and later calls look the record up by handle, change it and
 * mirror the change to SDL where there is a window. SendMessageW calls the procedure directly, so
 * creating and destroying a window run the caller's code midway, and a record pointer held across
 * such a call may be stale. Failures mostly leave a code for GetLastError.
 */
#include <cwctype>
#include <map>
#include <string>

#include <SDL.h>

#include "win32/inputsink.h"
#include "win32/widetext.h"
#include "windowrecord.h"

namespace {

// Each thread has its own code. Successful calls do not clear it, so it is meaningful only right
// after a call that reported failure.
thread_local DWORD t_lastError = 0;

// The windowClass name pointer refers to the name string beside it. Map nodes do not move, so it
// stays valid until the class is erased; a copied entry would still point into the old one.
struct ClassEntry {
    WNDCLASSEXW windowClass;
    std::wstring name;
};

// Makes class names case-insensitive: "Editor" and "EDITOR" share one key. A null name gives the
// empty key.
std::wstring ClassKey(LPCWSTR name) {
    std::wstring key;
    for (; name != nullptr && *name != 0; ++name) {
        key += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(*name)));
    }
    return key;
}

std::map<std::wstring, ClassEntry>& Classes() {
    static std::map<std::wstring, ClassEntry> classes;
    return classes;
}

// Windows lets a small integer stand in for a name pointer. This test has to come before the name
// is read, since such a value is no readable address.
bool ClassNameIsAtom(LPCWSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

// Applies the style bits SDL can show: the sizing frame, the caption and the
// maximised state.
void ApplyStyle(Platform::WindowRecord& record, DWORD previous) {
    if (record.kind != Platform::SurfaceKind::SdlWindow) {
        record.maximized = (record.style & WS_MAXIMIZE) != 0;
        return;
    }
    SDL_SetWindowResizable(record.sdl, (record.style & WS_THICKFRAME) != 0 ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowBordered(record.sdl, (record.style & WS_CAPTION) != 0 ? SDL_TRUE : SDL_FALSE);
    // SDL is called only when the bit changes. Writing a style whose maximize bit is the same
    // therefore does not maximize or restore the window again.
    bool wasMaximized = (previous & WS_MAXIMIZE) != 0;
    bool maximize = (record.style & WS_MAXIMIZE) != 0;
    if (maximize && !wasMaximized) {
        SDL_MaximizeWindow(record.sdl);
    } else if (!maximize && wasMaximized) {
        SDL_RestoreWindow(record.sdl);
    }
    record.maximized = maximize;
}

}  // namespace

void SetLastError(DWORD errorCode) { t_lastError = errorCode; }
DWORD GetLastError() { return t_lastError; }

// IDC_ARROW is an integer dressed as a pointer, so the pointer values are compared, not any text.
HCURSOR LoadCursorW(HINSTANCE, LPCWSTR cursorName) {
    // Only the system arrow exists; its handle is the resource id itself.
    if (cursorName == IDC_ARROW) {
        return const_cast<wchar_t*>(cursorName);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXW) ||
        windowClass->lpszClassName == nullptr || ClassNameIsAtom(windowClass->lpszClassName) ||
        windowClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring key = ClassKey(windowClass->lpszClassName);
    auto& classes = Classes();
    // A second registration fails and leaves the first intact, even if the names differ only in
    // case.
    if (classes.count(key) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // The entry is made inside the map first and the name pointer is then aimed at its own string,
    // replacing the caller's pointer, which may not outlive the call. The menu name is dropped for
    // the same reason.
    ClassEntry& entry = classes[key];
    entry.name = windowClass->lpszClassName;
    entry.windowClass = *windowClass;
    entry.windowClass.lpszClassName = entry.name.c_str();
    entry.windowClass.lpszMenuName = nullptr;
    // Atoms start where Windows' do, one per class.
    return static_cast<ATOM>(0xC000 + classes.size());
}

// Windows already made from the class keep working, because each record holds its own copy of the
// procedure pointer.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    if (className == nullptr || ClassNameIsAtom(className) || Classes().erase(ClassKey(className)) == 0) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    return TRUE;
}

// The owner window and the creation parameter are ignored, and WM_CREATE arrives with both
// parameters 0, so a procedure must not expect a CREATESTRUCT.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU menu, HINSTANCE instance, void*) {
    if (className == nullptr || ClassNameIsAtom(className)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    auto found = Classes().find(ClassKey(className));
    if (found == Classes().end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // A size must be given outright: CW_USEDEFAULT is negative and fails here too.
    if (width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto record = std::make_unique<Platform::WindowRecord>();
    record->procedure = found->second.windowClass.lpfnWndProc;
    record->instance = instance;
    record->menu = menu;
    record->style = style;
    record->exStyle = exStyle;
    record->x = x;
    record->y = y;
    record->width = width;
    record->height = height;
    record->visible = (style & WS_VISIBLE) != 0;
    record->maximized = (style & WS_MAXIMIZE) != 0;

    // Decided before EnsureVideo, so a headless window needs no display.
    if (Platform::GetWindowBackend() == Platform::WindowBackend::Headless) {
        record->kind = Platform::SurfaceKind::Headless;
    } else {
        if (!Platform::EnsureVideo()) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        Uint32 flags = SDL_WINDOW_OPENGL;
        flags |= record->visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
        if ((style & WS_THICKFRAME) != 0) {
            flags |= SDL_WINDOW_RESIZABLE;
        }
        // WS_CAPTION covers two bits, and either one counts as a caption here. WS_POPUP removes
        // the border whatever the caption bits say.
        if ((style & WS_POPUP) != 0 || (style & WS_CAPTION) == 0) {
            flags |= SDL_WINDOW_BORDERLESS;
        }
        if (record->maximized) {
            flags |= SDL_WINDOW_MAXIMIZED;
        }
        std::string title = win32::WideToUtf8(windowName);
        record->sdl = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
        // The record is not yet listed and the sink not yet attached, so returning here frees the
        // record and leaves nothing to undo.
        if (record->sdl == nullptr) {
            fprintf(stderr, "SDL window could not be made: %s\n", SDL_GetError());
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        record->sdlId = SDL_GetWindowID(record->sdl);
        record->kind = Platform::SurfaceKind::SdlWindow;
        win32::InputSink::Attach();  // the pump feeds the sink while the window lives
    }
    // The record must be listed before the messages below, since SendMessageW finds the procedure
    // through the handle. The local pointer is empty after the move, so the code from here on uses
    // the handle.
    HWND handle = Platform::AddWindowRecord(std::move(record));

    // The procedure may fill in a minimum size. It is applied only when both dimensions are
    // positive; left at zero, the window has no minimum. The maximum is offered to the procedure
    // but not read back.
    MINMAXINFO limits = {};
    limits.ptMaxTrackSize.x = GetSystemMetrics(SM_CXMAXTRACK);
    limits.ptMaxTrackSize.y = GetSystemMetrics(SM_CYMAXTRACK);
    SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    if (SDL_Window* sdl = Platform::GetSdlWindow(handle)) {
        if (limits.ptMinTrackSize.x > 0 && limits.ptMinTrackSize.y > 0) {
            SDL_SetWindowMinimumSize(sdl, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y);
        }
    }
    // A procedure refuses the window by returning -1. It then still receives WM_DESTROY, and the
    // error is set after DestroyWindow so that the cleanup cannot replace it.
    if (SendMessageW(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return handle;
}

BOOL DestroyWindow(HWND window) {
    Platform::WindowRecord* record = Platform::FindWindowRecord(window);
    // An external surface belongs to its toolkit: only the record goes, with no WM_DESTROY and no
    // SDL call.
    if (record == nullptr || record->kind == Platform::SurfaceKind::ExternalContext) {
        if (record != nullptr) {
            Platform::RemoveWindowRecord(window);
            return TRUE;
        }
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    SendMessageW(window, WM_DESTROY, 0, 0);
    // Looked up again because the procedure may have destroyed the window during WM_DESTROY, which
    // would leave the earlier pointer dangling.
    record = Platform::FindWindowRecord(window);
    if (record == nullptr) {
        return TRUE;  // destroyed again from inside WM_DESTROY
    }
    // Detach pairs with the Attach made when the SDL window was created; headless windows do
    // neither.
    if (record->sdl != nullptr) {
        SDL_DestroyWindow(record->sdl);
        win32::InputSink::Detach();
    }
    // Otherwise the sink would go on reporting a handle that no longer exists.
    if (win32::InputSink::GetFocus() == window) {
        win32::InputSink::SetFocus(nullptr);
    }
    Platform::DropQueuedMessages(window);
    Platform::RemoveWindowRecord(window);
    return TRUE;
}

BOOL IsWindow(HWND window) { return Platform::FindWindowRecord(window) != nullptr ? TRUE : FALSE; }

// Leaves the rectangle as it is: SDL window sizes already mean the client area, so a wanted client
// size can be passed to CreateWindowExW directly.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
    Platform::WindowRecord* record = Platform::FindWindowRecord(window);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The old value is returned, and 0 may be either a real old value or a failure. A caller that
    // must tell them apart clears the last error beforehand.
    DWORD previous;
    if (index == GWL_STYLE) {
        previous = record->style;
        record->style = static_cast<DWORD>(value);
        ApplyStyle(*record, previous);
    } else if (index == GWL_EXSTYLE) {
        // The extended style is only stored; nothing is applied to the window.
        previous = record->exStyle;
        record->exStyle = static_cast<DWORD>(value);
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return static_cast<LONG>(previous);
}

LONG GetWindowLongW(HWND window, int index) {
    Platform::WindowRecord* record = Platform::FindWindowRecord(window);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // For an SDL window the visible, maximized and minimized bits come from its live flags,
    // because the user can change them without any call here. The other bits come from the stored
    // style.
    DWORD style = record->style;
    if (record->kind == Platform::SurfaceKind::SdlWindow) {
        Uint32 flags = SDL_GetWindowFlags(record->sdl);
        style = (style & ~static_cast<DWORD>(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE)) |
                ((flags & SDL_WINDOW_SHOWN) != 0 ? WS_VISIBLE : 0) |
                ((flags & SDL_WINDOW_MAXIMIZED) != 0 ? WS_MAXIMIZE : 0) |
                ((flags & SDL_WINDOW_MINIMIZED) != 0 ? WS_MINIMIZE : 0);
    } else if (record->visible) {
        style |= WS_VISIBLE;
    }
    // EnableWindow keeps its state outside the style, so the bit is added on reading.
    if (!record->enabled) {
        style |= WS_DISABLED;
    }
    if (index == GWL_STYLE) {
        return static_cast<LONG>(style);
    }
    if (index == GWL_EXSTYLE) {
        return static_cast<LONG>(record->exStyle);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

HMENU GetMenu(HWND window) {
    Platform::WindowRecord* record = Platform::FindWindowRecord(window);
    return record != nullptr ? record->menu : nullptr;
}

// The stacking order argument is ignored. A size that is not positive is skipped without failing
// the call, and showing wins when both the show and hide flags are set.
BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
    Platform::WindowRecord* record = Platform::FindWindowRecord(window);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if ((flags & SWP_NOMOVE) == 0) {
        record->x = x;
        record->y = y;
        if (record->sdl != nullptr) {
            SDL_SetWindowPosition(record->sdl, x, y);
        }
    }
    if ((flags & SWP_NOSIZE) == 0 && width > 0 && height > 0) {
        record->width = width;
        record->height = height;
        if (record->sdl != nullptr) {
            SDL_SetWindowSize(record->sdl, width, height);
        }
    }
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(window, SW_SHOW);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(window, SW_HIDE);
    }
    return TRUE;
}

// Returns whether the window was visible before the call, not whether the call succeeded. For an
// SDL window that answer comes from its flags, which must be read before it is shown or hidden.
BOOL ShowWindow(HWND window, int command) {
    Platform::WindowRecord* record = Platform::FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    BOOL wasVisible = record->visible ? TRUE : FALSE;
    record->visible = command != SW_HIDE;
    if (record->sdl != nullptr) {
        wasVisible = (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_SHOWN) != 0 ? TRUE : FALSE;
        if (command == SW_HIDE) {
            SDL_HideWindow(record->sdl);
        } else {
            SDL_ShowWindow(record->sdl);
            if (command == SW_SHOWMAXIMIZED) {
                SDL_MaximizeWindow(record->sdl);
            } else if (command == SW_RESTORE) {
                SDL_RestoreWindow(record->sdl);
            }
        }
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND window) { return Platform::FindWindowRecord(window) != nullptr ? TRUE : FALSE; }

// Returns nonzero when the window was disabled before, as Windows does, so 0 is also the normal
// answer for an enabled window.
BOOL EnableWindow(HWND window, BOOL enable) {
    Platform::WindowRecord* record = Platform::FindWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    BOOL wasDisabled = record->enabled ? FALSE : TRUE;
    record->enabled = enable != FALSE;
    return wasDisabled;
}

// The origin is always 0,0, so right and bottom equal the width and height. SDL and external
// surfaces are asked for their current size; a headless window uses the one last set on its
// record.
BOOL GetClientRect(HWND window, LPRECT rect) {
    Platform::WindowRecord* record = Platform::FindWindowRecord(window);
    if (record == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    int width = record->width;
    int height = record->height;
    if (record->kind == Platform::SurfaceKind::SdlWindow) {
        SDL_GetWindowSize(record->sdl, &width, &height);
    } else if (record->kind == Platform::SurfaceKind::ExternalContext) {
        record->external.getSize(record->external.user, &width, &height);
    }
    rect->left = 0;
    rect->top = 0;
    rect->right = width;
    rect->bottom = height;
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    Platform::WindowPlacement placement;
    if (rect == nullptr || !Platform::GetWindowPlacement(window, &placement)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Right and bottom lie just past the window: placed at 100,50 with size 800 by 600 it gives
    // 900,650.
    rect->left = placement.x;
    rect->top = placement.y;
    rect->right = placement.x + placement.width;
    rect->bottom = placement.y + placement.height;
    return TRUE;
}

// Asks in order: the sink while input is scripted, then SDL's keyboard focus, then the first
// headless window. An SDL focus on a window without a record falls through to the last step.
HWND GetFocus() {
    if (win32::InputSink::IsScripted()) {
        return win32::InputSink::GetFocus();
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (SDL_Window* focused = SDL_GetKeyboardFocus()) {
            if (Platform::WindowRecord* record = Platform::FindWindowRecordBySdlId(SDL_GetWindowID(focused))) {
                return record;
            }
        }
    }
    // A headless window stands for a window that always has the focus.
    for (HWND window : Platform::GetProcedureWindows()) {
        if (Platform::GetSurfaceKind(window) == Platform::SurfaceKind::Headless) {
            return window;
        }
    }
    return nullptr;
}

// Screen sizes describe the first display and are 0 until video is running; the tracking limits
// need no display.
int GetSystemMetrics(int index) {
    SDL_Rect bounds = {0, 0, 0, 0};
    bool haveDisplay = SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDisplayBounds(0, &bounds) == 0;
    switch (index) {
    case SM_CXSCREEN:
        return haveDisplay ? bounds.w : 0;
    case SM_CYSCREEN:
        return haveDisplay ? bounds.h : 0;
    case SM_CXMAXTRACK:
    case SM_CYMAXTRACK:
        // No window manager limit applies: a size no display reaches.
        return 16384;
    default:
        return 0;
    }
}

namespace {
// Kept apart from SDL, so IsCursorShown also answers when no video is running.
bool g_cursorShown = true;
}  // namespace

bool Platform::IsCursorShown() { return g_cursorShown; }

int ShowCursor(BOOL show) {
    g_cursorShown = show != FALSE;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    // Windows keeps a counter here; this is a plain switch reporting 0 for shown and -1 for
    // hidden. Two hides are undone by one show, and a caller looping until the sign changes stops
    // after one call.
    return show ? 0 : -1;
}

// Closing a window by default destroys it but posts no quit; ending the message loop is left to
// the window's procedure.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) {
        DestroyWindow(window);
    }
    return 0;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Platform::WindowRecord* record = Platform::FindWindowRecord(window);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (record->procedure == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Runs at once, bypassing the queue. The procedure may destroy the window, so the record is
    // not touched after this call.
    return record->procedure(window, message, wParam, lParam);
}
