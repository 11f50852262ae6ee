// The device on a GL context owned by someone else (the editor's canvas):
// the layer makes it current through the owner's function, presents into
// the owner's frame buffer and asks the owner to swap.

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <vector>

#include "d3d9/d3d9.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace {

// A stand-in toolkit: its own surfaceless context drawing into its own
// 24 x 16 frame buffer.
struct Toolkit {
    // Start fills these in order, and the destructor uses the context field to decide whether
    // there is anything to free.
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0;
    GLuint texture = 0;
    // Counts both the layer's calls through MakeCurrent and the one Pixels makes itself, so a test
    // has to compare it before it reads pixels back.
    int madeCurrent = 0;
    int swaps = 0;

    // A plain function pointer cannot carry an object, so the owner travels as the user pointer
    // and is cast back here.
    static void MakeCurrent(void* user) {
        auto* self = static_cast<Toolkit*>(user);
        ++self->madeCurrent;
        // Without a window there is no surface to bind; drawing works because it goes to the frame
        // buffer object instead of a default one.
        eglMakeCurrent(self->display, EGL_NO_SURFACE, EGL_NO_SURFACE, self->context);
    }
    static void Swap(void* user) { ++static_cast<Toolkit*>(user)->swaps; }
    // Must agree with the storage Start allocates, since a back buffer that asks for no size of
    // its own takes this one.
    static void Size(void*, int* width, int* height) {
        *width = 24;
        *height = 16;
    }
    static void* Proc(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

    bool Start() {
        // The platform display call is an EGL extension, so its address is looked up at run time.
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // EGL starts out bound to OpenGL ES. Binding desktop OpenGL has to come before the context
        // is created, or the core profile attributes below would be meant for the wrong API.
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) {
            return false;
        }
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        // No config is needed because no EGL surface is created for this context.
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        // The GL calls below act on whichever context is current, so this has to succeed first.
        if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            return false;
        }
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A null source allocates storage with undefined contents; a test has to draw before the
        // pixels mean anything.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 24, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // On success the context is left current and the frame buffer bound, so the layer starts
        // from state that its owner has already set.
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // Also runs after a failed Start. With no context there is nothing to delete, and names still
    // at 0 are ignored by the GL delete calls.
    ~Toolkit() {
        if (context != EGL_NO_CONTEXT) {
            // Another context, or none, may be current by now, and the names below exist in this
            // one. It is then unbound, because EGL puts off destroying a context that is still
            // current.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteTextures(1, &texture);
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
    }
    // GL's own rows: row 0 is the bottom of the shown picture.
    std::vector<uint8_t> Pixels() {
        // Takes the context back, since the device may have left a different one current.
        MakeCurrent(this);
        std::vector<uint8_t> pixels(24 * 16 * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        // Rows are 24 * 4 = 96 bytes and follow each other without padding, which the index
        // arithmetic in the tests relies on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 24, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
};

// No function has been assigned here, and creation answers with a null handle instead of one that
// would fail later.
TEST(ExternalContext, HandleNeedsTheOwnersFunctions) {
    Platform::ExternalContext incomplete;
    EXPECT_EQ(Platform::CreateExternalContextHandle(incomplete), nullptr);
}

TEST(ExternalContext, DevicePresentsUprightIntoTheOwnersFrameBuffer) {
    Toolkit toolkit;
    ASSERT_TRUE(toolkit.Start());
    Platform::ExternalContext external;
    // The handle's functions get this pointer back, so the toolkit has to outlive the device.
    // Being declared first, it is destroyed last.
    external.user = &toolkit;
    external.makeCurrent = &Toolkit::MakeCurrent;
    external.swapBuffers = &Toolkit::Swap;
    external.getSize = &Toolkit::Size;
    external.getProcAddress = &Toolkit::Proc;
    external.framebuffer = toolkit.framebuffer;
    HWND handle = Platform::CreateExternalContextHandle(external);
    ASSERT_EQ(Platform::GetSurfaceKind(handle), Platform::SurfaceKind::ExternalContext);

    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.Windowed = TRUE;  // back buffer of the canvas's size
    parameters.hDeviceWindow = handle;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, handle, 0, &parameters, &device), D3D_OK);
    // Width and height went in as 0, and CreateDevice writes the size it chose back into the
    // caller's structure: the 24 x 16 from Size.
    EXPECT_EQ(parameters.BackBufferWidth, 24u);
    EXPECT_EQ(parameters.BackBufferHeight, 16u);
    EXPECT_GT(toolkit.madeCurrent, 0);

    // Direct3D rectangles count from the top-left corner, so this is the left half of the upper
    // half. The two clears differ in one quarter, which shows up a flip in either direction.
    const D3DRECT topLeft = {0, 0, 12, 8};
    // Colours are packed as ARGB: this one is opaque blue, the next opaque red.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(toolkit.swaps, 1);

    auto pixels = toolkit.Pixels();
    // Turns a column and a GL row into a byte offset. Direct3D row 0 is GL row 15, so at(2, 15) is
    // (15 * 24 + 2) * 4 = 1448, inside the red quarter.
    auto at = [&](int x, int glRow) { return &pixels[(static_cast<size_t>(glRow) * 24 + x) * 4]; };
    EXPECT_EQ(at(2, 15)[0], 255);  // top-left of the picture: red
    EXPECT_EQ(at(2, 15)[2], 0);
    EXPECT_EQ(at(2, 0)[2], 255);   // bottom-left: blue
    EXPECT_EQ(at(20, 15)[2], 255); // top-right: blue

    // The usual order: the device goes while its handle still exists. The next test turns this
    // round.
    device->Release();
    d3d->Release();
    DestroyWindow(handle);
}

TEST(ExternalContext, AfterTheOwnerDestroysTheHandleItsFunctionsAreNeverCalled) {
    Toolkit toolkit;
    ASSERT_TRUE(toolkit.Start());
    Platform::ExternalContext external;
    external.user = &toolkit;
    external.makeCurrent = &Toolkit::MakeCurrent;
    external.swapBuffers = &Toolkit::Swap;
    external.getSize = &Toolkit::Size;
    external.getProcAddress = &Toolkit::Proc;
    external.framebuffer = toolkit.framebuffer;
    HWND handle = Platform::CreateExternalContextHandle(external);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.Windowed = TRUE;
    parameters.hDeviceWindow = handle;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, handle, 0, &parameters, &device), D3D_OK);
    // Gives the layer a resource that is still alive when the handle goes, so its release is
    // tested without the owner's context too.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);

    // The owner goes first (the editor's window closes before the engine).
    DestroyWindow(handle);
    // Taken after DestroyWindow, so calls made during the destruction itself are allowed; what
    // counts is that none follow.
    const int madeCurrent = toolkit.madeCurrent;
    // The device object outlives its surface and reports a lost device instead of calling the
    // owner.
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    texture->Release();
    device->Release();
    d3d->Release();
    // Covers the failed Present and the three releases together. The swap count can be compared
    // with 0 because no Present came before the handle was destroyed.
    EXPECT_EQ(toolkit.madeCurrent, madeCurrent);
    EXPECT_EQ(toolkit.swaps, 0);
}

}  // namespace
