/*
 * Lets the platform layer use the viewport canvas as an external window, through a table of static
 * callbacks. The constructor registers them with this object as the user pointer, which the
 * callbacks that need the canvas cast back. The GL context is made in the first MakeCurrent, not
 * in the constructor, and the object owns it until destruction.
 */
#include "canvascontext.h"

#include <cstdio>

#include <GL/glx.h>

#include "viewportcanvas.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace KEDT {

CanvasContext::CanvasContext(ViewportCanvas& canvas) : m_canvas(canvas) {
    Platform::ExternalContext external;
    external.user = this;
    external.makeCurrent = &CanvasContext::MakeCurrent;
    external.swapBuffers = &CanvasContext::Swap;
    external.getSize = &CanvasContext::Size;
    external.getProcAddress = &CanvasContext::Proc;
    external.framebuffer = 0;  // the canvas's own window
    external.nativeWindow = &CanvasContext::NativeWindow;
    m_handle = Platform::CreateExternalContextHandle(external);
}

CanvasContext::~CanvasContext() {
    // The handle goes before the context, since its callbacks point at this object.
    if (m_handle) DestroyWindow(m_handle);
    m_context.reset();
}

void CanvasContext::MakeCurrent(void* user) {
    auto* self = static_cast<CanvasContext*>(user);
    // A failed creation is remembered, so later calls neither retry nor print again.
    if (!self->m_context && !self->m_contextFailed) {
        wxGLContextAttrs attributes;
        attributes.PlatformDefaults().CoreProfile().OGLVersion(3, 3).EndList();
        auto context = std::make_unique<wxGLContext>(&self->m_canvas, nullptr, &attributes);
        if (context->IsOK()) {
            self->m_context = std::move(context);
        } else {
            self->m_contextFailed = true;
            std::fprintf(stderr, "The viewport's GL 3.3 core context could not be made.\n");
        }
    }
    if (self->m_context) self->m_canvas.SetCurrent(*self->m_context);
}

void CanvasContext::Swap(void* user) { static_cast<CanvasContext*>(user)->m_canvas.SwapBuffers(); }

void CanvasContext::Size(void* user, int* width, int* height) {
    const wxSize size = static_cast<CanvasContext*>(user)->m_canvas.GetFramebufferSize();
    *width = size.x;
    *height = size.y;
}

unsigned long CanvasContext::NativeWindow(void* user) {
    return static_cast<unsigned long>(static_cast<CanvasContext*>(user)->m_canvas.GetXWindow());
}

void* CanvasContext::Proc(const char* name) {
    // GLX may return a non-null address for a name the driver does not support, so non-null alone
    // proves nothing.
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

}  // namespace KEDT
