/*
 * Registers the window class, creates the program's one window and handles its messages.
 * SetApplicationInstance has to come before Create, because the constructor registers the class
 * with that instance. WindowProc is static and reaches the object through s_window, which Create
 * sets only after the constructor returns, so messages sent during creation find no object. From
 * then on the messages keep the client size, maximised and focus state up to date.
 */
#include "window/kelvowindow.h"

#include <cstdio>

namespace KelvoGFX {

namespace {

const wchar_t kClassName[] = L"Tamsel";
const wchar_t kTitle[] = L"Vey";
constexpr DWORD kFullscreenStyle = 0x80000008;  // WS_POPUP and bit 0x8
constexpr DWORD kWindowedExStyle = WS_EX_ACCEPTFILES | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
// Has no WS_THICKFRAME, unlike the WS_OVERLAPPEDWINDOW style used at creation, so a window given
// this style has no border to resize it by.
constexpr DWORD kFixedStyle = WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr int kSystemColourBrush = 5;

}  // namespace

HINSTANCE KelvoWindow::s_instance = nullptr;
KelvoWindow* KelvoWindow::s_window = nullptr;

namespace {

// Set while this program's registration of the class stands.
bool g_classRegistered = false;

}  // namespace

// The first instance set is kept. Repeating it prints a warning, and a different one prints an
// error and changes nothing.
void KelvoWindow::SetApplicationInstance(HINSTANCE instance) {
    if (s_instance == nullptr) {
        s_instance = instance;
    } else if (s_instance == instance) {
        std::printf("Warning: Redundant call to SetApplicationInstance!\n");
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "Error: SetApplicationInstance called with invalid hInst!");
    }
}

// True means that the object was made, not that Windows created the window: the constructor
// reports such failures by printing them. While a window object exists, further calls return
// false.
bool KelvoWindow::Create(bool fullscreen, int width, int height) {
    if (s_window != nullptr) {
        return false;
    }
    s_window = new KelvoWindow(fullscreen, width, height);
    return true;
}

KelvoWindow* KelvoWindow::Get() { return s_window; }

KelvoWindow::KelvoWindow(bool fullscreen, int width, int height)
    : m_fullscreen(fullscreen), m_clientWidth(width), m_clientHeight(height) {
    m_windowClass.cbSize = sizeof(WNDCLASSEXW);
    m_windowClass.style = CS_HREDRAW | CS_VREDRAW;
    m_windowClass.lpfnWndProc = &KelvoWindow::WindowProc;
    m_windowClass.hInstance = s_instance;
    m_windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // With no brush, Windows does not paint the background of a fullscreen window.
    m_windowClass.hbrBackground =
        fullscreen ? nullptr : reinterpret_cast<HBRUSH>(static_cast<intptr_t>(kSystemColourBrush));
    m_windowClass.lpszClassName = kClassName;

    SetLastError(0);
    if (RegisterClassExW(&m_windowClass) == 0) {
        std::fprintf(stderr, "Error: Could not set window style! Code: %u", static_cast<unsigned>(GetLastError()));
        return;
    }
    g_classRegistered = true;
    if (fullscreen) {
        m_handle = CreateWindowExW(0, kClassName, kTitle, kFullscreenStyle, 0, 0, width, height, nullptr, nullptr,
                                   s_instance, nullptr);
    } else {
        // The size asked for is the client area, so the frame is added around it. If the frame
        // takes 8 pixels on each side, a width of 800 gives a rectangle from -8 to 808 and a
        // window 816 wide, which is why left is subtracted from right.
        RECT rect = {0, 0, width, height};
        if (!AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, kWindowedExStyle)) {
            return;
        }
        m_handle = CreateWindowExW(kWindowedExStyle, kClassName, kTitle, WS_OVERLAPPEDWINDOW, 100, 100,
                                   rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, s_instance,
                                   nullptr);
    }
    if (m_handle == nullptr) {
        std::fprintf(stderr, "hWnd: %u", static_cast<unsigned>(GetLastError()));
    }
}

