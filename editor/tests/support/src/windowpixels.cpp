#include "editortest/windowpixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace editortest {

bool TopLevelWindowViewable(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XSync(display, False);
    bool viewable = false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !viewable; ++i) {
            char* name = nullptr;
            if (!XFetchName(display, children[i], &name) || !name) continue;
            XWindowAttributes attributes{};
            viewable = title == name && XGetWindowAttributes(display, children[i], &attributes) &&
                       attributes.map_state == IsViewable;
            XFree(name);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(display);
    return viewable;
}

std::vector<uint32_t> ReadWindowPixels(unsigned long window, int width, int height) {
    std::vector<uint32_t> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return pixels;
    XSync(display, False);
    if (XImage* image = XGetImage(display, static_cast<Window>(window), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

}  // namespace editortest
