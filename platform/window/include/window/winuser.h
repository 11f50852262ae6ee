#pragma once
// Win32 window calls over SDL2. A window is an SDL window (or, with the
// headless backend, a record with a client size only); its messages are SDL
// events turned into WM_* calls of the class's window procedure by the pump
// (PeekMessageW / DispatchMessageW).
//
// Differences from Windows the callers can rely on:
// - AdjustWindowRectEx leaves the rectangle as it is: SDL sizes the client
//   area, so a "grown" size passed back to CreateWindowExW / SetWindowPos is
//   the client size itself.
// - Styles are recorded as given; WS_THICKFRAME makes the window resizable,
//   WS_POPUP at the desktop size makes it full screen, WS_MAXIMIZE maximises.
// - Windows are created hidden unless WS_VISIBLE is given; ShowWindow or
//   SetWindowPos with SWP_SHOWWINDOW shows them.

#include "window/virtualkeys.h"
#include "window/windowtypes.h"

void SetLastError(DWORD errorCode);
DWORD GetLastError();

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR cursorName);
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);

// Sends WM_GETMINMAXINFO and WM_CREATE to the class's procedure before it
// returns; a WM_CREATE result of -1 destroys the window and returns null.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY, then frees the window. FALSE for an unknown handle.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
// Returns the previous value; 0 with ERROR_INVALID_WINDOW_HANDLE for an unknown
// handle (a previous value of 0 leaves the last error at 0).
LONG SetWindowLongW(HWND window, int index, LONG value);
LONG GetWindowLongW(HWND window, int index);
#define SetWindowLong SetWindowLongW
#define GetWindowLong GetWindowLongW
HMENU GetMenu(HWND window);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL GetClientRect(HWND window, LPRECT rect);
// Top-left corner of the client area on the desktop, and its size.
BOOL GetWindowRect(HWND window, LPRECT rect);
// The window that has the keyboard focus, null when none of ours has it;
// while input is scripted, the scripted focus (win32/inputsink.h).
HWND GetFocus();
// The cursor in desktop coordinates, as the input sink holds it: SDL's
// global mouse state while an SDL window exists, else what the editor or
// the scripted source set.
BOOL GetCursorPos(POINT* point);
// Desktop coordinates to the window's client coordinates (minus the client
// area's top-left corner). FALSE for an unknown handle.
BOOL ScreenToClient(HWND window, POINT* point);
int GetSystemMetrics(int index);
// SDL's cursor visibility: returns 0 when the cursor is now shown, -1 hidden
// (a display counter is not kept).
int ShowCursor(BOOL show);

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Polls SDL, turns its events into queued messages and takes the oldest one.
// A posted quit comes out as WM_QUIT (wParam = the exit code) once the queue
// is empty.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
#define PeekMessage PeekMessageW
#define DispatchMessage DispatchMessageW

// The primary display: ENUM_CURRENT_SETTINGS for the desktop, or mode numbers
// 0, 1, ... in Windows order (smallest first, the reverse of SDL's list).
BOOL EnumDisplaySettingsW(LPCWSTR deviceName, DWORD modeNumber, DEVMODEW* mode);
