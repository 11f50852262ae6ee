/*
 * Turns SDL events into Windows messages on one process-wide queue. PeekMessageW hands out the
 * front message and polls SDL only when the queue is empty; DispatchMessageW then sends the
 * message to its window's procedure. Key and button events also update the input sink on the way,
 * unless input is scripted. The quit request lives outside the queue as a flag and an exit code,
 * and is reported only after the queue has run dry.
 */
#include <deque>

#include <SDL.h>

#include "win32/inputsink.h"
#include "windowrecord.h"

namespace {

std::deque<MSG>& Queue() {
    static std::deque<MSG> queue;
    return queue;
}

// A flag, not a queued message: posting quit twice yields one WM_QUIT with the later exit code.
bool g_quitPosted = false;
int g_exitCode = 0;

// Packs two values as 16-bit halves, the first one low: 800 and 600 give 0x02580320. A negative
// coordinate keeps its low 16 bits, -1 becoming 0xFFFF, so the receiver must read each half as
// signed.
LPARAM PackPoint(int low, int high) {
    return static_cast<LPARAM>((static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF));
}

// Does not check the window; PostMessageW does that for outside callers. The time is in SDL's
// milliseconds, or 0 while neither the timer nor video is running.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = SDL_WasInit(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0 ? SDL_GetTicks() : 0;
    Queue().push_back(msg);
}

// Windows reports the generic modifier key in key messages.
WPARAM MessageKey(int vk) {
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return static_cast<WPARAM>(vk);
    }
}

// The sink receives the left or right key while the message carries the generic one: left Shift
// sets VK_LSHIFT in the sink and posts VK_SHIFT. Events for an unknown window or an unmapped key
// change neither.
void TranslateKey(const SDL_KeyboardEvent& key) {
    Platform::WindowRecord* record = Platform::FindWindowRecordBySdlId(key.windowID);
    if (record == nullptr) {
        return;
    }
    int vk = Platform::VirtualKeyFromScancode(key.keysym.scancode, key.keysym.sym);
    if (vk == 0) {
        return;
    }
    bool down = key.type == SDL_KEYDOWN;
    if (!win32::InputSink::IsScripted()) {
        win32::InputSink::SetKey(vk, down);
    }
    // When Alt itself is released the modifier mask may no longer contain it, so the key code is
    // tested as well.
    bool alt = (key.keysym.mod & KMOD_ALT) != 0 || vk == VK_LMENU || vk == VK_RMENU;
    // Alt together with Ctrl counts as an ordinary key, because Windows reports AltGr as that
    // pair.
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    bool system = (alt && !ctrl) || vk == VK_F1 + 9;  // Alt combinations and F10
    // Low word: repeat count 1; bits 16 to 23: the SDL scancode. The KF_ constants describe the
    // high word, hence their shifts by 16. Releasing scancode 4 without Alt gives 0xC0040001.
    uint32_t flags = 1u | (static_cast<uint32_t>(key.keysym.scancode & 0xFF) << 16);
    if (alt) {
        flags |= static_cast<uint32_t>(KF_ALTDOWN) << 16;
    }
    // This bit means the key was already down before the message, which holds for a repeat and for
    // every release.
    if (key.repeat != 0 || !down) {
        flags |= static_cast<uint32_t>(KF_REPEAT) << 16;
    }
    if (!down) {
        flags |= static_cast<uint32_t>(KF_UP) << 16;
    }
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Post(record, message, MessageKey(vk), static_cast<LPARAM>(static_cast<int32_t>(flags)));
}

