#pragma once
// A GL context on one of the window layer's surfaces.

#include <memory>
#include <string>

#include "window/windowhandle.h"

namespace D3D9Layer {

class GLContext {
public:
    virtual ~GLContext() = default;
    virtual bool MakeCurrent() = 0;
    // Shows the default frame buffer (nothing for a headless context).
    virtual void Swap() = 0;
    // Size of the default frame buffer (the headless handle's client size).
    virtual void GetDrawableSize(int* width, int* height) = 0;
    // Full screen on the desktop, or back in the window (SDL windows only).
    virtual void SetFullscreen(bool) {}
    // True when there is a frame buffer to show the back buffer in.
    virtual bool HasDefaultFramebuffer() const = 0;
    // The GL frame buffer Present draws into.
    virtual unsigned int PresentFramebuffer() const { return 0; }
    virtual void* (*GetProcAddress())(const char*) = 0;
};

// Makes a 3.3 core context for the window handle, or null with the reason on
// standard error.
std::unique_ptr<GLContext> CreateGLContext(HWND window);

}  // namespace D3D9Layer
