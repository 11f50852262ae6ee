/*
 * Reads window state straight from the X server over a fresh connection per call, so the answers
 * do not depend on what the toolkit has cached. Two of the queries find their window by title
 * among the root's children, and the pixel query takes a window id. Each returns an empty or false
 * result when the display cannot be opened, and closes its connection before returning.
 */
#include "editortest/windowpixels.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace editortest {

namespace {

// The root's children of exactly that title, in stacking order.
std::vector<Window> TopLevelWindows(Display* display, const std::string& title) {
    // Only direct children of the root are searched, so a window must not have been reparented
    // into a window manager's frame.
    std::vector<Window> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        char* name = nullptr;
        // Windows without a name are skipped.
        if (!XFetchName(display, children[i], &name) || !name) continue;
        if (title == name) found.push_back(children[i]);
        XFree(name);
    }
    if (children) XFree(children);
    return found;
}

// The property's items (32-bit formats come back as longs); empty when the
// window has none of that type.
std::vector<unsigned long> LongProperty(Display* display, Window window, const char* name, Atom type) {
    std::vector<unsigned long> items;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most 64 items. When the stored type differs from the one asked for, the server
    // returns no items, so the result stays empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}

}  // namespace

bool TopLevelWindowViewable(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XSync(display, False);
    bool viewable = false;
    for (Window window : TopLevelWindows(display, title)) {
        XWindowAttributes attributes{};
        // Viewable means that the window and all its ancestors are mapped. One such match is
        // enough when several share the title.
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) viewable = true;
    }
    XCloseDisplay(display);
    return viewable;
}

WindowManagerHints ReadWindowManagerHints(const std::string& title) {
    WindowManagerHints hints;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return hints;
    XSync(display, False);
    const std::vector<Window> windows = TopLevelWindows(display, title);
    // Two windows with the same title would be ambiguous, so found stays false for them as it does
    // for none.
    if (windows.size() == 1) {
        const Window window = windows.front();
        hints.found = true;
        hints.window = window;
        Window owner = 0;
        if (XGetTransientForHint(display, window, &owner)) hints.transientFor = owner;
        for (unsigned long atom : LongProperty(display, window, "_NET_WM_STATE", XA_ATOM)) {
            if (char* name = XGetAtomName(display, static_cast<Atom>(atom))) {
                hints.states.emplace_back(name);
                XFree(name);
            }
        }
        // flags, functions, decorations, input mode, status
        const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
        const std::vector<unsigned long> mwm = LongProperty(display, window, "_MOTIF_WM_HINTS", motif);
        // The decorations item counts only when bit 2 of the flags is set. Items 2, 0, 0 give 0,
        // meaning no decorations, while a clear bit leaves -1.
        if (mwm.size() >= 3 && (mwm[0] & 2u)) hints.decorations = static_cast<long>(mwm[2]);
    }
    XCloseDisplay(display);
    return hints;
}

std::vector<uint32_t> ReadWindowPixels(unsigned long window, int width, int height) {
    std::vector<uint32_t> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return pixels;
    XSync(display, False);
    if (XImage* image = XGetImage(display, static_cast<Window>(window), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        // The mask keeps the low 24 bits, so a pixel of 0xFF102030 is stored as 0x102030.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

}  // namespace editortest
