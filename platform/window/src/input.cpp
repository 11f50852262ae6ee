/*
 * Copies SDL's cursor position and focused window into the input sink and answers the cursor
 * calls. The message pump runs FeedCursorAndFocus at the end of each SDL poll; GetCursorPos then
 * reads the sink alone, so scripted input takes the place of the real mouse. ScreenToClient finds
 * the window's desktop origin by its surface kind and subtracts it.
 */
#include <SDL.h>

#include "win32/inputsink.h"
#include "window/x11input.h"
#include "windowrecord.h"

namespace Platform {

void FeedCursorAndFocus() {
    if (win32::InputSink::IsScripted() || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    HWND focus = nullptr;
    // Without an SDL window the sink stays untouched, so values fed by another back end are not
    // overwritten. With SDL windows but none focused, a null focus is written.
    bool haveSdlWindow = false;
    for (HWND window : GetProcedureWindows()) {
        SDL_Window* sdl = GetSdlWindow(window);
        if (sdl == nullptr) {
            continue;
        }
        haveSdlWindow = true;
        if (focus == nullptr && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_INPUT_FOCUS) != 0) {
            focus = window;
        }
    }
    if (!haveSdlWindow) {
        return;
    }
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    win32::InputSink::SetCursor(x, y);
    win32::InputSink::SetFocus(focus);
}

bool TakeInputFocus(HWND window) {
    SDL_Window* sdl = GetSdlWindow(window);
    if (sdl == nullptr) {
        return false;
    }
    if ((SDL_GetWindowFlags(sdl) & SDL_WINDOW_INPUT_FOCUS) != 0) {
        return true;
    }
    SDL_RaiseWindow(sdl);
    return SDL_SetWindowInputFocus(sdl) == 0;
}

}  // namespace Platform

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    win32::InputSink::GetCursor(&point->x, &point->y);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    Platform::WindowRecord* record = Platform::FindWindowRecord(window);
    if (record == nullptr || point == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The record's position serves headless windows; an SDL window is asked directly, since the
    // user may have dragged it. With the origin at 400,250 a desktop point of 500,300 becomes
    // 100,50. An external surface without a nativeWindow callback counts as starting at 0,0.
    int x = record->x;
    int y = record->y;
    if (record->kind == Platform::SurfaceKind::SdlWindow) {
        SDL_GetWindowPosition(record->sdl, &x, &y);
    } else if (record->kind == Platform::SurfaceKind::ExternalContext) {
        x = 0;
        y = 0;
        if (record->external.nativeWindow != nullptr) {
            Platform::GetX11WindowOrigin(record->external.nativeWindow(record->external.user), &x, &y);
        }
    }
    point->x -= x;
    point->y -= y;
    return TRUE;
}
