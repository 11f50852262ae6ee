#pragma once
// The game's one top-level window (class "Tamsel", title "Vey"), created by
// the start-up road and handed to the graphics device. Its window procedure
// tracks the client size, the maximised state and the focus, keeps the
// window at least 320 x 240 and turns Alt+F4 into the quit message.

#include "kelvosignal.h"
#include "window/winuser.h"

namespace KelvoGFX {

class KelvoWindow {
public:
    // Stores the application instance once; a repeated call with the same one
    // warns on standard output, another one is refused on standard error.
    static void SetApplicationInstance(HINSTANCE instance);

    // Makes the window and the singleton; false when one exists already. Also
    // true when the window could not be made: check GetHandle().
    static bool Create(bool fullscreen, int width, int height);
    static KelvoWindow* Get();

    // Captioned, fixed-size style (maximised while the window is) for a
    // client area of width x height, shown at 0, 0. False when the style
    // cannot be set.
    bool SetWindowStyle(int width, int height);

    // Destroys the window and empties the singleton.
    virtual ~KelvoWindow();

    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND GetHandle() const { return m_handle; }
    bool IsFullscreen() const { return m_fullscreen; }
    bool HasSizeChanged() const { return m_sizeChanged; }
    int GetClientWidth() const { return m_clientWidth; }
    int GetClientHeight() const { return m_clientHeight; }
    bool HasFocus() const { return m_hasFocus; }
    bool IsMaximised() const { return m_maximised; }

    KUTL::Signal<> OnFocusGained;
    KUTL::Signal<> OnFocusLost;

private:
    KelvoWindow(bool fullscreen, int width, int height);
    KelvoWindow(const KelvoWindow&) = delete;
    KelvoWindow& operator=(const KelvoWindow&) = delete;

    // Reads the client rectangle; a new size is stored and marks the change.
    void TrackClientSize(HWND window);

    static HINSTANCE s_instance;
    static KelvoWindow* s_window;

    HWND m_handle = nullptr;
    WNDCLASSEXW m_windowClass = {};
    bool m_fullscreen;
    bool m_sizeChanged = false;
    int m_clientWidth;
    int m_clientHeight;
    bool m_hasFocus = true;
    bool m_maximised = false;
};

}  // namespace KelvoGFX
