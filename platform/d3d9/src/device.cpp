// Device lifetime, reset and the frame: creation on a context, default
// state, back-buffer size, Present, scenes and readback.
#include "device.h"

#include <algorithm>
#include <cstdio>

#include "injection.h"
#include "window/winuser.h"

namespace D3D9Layer {

namespace {

// Not a counted reference. It points at the device initialised last, and a destructor clears it
// only if it still names that device, so destroying an older one does not unset a newer one.
Device* g_current = nullptr;

}  // namespace

Device* Device::Current() { return g_current; }

// The context must already be current, because Initialize issues GL calls without making it so. On
// failure Release runs the destructor on a partly built device, which is why the destructor tests
// its surfaces for null.
Device* Device::Create(std::unique_ptr<GLContext> context, HWND window, const D3DPRESENT_PARAMETERS& parameters) {
    auto* device = new Device(std::move(context), window, parameters);
    if (!device->Initialize()) {
        device->Release();
        return nullptr;
    }
    return device;
}

Device::Device(std::unique_ptr<GLContext> context, HWND window, const D3DPRESENT_PARAMETERS& parameters)
    : m_link(std::make_shared<DeviceLink>()), m_context(std::move(context)), m_window(window),
      m_parameters(parameters) {
    // Surfaces are given this shared link, not a bare device pointer. The destructor nulls the
    // pointer inside it, so a surface that outlives the device finds null there.
    m_link->device = this;
}

bool Device::Initialize() {
    GLint major = 0;
    GLint minor = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    // Folds the version into one number: 3.3 gives 33 and passes, 3.2 gives 32 and fails.
    if (major * 10 + minor < 33) {
        std::fprintf(stderr, "Direct3D layer: OpenGL %d.%d is below 3.3\n", major, minor);
        return false;
    }
    // Debug groups are core from OpenGL 4.3, so the flag can be cleared here but not set.
    gl.hasDebugGroups = gl.hasDebugGroups && major * 10 + minor >= 43;
    g_current = this;

    gl.GenVertexArrays(1, &m_vertexArray);
    gl.BindVertexArray(m_vertexArray);
    gl.GenBuffers(1, &m_userBuffer);
    gl.GenSamplers(kStages, m_samplers);
    // A bound sampler object overrides the texture's own filter and wrap settings, which makes
    // them belong to the stage, as in Direct3D.
    for (int stage = 0; stage < kStages; ++stage) {
        gl.BindSampler(static_cast<GLuint>(stage), m_samplers[stage]);
    }
    gl.GenFramebuffers(1, &m_presentFramebuffer);
    // With GL's default depth range a clip z of 0 would be stored as 0.5; here it is stored as 0.
    gl.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Rows are packed without gaps. Under GL's default alignment of 4, a row of three one-byte
    // pixels would be taken as four bytes.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);

    ResolveBackBufferSize(&m_parameters);
    GLuint colour = CreateGLTexture();
    // The surface starts with no size; ResizeBackBuffer below gives it storage, by the same path
    // Reset takes.
    m_backBuffer = new Surface(m_link, nullptr, GL_TEXTURE_2D, colour, 0, 0, 0, D3DFMT_A8R8G8B8, true);
    if (m_parameters.EnableAutoDepthStencil) {
        // An automatic depth format other than D24S8 falls back to D16.
        D3DFORMAT depthFormat =
            m_parameters.AutoDepthStencilFormat == D3DFMT_D24S8 ? D3DFMT_D24S8 : D3DFMT_D16;
        GLuint depth = 0;
        gl.GenRenderbuffers(1, &depth);
        m_autoDepth = new Surface(m_link, nullptr, GL_RENDERBUFFER, depth, 0, 0, 0, depthFormat, true);
    }
    if (FAILED(ResizeBackBuffer(m_parameters.BackBufferWidth, m_parameters.BackBufferHeight))) {
        return false;
    }
    SetFullscreen(!m_parameters.Windowed);
    ApplyDefaultState();
    return gl.GetError() == GL_NO_ERROR;
}

// Held objects are released first, while the link still leads to this device; the link is cleared
// and the context destroyed after them.
Device::~Device() {
    if (MakeCurrent()) {
        ReleaseBindings();
        if (m_backBuffer != nullptr) {
            m_backBuffer->Release();
        }
        if (m_autoDepth != nullptr) {
            m_autoDepth->Release();
        }
        for (auto& entry : m_framebuffers) {
            gl.DeleteFramebuffers(1, &entry.second);
        }
        for (auto& entry : m_programs) {
            gl.DeleteProgram(entry.second.name);
        }
        gl.DeleteFramebuffers(1, &m_presentFramebuffer);
        gl.DeleteSamplers(kStages, m_samplers);
        gl.DeleteBuffers(1, &m_userBuffer);
        gl.DeleteVertexArrays(1, &m_vertexArray);
        // Waits until GL has carried out the deletions before the context goes away.
        gl.Finish();
    } else {
        // The context is gone with its owner (and its GL objects with it):
        // only the held objects are released.
        ReleaseBindings();
        if (m_backBuffer != nullptr) {
            m_backBuffer->Release();
        }
        if (m_autoDepth != nullptr) {
            m_autoDepth->Release();
        }
    }
    m_link->device = nullptr;
    if (g_current == this) {
        g_current = nullptr;
    }
    m_context.reset();
}

ULONG Device::AddRef() { return ++m_references; }

// The count is returned from a local copy, since the member is gone after the delete.
ULONG Device::Release() {
    ULONG left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

bool Device::MakeCurrent() { return m_context != nullptr && m_context->MakeCurrent(); }

GLuint Device::CreateGLTexture() {
    GLuint name = 0;
    gl.GenTextures(1, &name);
    return name;
}

// The back buffer and automatic depth surface survive this even when bound, because m_backBuffer
// and m_autoDepth hold references of their own.
void Device::ReleaseBindings() {
    for (auto& target : m_targets) {
        Hold(target, static_cast<Surface*>(nullptr));
    }
    Hold(m_depthStencil, static_cast<Surface*>(nullptr));
    for (int stage = 0; stage < kStages; ++stage) {
        Hold(m_textures[stage], static_cast<IDirect3DBaseTexture9*>(nullptr));
    }
    Hold(m_vertexShader, static_cast<VertexShader*>(nullptr));
    Hold(m_pixelShader, static_cast<PixelShader*>(nullptr));
    Hold(m_declaration, static_cast<VertexDeclaration*>(nullptr));
    Hold(m_stream, static_cast<VertexBuffer*>(nullptr));
    Hold(m_indices, static_cast<IndexBuffer*>(nullptr));
}

// Each zero dimension is filled in separately: 800 x 0 with a 1024 x 768 drawable becomes 800 x
// 768. The floor of 1 keeps an empty drawable from failing the zero check in ResizeBackBuffer.
void Device::ResolveBackBufferSize(D3DPRESENT_PARAMETERS* parameters) {
    if (parameters->BackBufferWidth == 0 || parameters->BackBufferHeight == 0) {
        int width = 0;
        int height = 0;
        m_context->GetDrawableSize(&width, &height);
        if (parameters->BackBufferWidth == 0) {
            parameters->BackBufferWidth = static_cast<UINT>(std::max(width, 1));
        }
        if (parameters->BackBufferHeight == 0) {
            parameters->BackBufferHeight = static_cast<UINT>(std::max(height, 1));
        }
    }
    // The format is just recorded; the back buffer is created as A8R8G8B8 whatever it says.
    if (parameters->BackBufferFormat == D3DFMT_UNKNOWN) {
        parameters->BackBufferFormat = D3DFMT_X8R8G8B8;
    }
}

// Sizes are checked before anything is touched, so D3DERR_INVALIDCALL leaves the surfaces as they
// were. Running out of memory is noticed after they have been resized.
HRESULT Device::ResizeBackBuffer(UINT width, UINT height) {
    GLint maxSize = 0;
    gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width == 0 || height == 0 || width > static_cast<UINT>(maxSize) || height > static_cast<UINT>(maxSize)) {
        return D3DERR_INVALIDCALL;
    }
    ForgetSurfaceName(m_backBuffer->target, m_backBuffer->name);
    m_backBuffer->Resize(width, height);
    gl.BindTexture(GL_TEXTURE_2D, m_backBuffer->name);
    // The texture has a single level. Under GL's default maximum level it would count as
    // incomplete when sampled with a mipmap filter.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    if (m_autoDepth != nullptr) {
        ForgetSurfaceName(m_autoDepth->target, m_autoDepth->name);
        m_autoDepth->Resize(width, height);
    }
    ForgetTextureUnits();
    return gl.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

// Calls the context on a change of mode only, so a Reset that keeps the mode does not switch the
// window again.
void Device::SetFullscreen(bool fullscreen) {
    if (fullscreen != m_fullscreen) {
        m_context->SetFullscreen(fullscreen);
        m_fullscreen = fullscreen;
    }
}

// The real context is not examined here; if it cannot be made current, Reset and Present report
// D3DERR_DEVICELOST.
HRESULT Device::TestCooperativeLevel() {
    HRESULT injected;
    if (TakeCooperativeLevelResult(&injected)) {
        return injected;
    }
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
    if (caps == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *caps = D3DCAPS9{};
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
    caps->NumSimultaneousRTs = kRenderTargets;
    return D3D_OK;
}

// A queued failure returns before anything changes, while a queued success is used up and the real
// reset goes ahead. Bindings are dropped, so the caller has to set its targets, textures, shaders
// and buffers again.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
    if (parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    HRESULT injected;
    if (TakeResetResult(&injected) && FAILED(injected)) {
        return injected;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    // Sizes are resolved in a copy, so the caller's structure is written only on success.
    D3DPRESENT_PARAMETERS resolved = *parameters;
    ResolveBackBufferSize(&resolved);
    ReleaseBindings();
    HRESULT hr = ResizeBackBuffer(resolved.BackBufferWidth, resolved.BackBufferHeight);
    // The bindings are already gone at this point, so default state is applied on failure too;
    // m_parameters and the window mode stay as they were.
    if (FAILED(hr)) {
        ApplyDefaultState();
        return hr;
    }
    *parameters = resolved;
    m_parameters = resolved;
    SetFullscreen(!resolved.Windowed);
    ApplyDefaultState();
    return D3D_OK;
}

// The arguments are ignored: the whole back buffer goes to the device's own window.
HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*) {
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    // The hook runs before the framebuffers are bound because it may call ReadSurface, which
    // changes the read binding. It also comes before the headless return, so it sees frames that
    // have no window.
    CallPresentHook(this);
    if (!m_context->HasDefaultFramebuffer()) {
        return D3D_OK;
    }
    int width = 0;
    int height = 0;
    m_context->GetDrawableSize(&width, &height);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_presentFramebuffer);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_backBuffer->name, 0);
    gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_context->PresentFramebuffer());
    gl.ColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.Disable(GL_FRAMEBUFFER_SRGB);
    // Row 0 of the back buffer is the top; the window's row 0 is the bottom.
    GLint w = static_cast<GLint>(m_backBuffer->width);
    GLint h = static_cast<GLint>(m_backBuffer->height);
    // The destination's y runs from height down to 0, which turns the image over. Equal sizes are
    // copied exactly; a stretch such as 800 x 600 to 1600 x 1200 is filtered.
    gl.BlitFramebuffer(0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                       (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    m_context->Swap();
    // Puts back the two states overridden for the blit, and the dirty flag marks that the
    // framebuffer bindings have changed as well.
    ApplyRenderState(D3DRS_COLORWRITEENABLE);
    ApplyRenderState(D3DRS_SRGBWRITEENABLE);
    m_framebufferDirty = true;
    return gl.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

// Scenes are a flag with no GL work behind it; a nested begin or an unmatched end fails and leaves
// the flag alone.
HRESULT Device::BeginScene() {
    if (m_inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!m_inScene) {
        return D3DERR_INVALIDCALL;
    }
    m_inScene = false;
    return D3D_OK;
}

// Reads through a temporary framebuffer, so the surface need not be bound as a target. Depth
// surfaces are refused because the read uses a colour attachment.
HRESULT Device::ReadSurface(IDirect3DSurface9* surface, std::vector<float>* rgba, UINT* width, UINT* height) {
    auto* source = dynamic_cast<Surface*>(surface);
    if (source == nullptr || rgba == nullptr || source->info.depth || !MakeCurrent()) {
        return D3DERR_INVALIDCALL;
    }
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, source->target, source->name, source->level);
    gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    // Four floats per pixel, so 2 x 3 pixels need 24. Widening the first factor keeps the product
    // from overflowing 32 bits where size_t is larger.
    rgba->assign(static_cast<size_t>(source->width) * source->height * 4, 0.0f);
    gl.ReadPixels(0, 0, static_cast<GLsizei>(source->width), static_cast<GLsizei>(source->height), GL_RGBA,
                  GL_FLOAT, rgba->data());
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &framebuffer);
    // The read binding was left at 0, so the device must not assume its own framebuffer is still
    // bound.
    m_framebufferDirty = true;
    if (width != nullptr) {
        *width = source->width;
    }
    if (height != nullptr) {
        *height = source->height;
    }
    return gl.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

}  // namespace D3D9Layer