KelvoWindow::~KelvoWindow() {
    // Sends WM_DESTROY to WindowProc before it returns, while s_window is still set. It has to
    // precede UnregisterClassW, which fails while a window of the class exists.
    if (DestroyWindow(m_handle)) {
        std::printf("Success destroying window!\n");
    } else {
        std::printf("Failed to destroy window! Error code: %u\n", static_cast<unsigned>(GetLastError()));
    }
    std::fflush(stdout);
    // The class goes with the window, so that a later Create can register it
    // again; a class this window failed to register is not ours to remove.
    if (g_classRegistered) {
        UnregisterClassW(kClassName, s_instance);
        g_classRegistered = false;
    }
    // Clearing the pointer lets Create make a new window.
    if (s_window == this) {
        s_window = nullptr;
    }
}

bool KelvoWindow::SetWindowStyle(int width, int height) {
    // WS_MAXIMIZE is carried over because the call below replaces the whole style, and a maximised
    // window would otherwise lose it.
    DWORD style = m_maximised ? (kFixedStyle | WS_MAXIMIZE) : kFixedStyle;
    SetLastError(0);
    if (SetWindowLongW(m_handle, GWL_STYLE, static_cast<LONG>(style)) == 0) {
        return false;
    }
    // A new style means a new frame size, so the outer size is worked out again from the wanted
    // client size. The window also moves to the screen's top left corner.
    RECT rect = {0, 0, width, height};
    AdjustWindowRectEx(&rect, style, GetMenu(m_handle) != nullptr ? TRUE : FALSE,
                       static_cast<DWORD>(GetWindowLongW(m_handle, GWL_EXSTYLE)));
    SetWindowPos(m_handle, HWND_NOTOPMOST, 0, 0, rect.right - rect.left, rect.bottom - rect.top, SWP_SHOWWINDOW);
    return true;
}

// Raises m_sizeChanged only when the size really differs and does not lower it here, so the flag
// stays up until other code clears it. If the query fails, the old size stays.
void KelvoWindow::TrackClientSize(HWND window) {
    RECT rect = {};
    if (!GetClientRect(window, &rect)) {
        return;
    }
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    if (width != m_clientWidth || height != m_clientHeight) {
        m_clientWidth = width;
        m_clientHeight = height;
        m_sizeChanged = true;
    }
}

LRESULT KelvoWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    KelvoWindow* self = s_window;
    switch (message) {
    case WM_CREATE:
        return 0;
    // Default handling of WM_CLOSE destroys the window and so leads here, where the quit message
    // is posted to end the message loop.
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        // Reached for sizes sent during creation. The object then still has the client size passed
        // to its constructor.
        if (self == nullptr) {
            return 0;
        }
        self->TrackClientSize(window);
        if (wParam == SIZE_MAXIMIZED) {
            self->m_maximised = true;
            self->TrackClientSize(window);
            return 0;
        }
        // Windows also sends SIZE_RESTORED for ordinary resizing, so the maximised flag is cleared
        // only if it was set.
        if (wParam == SIZE_RESTORED) {
            if (self->m_maximised) {
                self->m_maximised = false;
                self->TrackClientSize(window);
            }
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_ACTIVATEAPP:
        if (self != nullptr) {
            if (wParam == 1) {
                // Handlers run before m_hasFocus changes, so one that reads the flag still sees
                // the old state; the same holds for losing focus.
                self->OnFocusGained.Invoke();
                self->m_hasFocus = true;
            } else {
                self->OnFocusLost.Invoke();
                self->m_hasFocus = false;
            }
        }
        return 0;
    // Windows sends this while the window is still being created, so the case works without the
    // object. The 320x240 minimum applies to the outer window, frame included.
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        if (limits != nullptr) {
            limits->ptMinTrackSize.x = 320;
            limits->ptMinTrackSize.y = 240;
            limits->ptMaxTrackSize.x = GetSystemMetrics(SM_CXMAXTRACK);
            limits->ptMaxTrackSize.y = GetSystemMetrics(SM_CYMAXTRACK);
        }
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Alt pressed alone is swallowed, so default handling does not see the key press.
        if (wParam == VK_MENU || wParam == VK_LMENU || wParam == VK_RMENU) {
            return 0;
        }
        if (wParam == VK_F4) {
            // Bit 29 is set while Alt is held, so Alt+F4 posts the quit message directly and does
            // not destroy the window here.
            if ((static_cast<uint64_t>(lParam) & (1u << 29)) != 0) {
                PostQuitMessage(0);
            }
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_SIZING:
        if (self != nullptr) {
            self->TrackClientSize(window);
        }
        return 1;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace KelvoGFX