void TranslateWindowEvent(const SDL_WindowEvent& event, bool* closeSeen) {
    Platform::WindowRecord* record = Platform::FindWindowRecordBySdlId(event.windowID);
    if (record == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record->sdl, &width, &height);
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Post(record, WM_ACTIVATEAPP, 1, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Post(record, WM_ACTIVATEAPP, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Post(record, WM_SIZE, record->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, PackPoint(width, height));
        break;
    // The state is kept on the record because a later SIZE_CHANGED event does not say whether the
    // window is maximized.
    case SDL_WINDOWEVENT_MAXIMIZED:
        record->maximized = true;
        Post(record, WM_SIZE, SIZE_MAXIMIZED, PackPoint(width, height));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Post(record, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        record->maximized = false;
        Post(record, WM_SIZE, SIZE_RESTORED, PackPoint(width, height));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        *closeSeen = true;
        Post(record, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void TranslateMouseButton(const SDL_MouseButtonEvent& button) {
    Platform::WindowRecord* record = Platform::FindWindowRecordBySdlId(button.windowID);
    if (record == nullptr) {
        return;
    }
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // Indexed by SDL's button number, which runs left, middle, right, X1, X2 from 1; slot 0 is
    // padding. The range check before the lookup keeps other buttons out of the table.
    static const int kButtonKeys[] = {0, VK_LBUTTON, VK_MBUTTON, VK_RBUTTON, VK_XBUTTON1, VK_XBUTTON2};
    if (!win32::InputSink::IsScripted() && button.button >= SDL_BUTTON_LEFT && button.button <= SDL_BUTTON_X2) {
        win32::InputSink::SetKey(kButtonKeys[button.button], down);
    }
    UINT message;
    switch (button.button) {
    case SDL_BUTTON_LEFT:
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    // The extra buttons reach the sink but produce no message.
    default:
        return;
    }
    Post(record, message, 0, PackPoint(button.x, button.y));
}

void PollSdl() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    // Lives for one poll, so it links a close request only with an SDL_QUIT drained in the same
    // loop.
    bool closeSeen = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(event.window, &closeSeen);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(event.key);
            break;
        case SDL_MOUSEMOTION:
            if (Platform::WindowRecord* record = Platform::FindWindowRecordBySdlId(event.motion.windowID)) {
                Post(record, WM_MOUSEMOVE, 0, PackPoint(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TranslateMouseButton(event.button);
            break;
        case SDL_MOUSEWHEEL:
            if (Platform::WindowRecord* record = Platform::FindWindowRecordBySdlId(event.wheel.windowID)) {
                // One wheel step is 120 in the signed high word: a step of 1 gives 0x00780000, a
                // step of -1 gives 0xFF880000.
                Post(record, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(event.wheel.y * 120) << 16),
                     0);
            }
            break;
        case SDL_QUIT:
            // Closing the last window also raises SDL_QUIT; an interrupt does
            // only this, and then closes every window like a close request.
            if (!closeSeen) {
                std::vector<HWND> windows = Platform::GetProcedureWindows();
                for (HWND window : windows) {
                    Post(window, WM_CLOSE, 0, 0);
                }
                // With no window left to answer WM_CLOSE, the quit is posted directly; otherwise
                // the program would never hear of the interrupt.
                if (windows.empty()) {
                    PostQuitMessage(0);
                }
            }
            break;
        default:
            break;
        }
    }
    // Runs after the events are drained, so the sink ends up with the newest cursor and focus.
    Platform::FeedCursorAndFocus();
}

}  // namespace

namespace Platform {

// Called while a window is being destroyed, so that no queued message is later dispatched to its
// dead handle. Erasing invalidates deque iterators, hence the use of erase's result and a fresh
// end() on every pass.
void DropQueuedMessages(HWND window) {
    auto& queue = Queue();
    for (auto it = queue.begin(); it != queue.end();) {
        it = it->hwnd == window ? queue.erase(it) : it + 1;
    }
}

bool IsQuitPosted() { return g_quitPosted; }

void ClearQuitMessage() {
    g_quitPosted = false;
    g_exitCode = 0;
}

}  // namespace Platform

void PostQuitMessage(int exitCode) {
    g_quitPosted = true;
    g_exitCode = exitCode;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted: PeekMessageW returns such a message, and DispatchMessageW then
    // ignores it.
    if (window != nullptr && Platform::FindWindowRecord(window) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Post(window, message, wParam, lParam);
    return TRUE;
}

// The window and message-range filters are ignored, so the front message is returned whatever it
// is. Without PM_REMOVE it stays in place and the next call returns it again.
BOOL PeekMessageW(MSG* message, HWND, UINT, UINT, UINT removeMessage) {
    if (message == nullptr) {
        return FALSE;
    }
    auto& queue = Queue();
    if (queue.empty()) {
        PollSdl();
    }
    if (!queue.empty()) {
        *message = queue.front();
        if ((removeMessage & PM_REMOVE) != 0) {
            queue.pop_front();
        }
        return TRUE;
    }
    // Reached only with an empty queue, so messages posted before the quit are still delivered
    // first. A peek without PM_REMOVE leaves the quit pending.
    if (g_quitPosted) {
        *message = MSG{};
        message->message = WM_QUIT;
        message->wParam = static_cast<WPARAM>(g_exitCode);
        if ((removeMessage & PM_REMOVE) != 0) {
            Platform::ClearQuitMessage();
        }
        return TRUE;
    }
    return FALSE;
}

// No character messages are made from key messages here; the result only tells whether a message
// was given.
BOOL TranslateMessage(const MSG* message) { return message != nullptr ? TRUE : FALSE; }

LRESULT DispatchMessageW(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) {
        return 0;
    }
    return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}
