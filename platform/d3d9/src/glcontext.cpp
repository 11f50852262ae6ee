/*
 * Makes an OpenGL context for a window handle and hides which of three kinds stands behind it: an
 * SDL window, a context lent by another owner, or EGL without a surface. CreateGLContext chooses
 * by the handle's surface kind. The SDL and EGL paths ask for a 3.3 core context and give null
 * with a message when that fails. The result must be made current before GL functions are loaded
 * or called. The SDL and EGL classes destroy their context, while a lent one is left to its owner.
 */
#include "glcontext.h"

#include <cstdio>
#include <cstdlib>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include "window/winuser.h"

namespace D3D9Layer {

namespace {

// Every compilation must hand back the compiler's log (warnings included),
// and shader objects must be complete when programs are linked: Mesa's shader
// cache skips compilations it has seen, losing both. Turned off before any
// GL driver starts, unless the environment already decides.
const bool g_shaderCacheOff = [] {
    // The final 0 tells setenv to keep an existing value. The bool exists so that this lambda runs
    // during static initialisation.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    return true;
}();

void* SdlProc(const char* name) { return SDL_GL_GetProcAddress(name); }
void* EglProc(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

class SdlContext : public GLContext {
public:
    SdlContext(SDL_Window* window, SDL_GLContext context) : m_window(window), m_context(context) {}
    // Takes over the GL context but not the window, which must outlive this object because the
    // destructor still uses it.
    ~SdlContext() override {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    bool MakeCurrent() override { return SDL_GL_MakeCurrent(m_window, m_context) == 0; }
    void Swap() override { SDL_GL_SwapWindow(m_window); }
    void GetDrawableSize(int* width, int* height) override { SDL_GL_GetDrawableSize(m_window, width, height); }
    void SetFullscreen(bool fullscreen) override {
        SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    bool HasDefaultFramebuffer() const override { return true; }
    void* (*GetProcAddress())(const char*) override { return SdlProc; }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
};

// The owner's functions are called only while its handle lives: once the
// owner has destroyed the handle (and with it its context, whose GL objects
// go with it), making current fails and the device skips its GL calls.
class ExternalContext : public GLContext {
public:
    // Keeps a copy of the owner's function table, so reading the frame buffer or the proc-address
    // function needs no live handle. There is no destructor, as the context isn't ours to delete.
    ExternalContext(const Platform::ExternalContext& context, HWND window) : m_context(context), m_window(window) {}
    bool MakeCurrent() override {
        if (!Alive()) {
            return false;
        }
        // The owner's function reports nothing back, so true means that the handle was alive when
        // the call was made.
        m_context.makeCurrent(m_context.user);
        return true;
    }
    void Swap() override {
        // swapBuffers may be null, for an owner that shows the frame itself; makeCurrent and
        // getSize must be set.
        if (m_context.swapBuffers != nullptr && Alive()) {
            m_context.swapBuffers(m_context.user);
        }
    }
    void GetDrawableSize(int* width, int* height) override {
        // With a dead handle width and height stay untouched, so callers should initialise them.
        if (Alive()) {
            m_context.getSize(m_context.user, width, height);
        }
    }
    bool HasDefaultFramebuffer() const override { return true; }
    unsigned int PresentFramebuffer() const override { return m_context.framebuffer; }
    void* (*GetProcAddress())(const char*) override { return m_context.getProcAddress; }

private:
    // Looks the handle up afresh on each call, because the stored copy can't show that the owner
    // has gone.
    bool Alive() const { return Platform::GetExternalContext(m_window) != nullptr; }

    Platform::ExternalContext m_context;
    HWND m_window;
};

// A context with no EGL surface: there is nothing to swap and no default frame buffer, so
// rendering has to go to frame buffer objects. The window supplies just a size.
class EglContext : public GLContext {
public:
    EglContext(EGLDisplay display, EGLContext context, HWND window)
        : m_display(display), m_context(context), m_window(window) {}
    ~EglContext() override {
        // EGL defers destroying a context that is still current, so it is unbound first. The
        // display stays initialised for later devices.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
        eglReleaseThread();
    }
    bool MakeCurrent() override {
        return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
    }
    void Swap() override {}
    void GetDrawableSize(int* width, int* height) override {
        // A client rectangle starts at (0, 0), so right and bottom are its width and height. If
        // the call fails, the zeroed rectangle gives 0x0.
        RECT rect = {};
        GetClientRect(m_window, &rect);
        *width = rect.right;
        *height = rect.bottom;
    }
    bool HasDefaultFramebuffer() const override { return false; }
    void* (*GetProcAddress())(const char*) override { return EglProc; }

private:
    EGLDisplay m_display;
    EGLContext m_context;
    HWND m_window;
};

// The surfaceless display is initialised once and kept for the process:
// terminating and re-initialising Mesa's display for every device is slow.
EGLDisplay SurfacelessDisplay() {
    // Set only after eglInitialize succeeds, so a failed attempt is tried again on the next call.
    static EGLDisplay display = EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY) {
        return display;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        std::fprintf(stderr, "EGL: eglGetPlatformDisplayEXT is missing\n");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (candidate == EGL_NO_DISPLAY || eglInitialize(candidate, &major, &minor) != EGL_TRUE) {
        std::fprintf(stderr, "EGL: the surfaceless display could not be initialised (0x%x)\n", eglGetError());
        return EGL_NO_DISPLAY;
    }
    display = candidate;
    return display;
}

std::unique_ptr<GLContext> CreateEgl(HWND window) {
    EGLDisplay display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    // The bound API is per-thread state that starts as OpenGL ES and is reset by the
    // eglReleaseThread call in ~EglContext, so it is bound before each context creation.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        std::fprintf(stderr, "EGL: desktop OpenGL is not available\n");
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    // No config is needed because the context is never paired with an EGL surface.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        std::fprintf(stderr, "EGL: no OpenGL 3.3 core context (0x%x)\n", eglGetError());
        return nullptr;
    }
    return std::make_unique<EglContext>(display, context, window);
}

std::unique_ptr<GLContext> CreateSdl(SDL_Window* window) {
    // SDL reads these attributes when it creates the context, so they must be set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        std::fprintf(stderr, "SDL: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return nullptr;
    }
    // Interval 0 makes swaps return without waiting for the vertical retrace.
    SDL_GL_SetSwapInterval(0);
    return std::make_unique<SdlContext>(window, context);
}

}  // namespace

std::unique_ptr<GLContext> CreateGLContext(HWND window) {
    switch (Platform::GetSurfaceKind(window)) {
    case Platform::SurfaceKind::SdlWindow:
        return CreateSdl(Platform::GetSdlWindow(window));
    case Platform::SurfaceKind::ExternalContext:
        // The dereference relies on the surface kind just tested: the handle must still have its
        // external context here.
        return std::make_unique<ExternalContext>(*Platform::GetExternalContext(window), window);
    case Platform::SurfaceKind::Headless:
        return CreateEgl(window);
    default:
        std::fprintf(stderr, "Direct3D layer: the window handle names no surface\n");
        return nullptr;
    }
}

}  // namespace D3D9Layer
