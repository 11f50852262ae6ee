#pragma once
// The engine's window over the viewport canvas: an outside GL context for
// the graphics layer (window/windowhandle.h), made current before every
// tick's drawing, swapped at present, sized by the canvas's frame buffer and
// placed on the screen by the canvas's X11 window. The GL 3.3 core context is
// made the first time the graphics layer makes it current, once the canvas
// has its native window.

#include <memory>

#include <wx/glcanvas.h>

#include "window/windowtypes.h"

namespace KEDT {

class ViewportCanvas;

class CanvasContext {
public:
    explicit CanvasContext(ViewportCanvas& canvas);
    // Frees the handle, then the GL context.
    ~CanvasContext();
    CanvasContext(const CanvasContext&) = delete;
    CanvasContext& operator=(const CanvasContext&) = delete;

    // The handle to give the engine; null when the layer refused it.
    HWND Handle() const { return m_handle; }
    // False until the GL context exists, or when it could not be made.
    bool HasContext() const { return m_context != nullptr; }

private:
    static void MakeCurrent(void* user);
    static void Swap(void* user);
    static void Size(void* user, int* width, int* height);
    static void* Proc(const char* name);
    static unsigned long NativeWindow(void* user);

    ViewportCanvas& m_canvas;
    std::unique_ptr<wxGLContext> m_context;
    bool m_contextFailed = false;
    HWND m_handle = nullptr;
};

}  // namespace KEDT
