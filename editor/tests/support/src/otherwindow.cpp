/*
 * Opens its own connection to the X server, maps a small window and takes the focus, then gives
 * both back on destruction.
 */
#include "editortest/otherwindow.h"

#include <X11/Xlib.h>

namespace editortest {

OtherWindow::OtherWindow() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    m_display = display;
    const int screen = DefaultScreen(display);
    m_window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 120, 80, 0, BlackPixel(display, screen),
                                   WhitePixel(display, screen));
    // Must come before the map request, or the MapNotify awaited below would never arrive and the
    // loop would block.
    XSelectInput(display, m_window, StructureNotifyMask);
    XMapRaised(display, m_window);
    // Focus can only go to a viewable window.
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == m_window) break;
    }
    XSetInputFocus(display, m_window, RevertToPointerRoot, CurrentTime);
    // Waits until the server has handled the focus request.
    XSync(display, False);
}

OtherWindow::~OtherWindow() {
    auto* display = static_cast<Display*>(m_display);
    if (!display) return;
    XDestroyWindow(display, m_window);
    XCloseDisplay(display);
}

}  // namespace editortest
