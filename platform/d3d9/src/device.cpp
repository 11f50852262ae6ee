#include "device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "injection.h"
#include "window/winuser.h"

namespace D3D9Layer {

namespace {

Device* g_current = nullptr;

// D3DCULL_CW culls triangles that run clockwise on screen (y down). The
// upper-left clip origin also flips GL's facing test, so with GL_CCW as the
// front face, screen-clockwise triangles are GL's back faces.
constexpr GLenum kCullClockwise = GL_BACK;
constexpr GLenum kCullCounterClockwise = GL_FRONT;

GLenum CompareFunction(DWORD value) {
    switch (value) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum StencilOperation(DWORD value) {
    switch (value) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum BlendFactor(DWORD value) {
    switch (value) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

GLenum BlendEquation(DWORD value) {
    switch (value) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLint AddressMode(DWORD value) {
    switch (value) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// Attribute location of a declaration element, -1 for usages no shader reads.
int AttributeLocation(BYTE usage, BYTE index) {
    switch (usage) {
    case D3DDECLUSAGE_POSITION: return index == 0 ? 0 : -1;
    case D3DDECLUSAGE_NORMAL: return index == 0 ? 1 : -1;
    case D3DDECLUSAGE_TANGENT: return index == 0 ? 2 : -1;
    case D3DDECLUSAGE_BINORMAL: return index == 0 ? 3 : -1;
    case D3DDECLUSAGE_TEXCOORD: return index < 4 ? 4 + index : -1;
    case D3DDECLUSAGE_COLOR: return index == 0 ? 8 : -1;
    default: return -1;
    }
}

bool PrimitiveMode(D3DPRIMITIVETYPE type, UINT primitives, GLenum* mode, GLsizei* vertices) {
    switch (type) {
    case D3DPT_POINTLIST: *mode = GL_POINTS; *vertices = static_cast<GLsizei>(primitives); return true;
    case D3DPT_LINELIST: *mode = GL_LINES; *vertices = static_cast<GLsizei>(primitives * 2); return true;
    case D3DPT_LINESTRIP: *mode = GL_LINE_STRIP; *vertices = static_cast<GLsizei>(primitives + 1); return true;
    case D3DPT_TRIANGLELIST: *mode = GL_TRIANGLES; *vertices = static_cast<GLsizei>(primitives * 3); return true;
    case D3DPT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; *vertices = static_cast<GLsizei>(primitives + 2); return true;
    case D3DPT_TRIANGLEFAN: *mode = GL_TRIANGLE_FAN; *vertices = static_cast<GLsizei>(primitives + 2); return true;
    default: return false;
    }
}

template <class T>
void Hold(T*& slot, T* value) {
    if (value != nullptr) {
        value->AddRef();
    }
    if (slot != nullptr) {
        slot->Release();
    }
    slot = value;
}

}  // namespace

Device* Device::Current() { return g_current; }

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
    m_link->device = this;
}

bool Device::Initialize() {
    GLint major = 0;
    GLint minor = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) {
        std::fprintf(stderr, "Direct3D layer: OpenGL %d.%d is below 3.3\n", major, minor);
        return false;
    }
    gl.hasDebugGroups = gl.hasDebugGroups && major * 10 + minor >= 43;
    g_current = this;

    gl.GenVertexArrays(1, &m_vertexArray);
    gl.BindVertexArray(m_vertexArray);
    gl.GenBuffers(1, &m_userBuffer);
    gl.GenSamplers(kStages, m_samplers);
    for (int stage = 0; stage < kStages; ++stage) {
        gl.BindSampler(static_cast<GLuint>(stage), m_samplers[stage]);
    }
    gl.GenFramebuffers(1, &m_presentFramebuffer);
    gl.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);

    ResolveBackBufferSize(&m_parameters);
    GLuint colour = CreateGLTexture();
    m_backBuffer = new Surface(m_link, nullptr, GL_TEXTURE_2D, colour, 0, 0, 0, D3DFMT_A8R8G8B8, true);
    if (m_parameters.EnableAutoDepthStencil) {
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
        gl.Finish();
    }
    m_link->device = nullptr;
    if (g_current == this) {
        g_current = nullptr;
    }
    m_context.reset();
}

ULONG Device::AddRef() { return ++m_references; }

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
    if (parameters->BackBufferFormat == D3DFMT_UNKNOWN) {
        parameters->BackBufferFormat = D3DFMT_X8R8G8B8;
    }
}

HRESULT Device::ResizeBackBuffer(UINT width, UINT height) {
    GLint maxSize = 0;
    gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width == 0 || height == 0 || width > static_cast<UINT>(maxSize) || height > static_cast<UINT>(maxSize)) {
        return D3DERR_INVALIDCALL;
    }
    ForgetSurfaceName(m_backBuffer->target, m_backBuffer->name);
    m_backBuffer->Resize(width, height);
    gl.BindTexture(GL_TEXTURE_2D, m_backBuffer->name);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    if (m_autoDepth != nullptr) {
        ForgetSurfaceName(m_autoDepth->target, m_autoDepth->name);
        m_autoDepth->Resize(width, height);
    }
    ForgetTextureUnits();
    return gl.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

void Device::SetFullscreen(bool fullscreen) {
    if (fullscreen != m_fullscreen) {
        m_context->SetFullscreen(fullscreen);
        m_fullscreen = fullscreen;
    }
}

void Device::ApplyDefaultState() {
    ReleaseBindings();
    Hold(m_targets[0], m_backBuffer);
    Hold(m_depthStencil, m_autoDepth);
    gl.Viewport(0, 0, static_cast<GLsizei>(m_backBuffer->width), static_cast<GLsizei>(m_backBuffer->height));
    m_framebufferDirty = true;
    m_blendDirty = true;
    m_inScene = false;

    std::fill(std::begin(m_renderStates), std::end(m_renderStates), 0);
    m_renderStates[D3DRS_ZENABLE] = m_autoDepth != nullptr ? D3DZB_TRUE : D3DZB_FALSE;
    m_renderStates[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_renderStates[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    m_renderStates[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    m_renderStates[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    m_renderStates[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    m_renderStates[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    m_renderStates[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    m_renderStates[D3DRS_CLIPPING] = TRUE;
    m_renderStates[D3DRS_COLORWRITEENABLE] = 0xF;
    m_renderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    m_renderStates[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    m_renderStates[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    for (D3DRENDERSTATETYPE state : {D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_ZWRITEENABLE, D3DRS_CULLMODE,
                                     D3DRS_ZFUNC, D3DRS_STENCILENABLE, D3DRS_STENCILFUNC, D3DRS_STENCILPASS,
                                     D3DRS_STENCILWRITEMASK, D3DRS_SRCBLEND, D3DRS_COLORWRITEENABLE,
                                     D3DRS_BLENDOP, D3DRS_SRGBWRITEENABLE}) {
        ApplyRenderState(state);
    }
    for (int target = 1; target < kRenderTargets; ++target) {
        gl.ColorMaski(static_cast<GLuint>(target), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    gl.Disable(GL_SCISSOR_TEST);

    for (int stage = 0; stage < kStages; ++stage) {
        DWORD* states = m_samplerStates[stage];
        std::fill(states, states + kSamplerStates, 0);
        states[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        states[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        states[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        states[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        states[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        states[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        states[D3DSAMP_MAXANISOTROPY] = 1;
        for (D3DSAMPLERSTATETYPE type : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW, D3DSAMP_MAGFILTER,
                                         D3DSAMP_MINFILTER}) {
            ApplySampler(static_cast<DWORD>(stage), type);
        }
    }
    std::fill(std::begin(m_vertexConstants), std::end(m_vertexConstants), 0.0f);
    std::fill(std::begin(m_pixelConstants), std::end(m_pixelConstants), 0.0f);
    ++m_constantSerial;
    std::fill(std::begin(m_vertexSerials), std::end(m_vertexSerials), m_constantSerial);
    std::fill(std::begin(m_pixelSerials), std::end(m_pixelSerials), m_constantSerial);
}

void Device::ApplyRenderState(D3DRENDERSTATETYPE state) {
    const DWORD* rs = m_renderStates;
    switch (state) {
    case D3DRS_ZENABLE:
        rs[D3DRS_ZENABLE] != 0 ? gl.Enable(GL_DEPTH_TEST) : gl.Disable(GL_DEPTH_TEST);
        break;
    case D3DRS_ZWRITEENABLE:
        gl.DepthMask(rs[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
        break;
    case D3DRS_ZFUNC:
        gl.DepthFunc(CompareFunction(rs[D3DRS_ZFUNC]));
        break;
    case D3DRS_FILLMODE:
        gl.PolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                          : rs[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                                                  : GL_FILL);
        break;
    case D3DRS_CULLMODE:
        if (rs[D3DRS_CULLMODE] == D3DCULL_CW || rs[D3DRS_CULLMODE] == D3DCULL_CCW) {
            gl.Enable(GL_CULL_FACE);
            gl.FrontFace(GL_CCW);
            gl.CullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? kCullClockwise : kCullCounterClockwise);
        } else {
            gl.Disable(GL_CULL_FACE);
        }
        break;
    case D3DRS_STENCILENABLE:
        rs[D3DRS_STENCILENABLE] != 0 ? gl.Enable(GL_STENCIL_TEST) : gl.Disable(GL_STENCIL_TEST);
        break;
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
        gl.StencilFunc(CompareFunction(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF),
                       rs[D3DRS_STENCILMASK]);
        break;
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
        gl.StencilOp(StencilOperation(rs[D3DRS_STENCILFAIL]), StencilOperation(rs[D3DRS_STENCILZFAIL]),
                     StencilOperation(rs[D3DRS_STENCILPASS]));
        break;
    case D3DRS_STENCILWRITEMASK:
        gl.StencilMask(rs[D3DRS_STENCILWRITEMASK]);
        break;
    case D3DRS_ALPHABLENDENABLE:
        m_blendDirty = true;
        break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    case D3DRS_SEPARATEALPHABLENDENABLE:
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0) {
            gl.BlendFuncSeparate(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]),
                                 BlendFactor(rs[D3DRS_SRCBLENDALPHA]), BlendFactor(rs[D3DRS_DESTBLENDALPHA]));
        } else {
            gl.BlendFuncSeparate(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]),
                                 BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
        }
        if (state == D3DRS_SEPARATEALPHABLENDENABLE) {
            ApplyRenderState(D3DRS_BLENDOP);
        }
        break;
    case D3DRS_BLENDOP:
    case D3DRS_BLENDOPALPHA:
        gl.BlendEquationSeparate(BlendEquation(rs[D3DRS_BLENDOP]),
                                 BlendEquation(rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0 ? rs[D3DRS_BLENDOPALPHA]
                                                                                       : rs[D3DRS_BLENDOP]));
        break;
    case D3DRS_COLORWRITEENABLE: {
        DWORD mask = rs[D3DRS_COLORWRITEENABLE];
        gl.ColorMaski(0, (mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                      (mask & D3DCOLORWRITEENABLE_BLUE) != 0, (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);
        break;
    }
    case D3DRS_SRGBWRITEENABLE:
        rs[D3DRS_SRGBWRITEENABLE] != 0 ? gl.Enable(GL_FRAMEBUFFER_SRGB) : gl.Disable(GL_FRAMEBUFFER_SRGB);
        break;
    default:
        break;  // clipping and the alpha test: kept, GL core has no switch for them
    }
}

void Device::ApplySampler(DWORD stage, D3DSAMPLERSTATETYPE type) {
    const DWORD* states = m_samplerStates[stage];
    GLuint sampler = m_samplers[stage];
    switch (type) {
    case D3DSAMP_ADDRESSU:
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(states[D3DSAMP_ADDRESSU]));
        break;
    case D3DSAMP_ADDRESSV:
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(states[D3DSAMP_ADDRESSV]));
        break;
    case D3DSAMP_ADDRESSW:
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(states[D3DSAMP_ADDRESSW]));
        break;
    case D3DSAMP_MAGFILTER:
        gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                             states[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
        break;
    case D3DSAMP_MINFILTER:
    case D3DSAMP_MIPFILTER: {
        // Anisotropic without a higher MAXANISOTROPY samples as linear.
        bool linear = states[D3DSAMP_MINFILTER] != D3DTEXF_POINT && states[D3DSAMP_MINFILTER] != D3DTEXF_NONE;
        DWORD mip = states[D3DSAMP_MIPFILTER];
        GLint filter;
        if (mip == D3DTEXF_NONE) {
            filter = linear ? GL_LINEAR : GL_NEAREST;
        } else if (mip == D3DTEXF_POINT) {
            filter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        } else {
            filter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        }
        gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
        break;
    }
    default:
        break;
    }
}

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
    D3DPRESENT_PARAMETERS resolved = *parameters;
    ResolveBackBufferSize(&resolved);
    ReleaseBindings();
    HRESULT hr = ResizeBackBuffer(resolved.BackBufferWidth, resolved.BackBufferHeight);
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

HRESULT Device::Present(const RECT*, const RECT*, HWND, const void*) {
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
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
    gl.BlitFramebuffer(0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                       (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    m_context->Swap();
    ApplyRenderState(D3DRS_COLORWRITEENABLE);
    ApplyRenderState(D3DRS_SRGBWRITEENABLE);
    m_framebufferDirty = true;
    return gl.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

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

void Device::ApplyFramebuffer() {
    if (!m_framebufferDirty) {
        return;
    }
    m_framebufferDirty = false;
    m_blendDirty = true;
    FramebufferKey key{};
    for (int i = 0; i < kRenderTargets; ++i) {
        if (m_targets[i] != nullptr) {
            key[i] = {m_targets[i]->target, m_targets[i]->name, m_targets[i]->level};
        }
    }
    Surface* depth = m_depthStencil;
    if (depth != nullptr && m_targets[0] != nullptr &&
        (depth->width < m_targets[0]->width || depth->height < m_targets[0]->height)) {
        depth = nullptr;  // Direct3D needs it at least as large; GL would clip to it
    }
    if (depth != nullptr) {
        key[kRenderTargets] = {depth->target, depth->name, 0};
    }
    auto found = m_framebuffers.find(key);
    if (found != m_framebuffers.end()) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, found->second);
        return;
    }
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLenum buffers[kRenderTargets];
    for (int i = 0; i < kRenderTargets; ++i) {
        buffers[i] = GL_NONE;
        if (m_targets[i] != nullptr) {
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, m_targets[i]->target,
                                    m_targets[i]->name, m_targets[i]->level);
            buffers[i] = GL_COLOR_ATTACHMENT0 + i;
        }
    }
    gl.DrawBuffers(kRenderTargets, buffers);
    if (depth != nullptr) {
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER,
                                   depth->info.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                   GL_RENDERBUFFER, depth->name);
    }
    GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "Direct3D layer: incomplete frame buffer (0x%x)\n", status);
    }
    m_framebuffers[key] = framebuffer;
}

void Device::ForgetSurfaceName(GLenum target, GLuint name) {
    bool bound = false;
    for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();) {
        bool uses = std::any_of(it->first.begin(), it->first.end(), [&](const Attachment& attachment) {
            return attachment.name == name && attachment.target == target;
        });
        if (uses) {
            gl.DeleteFramebuffers(1, &it->second);
            it = m_framebuffers.erase(it);
            bound = true;
        } else {
            ++it;
        }
    }
    if (bound) {
        m_framebufferDirty = true;
    }
    for (auto& unit : m_units) {
        for (auto& binding : unit) {
            if (binding.name == name) {
                binding = UnitBinding{};
            }
        }
    }
}

void Device::ForgetTextureUnits() {
    for (auto& unit : m_units) {
        unit[0] = unit[1] = UnitBinding{};
    }
}

void Device::ForgetShader(GLuint name) {
    for (auto it = m_programs.begin(); it != m_programs.end();) {
        if (it->first.first == name || it->first.second == name) {
            if (m_usedProgram == it->second.name) {
                gl.UseProgram(0);
                m_usedProgram = 0;
            }
            gl.DeleteProgram(it->second.name);
            it = m_programs.erase(it);
        } else {
            ++it;
        }
    }
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    if ((count > 0 && rects == nullptr) || (flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) == 0) {
        return D3DERR_INVALIDCALL;
    }
    ApplyFramebuffer();
    Surface* depth = m_depthStencil;
    if (depth != nullptr && m_targets[0] != nullptr &&
        (depth->width < m_targets[0]->width || depth->height < m_targets[0]->height)) {
        depth = nullptr;
    }
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && depth == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if ((flags & D3DCLEAR_STENCIL) != 0 && !depth->info.stencil) {
        return D3DERR_INVALIDCALL;
    }
    const float rgba[4] = {static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                           static_cast<float>(color & 0xFF) / 255.0f,
                           static_cast<float>((color >> 24) & 0xFF) / 255.0f};
    const GLint stencilValue = static_cast<GLint>(stencil & 0xFF);
    DWORD passes = count > 0 ? count : 1;
    for (DWORD pass = 0; pass < passes; ++pass) {
        if (count > 0) {
            const D3DRECT& r = rects[pass];
            if (r.x2 <= r.x1 || r.y2 <= r.y1) {
                continue;
            }
            gl.Enable(GL_SCISSOR_TEST);
            gl.Scissor(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);  // window rows run top down here
        }
        if ((flags & D3DCLEAR_TARGET) != 0) {
            for (int i = 0; i < kRenderTargets; ++i) {
                if (m_targets[i] != nullptr) {
                    gl.ColorMaski(static_cast<GLuint>(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                    gl.ClearBufferfv(GL_COLOR, i, rgba);
                }
            }
            ApplyRenderState(D3DRS_COLORWRITEENABLE);
        }
        bool clearDepth = (flags & D3DCLEAR_ZBUFFER) != 0;
        bool clearStencil = (flags & D3DCLEAR_STENCIL) != 0;
        if (clearDepth) {
            gl.DepthMask(GL_TRUE);
        }
        if (clearStencil) {
            gl.StencilMask(0xFF);
        }
        if (clearDepth && clearStencil) {
            gl.ClearBufferfi(GL_DEPTH_STENCIL, 0, z, stencilValue);
        } else if (clearDepth) {
            gl.ClearBufferfv(GL_DEPTH, 0, &z);
        } else if (clearStencil) {
            gl.ClearBufferiv(GL_STENCIL, 0, &stencilValue);
        }
        ApplyRenderState(D3DRS_ZWRITEENABLE);
        ApplyRenderState(D3DRS_STENCILWRITEMASK);
    }
    if (count > 0) {
        gl.Disable(GL_SCISSOR_TEST);
    }
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (surface == nullptr || index >= kRenderTargets) {
        return D3DERR_INVALIDCALL;
    }
    if (m_targets[index] == nullptr) {
        *surface = nullptr;
        return D3DERR_NOTFOUND;
    }
    *surface = m_targets[index];
    m_targets[index]->AddRef();
    return D3D_OK;
}

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    if (index >= kRenderTargets || (index == 0 && surface == nullptr)) {
        return D3DERR_INVALIDCALL;
    }
    auto* target = dynamic_cast<Surface*>(surface);
    if ((surface != nullptr && target == nullptr) || (target != nullptr && target->info.depth)) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    Hold(m_targets[index], target);
    m_framebufferDirty = true;
    if (index == 0) {
        gl.Viewport(0, 0, static_cast<GLsizei>(target->width), static_cast<GLsizei>(target->height));
    }
    return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD,
                                          BOOL, IDirect3DSurface9** surface, HANDLE*) {
    FormatInfo info;
    if (surface == nullptr || width == 0 || height == 0 || !GetFormatInfo(format, &info) || !info.depth) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    GLuint name = 0;
    gl.GenRenderbuffers(1, &name);
    auto* created = new Surface(m_link, nullptr, GL_RENDERBUFFER, name, 0, width, height, format, true);
    created->Resize(width, height);
    if (gl.GetError() != GL_NO_ERROR) {
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *surface = created;
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    auto* depth = dynamic_cast<Surface*>(surface);
    if ((surface != nullptr && depth == nullptr) || (depth != nullptr && !depth->info.depth)) {
        return D3DERR_INVALIDCALL;
    }
    Hold(m_depthStencil, depth);
    m_framebufferDirty = true;
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD, D3DFORMAT format, D3DPOOL,
                              IDirect3DTexture9** texture, HANDLE*) {
    FormatInfo info;
    if (texture == nullptr || width == 0 || height == 0 || !GetFormatInfo(format, &info) || info.depth) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    UINT fullChain = 1;
    for (UINT size = std::max(width, height); size > 1; size >>= 1) {
        ++fullChain;
    }
    if (levels == 0 || levels > fullChain) {
        levels = fullChain;
    }
    GLuint name = CreateGLTexture();
    gl.BindTexture(GL_TEXTURE_2D, name);
    for (UINT level = 0; level < levels; ++level) {
        gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(info.internalFormat),
                      static_cast<GLsizei>(std::max(width >> level, 1u)),
                      static_cast<GLsizei>(std::max(height >> level, 1u)), 0, info.format, info.type, nullptr);
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    gl.BindTexture(GL_TEXTURE_2D, 0);
    ForgetTextureUnits();
    if (gl.GetError() != GL_NO_ERROR) {
        gl.DeleteTextures(1, &name);
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = new Texture(m_link, name, width, height, levels, format);
    return D3D_OK;
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT, DWORD, D3DFORMAT format, D3DPOOL,
                                  IDirect3DCubeTexture9** texture, HANDLE*) {
    FormatInfo info;
    if (texture == nullptr || edge == 0 || !GetFormatInfo(format, &info) || info.depth) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    GLuint name = CreateGLTexture();
    gl.BindTexture(GL_TEXTURE_CUBE_MAP, name);
    for (int face = 0; face < 6; ++face) {
        gl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, static_cast<GLint>(info.internalFormat),
                      static_cast<GLsizei>(edge), static_cast<GLsizei>(edge), 0, info.format, info.type, nullptr);
    }
    gl.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
    gl.BindTexture(GL_TEXTURE_CUBE_MAP, 0);
    ForgetTextureUnits();
    if (gl.GetError() != GL_NO_ERROR) {
        gl.DeleteTextures(1, &name);
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = new CubeTexture(m_link, name, edge, format);
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (stage >= kStages) {
        return D3DERR_INVALIDCALL;
    }
    if (texture != nullptr && dynamic_cast<Texture*>(texture) == nullptr &&
        dynamic_cast<CubeTexture*>(texture) == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    Hold(m_textures[stage], texture);
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler >= kStages || static_cast<uint32_t>(type) >= kSamplerStates) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    m_samplerStates[sampler][type] = value;
    ApplySampler(sampler, type);
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (static_cast<uint32_t>(state) >= 256) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    m_renderStates[state] = value;
    ApplyRenderState(state);
    return D3D_OK;
}

namespace {

template <class ShaderType, class Interface>
HRESULT CreateShaderFromCode(const LinkPtr& link, bool pixelShader, const DWORD* code, Interface** shader) {
    if (code == nullptr || shader == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    ShaderCodeHeader header;
    std::memcpy(&header, code, sizeof(header));
    if (header.magic != kShaderCodeMagic || (header.pixelShader != 0) != pixelShader) {
        return D3DERR_INVALIDCALL;
    }
    std::string source(reinterpret_cast<const char*>(code) + sizeof(header), header.length);
    std::string log;
    GLuint name = CompileGLShader(pixelShader, source, &log);
    if (name == 0) {
        return D3DERR_INVALIDCALL;
    }
    *shader = new ShaderType(link, name);
    return D3D_OK;
}

}  // namespace

HRESULT Device::CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader) {
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    return CreateShaderFromCode<VertexShader>(m_link, false, code, shader);
}

HRESULT Device::CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader) {
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    return CreateShaderFromCode<PixelShader>(m_link, true, code, shader);
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
    auto* vertexShader = dynamic_cast<VertexShader*>(shader);
    if (shader != nullptr && vertexShader == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    Hold(m_vertexShader, vertexShader);
    return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
    auto* pixelShader = dynamic_cast<PixelShader*>(shader);
    if (shader != nullptr && pixelShader == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    Hold(m_pixelShader, pixelShader);
    return D3D_OK;
}

HRESULT Device::StoreConstants(float* bank, uint64_t* serials, UINT capacity, UINT start, const float* data,
                               UINT count) {
    if (data == nullptr || start > capacity || count > capacity - start) {
        return D3DERR_INVALIDCALL;
    }
    std::memcpy(bank + start * 4, data, count * 4 * sizeof(float));
    ++m_constantSerial;
    std::fill(serials + start, serials + start + count, m_constantSerial);
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
    return StoreConstants(m_vertexConstants, m_vertexSerials, kVertexConstants, start, data, count);
}

HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
    return StoreConstants(m_pixelConstants, m_pixelSerials, kPixelConstants, start, data, count);
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                        IDirect3DVertexDeclaration9** declaration) {
    if (elements == nullptr || declaration == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<D3DVERTEXELEMENT9> list;
    for (const D3DVERTEXELEMENT9* element = elements; element->Stream != 0xFF; ++element) {
        if (element->Type > D3DDECLTYPE_D3DCOLOR || list.size() >= 64) {
            return D3DERR_INVALIDCALL;
        }
        list.push_back(*element);
    }
    *declaration = new VertexDeclaration(std::move(list));
    return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    auto* layerDeclaration = dynamic_cast<VertexDeclaration*>(declaration);
    if (declaration != nullptr && layerDeclaration == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    Hold(m_declaration, layerDeclaration);
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9** buffer, HANDLE*) {
    if (buffer == nullptr || length == 0) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    GLuint name = 0;
    gl.GenBuffers(1, &name);
    *buffer = new VertexBuffer(m_link, name, length);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL, IDirect3DIndexBuffer9** buffer,
                                  HANDLE*) {
    if (buffer == nullptr || length == 0 || format != D3DFMT_INDEX16) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    GLuint name = 0;
    gl.GenBuffers(1, &name);
    *buffer = new IndexBuffer(m_link, name, length);
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    auto* vertexBuffer = dynamic_cast<VertexBuffer*>(buffer);
    if (stream != 0 || (buffer != nullptr && vertexBuffer == nullptr)) {
        return D3DERR_INVALIDCALL;
    }
    Hold(m_stream, vertexBuffer);
    m_streamOffset = offset;
    m_streamStride = stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer) {
    auto* indexBuffer = dynamic_cast<IndexBuffer*>(buffer);
    if (buffer != nullptr && indexBuffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    Hold(m_indices, indexBuffer);
    return D3D_OK;
}

Device::Program* Device::CurrentProgram() {
    auto key = std::make_pair(m_vertexShader->name, m_pixelShader->name);
    auto found = m_programs.find(key);
    if (found != m_programs.end()) {
        return found->second.name != 0 ? &found->second : nullptr;
    }
    Program& program = m_programs[key];
    GLuint name = gl.CreateProgram();
    gl.AttachShader(name, key.first);
    gl.AttachShader(name, key.second);
    gl.LinkProgram(name);
    gl.DetachShader(name, key.first);
    gl.DetachShader(name, key.second);
    GLint status = GL_FALSE;
    gl.GetProgramiv(name, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        char log[1024] = {};
        gl.GetProgramInfoLog(name, sizeof(log), nullptr, log);
        std::fprintf(stderr, "Direct3D layer: shaders do not link: %s\n", log);
        gl.DeleteProgram(name);
        return nullptr;  // kept as a failed entry: reported once
    }
    program.name = name;
    gl.UseProgram(name);
    m_usedProgram = name;
    // Constant banks and their active sizes (the linker trims unused tails).
    GLint uniforms = 0;
    gl.GetProgramiv(name, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint i = 0; i < uniforms; ++i) {
        char uniformName[64] = {};
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveUniform(name, static_cast<GLuint>(i), sizeof(uniformName), nullptr, &size, &type, uniformName);
        if (std::strncmp(uniformName, "kelvoVertexConstants", 20) == 0) {
            program.vertexConstants = gl.GetUniformLocation(name, "kelvoVertexConstants");
            program.vertexConstantCount = size;
        } else if (std::strncmp(uniformName, "kelvoPixelConstants", 19) == 0) {
            program.pixelConstants = gl.GetUniformLocation(name, "kelvoPixelConstants");
            program.pixelConstantCount = size;
        }
    }
    for (int stage = 0; stage < 4; ++stage) {
        char samplerName[4] = {'s', static_cast<char>('0' + stage), 0, 0};
        GLint location = gl.GetUniformLocation(name, samplerName);
        if (location >= 0) {
            gl.Uniform1i(location, stage);
        }
    }
    return &program;
}

void Device::UploadConstants(Program& program) {
    auto upload = [this](GLint location, GLint count, const uint64_t* serials, const float* bank,
                         uint64_t* uploaded) {
        if (location < 0 || *uploaded == m_constantSerial) {
            return;
        }
        GLint last = -1;
        for (GLint i = 0; i < count; ++i) {
            if (serials[i] > *uploaded) {
                last = i;
            }
        }
        if (last >= 0) {
            gl.Uniform4fv(location, last + 1, bank);
        }
        *uploaded = m_constantSerial;
    };
    upload(program.vertexConstants, program.vertexConstantCount, m_vertexSerials, m_vertexConstants,
           &program.vertexUploaded);
    upload(program.pixelConstants, program.pixelConstantCount, m_pixelSerials, m_pixelConstants,
           &program.pixelUploaded);
}

void Device::ApplyTextures() {
    for (int stage = 0; stage < kStages; ++stage) {
        UnitBinding wanted[2] = {};
        if (m_textures[stage] != nullptr) {
            if (auto* texture = dynamic_cast<Texture*>(m_textures[stage])) {
                wanted[0] = {GL_TEXTURE_2D, texture->name};
            } else if (auto* cube = dynamic_cast<CubeTexture*>(m_textures[stage])) {
                wanted[1] = {GL_TEXTURE_CUBE_MAP, cube->name};
            }
            // Never sample a texture that is also being drawn to.
            for (auto* target : m_targets) {
                if (target != nullptr && target->target != GL_RENDERBUFFER &&
                    (target->name == wanted[0].name || target->name == wanted[1].name)) {
                    wanted[0] = wanted[1] = UnitBinding{};
                }
            }
        }
        for (int kind = 0; kind < 2; ++kind) {
            if (m_units[stage][kind].name != wanted[kind].name || m_units[stage][kind].target == 0) {
                gl.ActiveTexture(GL_TEXTURE0 + stage);
                gl.BindTexture(kind == 0 ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP, wanted[kind].name);
                m_units[stage][kind] = {kind == 0 ? GLenum(GL_TEXTURE_2D) : GLenum(GL_TEXTURE_CUBE_MAP),
                                        wanted[kind].name};
            }
        }
    }
}

void Device::ApplyBlend() {
    if (!m_blendDirty) {
        return;
    }
    m_blendDirty = false;
    if (m_renderStates[D3DRS_ALPHABLENDENABLE] == 0) {
        gl.Disable(GL_BLEND);
        return;
    }
    for (int i = 0; i < kRenderTargets; ++i) {
        bool twoChannel = m_targets[i] != nullptr && m_targets[i]->format == D3DFMT_G16R16;
        twoChannel ? gl.Disablei(GL_BLEND, static_cast<GLuint>(i)) : gl.Enablei(GL_BLEND, static_cast<GLuint>(i));
    }
}

void Device::ApplyAttributes(const uint8_t* base, UINT stride) {
    uint32_t enabled = 0;
    for (const D3DVERTEXELEMENT9& element : m_declaration->elements) {
        int location = AttributeLocation(element.Usage, element.UsageIndex);
        if (element.Stream != 0 || location < 0) {
            continue;
        }
        const void* pointer = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + element.Offset);
        if (element.Type == D3DDECLTYPE_D3DCOLOR) {
            gl.VertexAttribPointer(static_cast<GLuint>(location), GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE,
                                   static_cast<GLsizei>(stride), pointer);
        } else {
            gl.VertexAttribPointer(static_cast<GLuint>(location), element.Type + 1, GL_FLOAT, GL_FALSE,
                                   static_cast<GLsizei>(stride), pointer);
        }
        enabled |= 1u << location;
    }
    uint32_t changed = enabled ^ m_enabledAttributes;
    for (GLuint location = 0; changed != 0; ++location, changed >>= 1) {
        if ((changed & 1u) != 0) {
            (enabled & (1u << location)) != 0 ? gl.EnableVertexAttribArray(location)
                                             : gl.DisableVertexAttribArray(location);
        }
    }
    m_enabledAttributes = enabled;
}

bool Device::PrepareDraw() {
    if (m_vertexShader == nullptr || m_pixelShader == nullptr || m_declaration == nullptr || !MakeCurrent()) {
        return false;
    }
    ApplyFramebuffer();
    Program* program = CurrentProgram();
    if (program == nullptr) {
        return false;
    }
    if (m_usedProgram != program->name) {
        gl.UseProgram(program->name);
        m_usedProgram = program->name;
    }
    UploadConstants(*program);
    ApplyTextures();
    ApplyBlend();
    return true;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                     UINT startIndex, UINT primitiveCount) {
    GLenum mode = 0;
    GLsizei count = 0;
    if (!PrimitiveMode(type, primitiveCount, &mode, &count) || m_stream == nullptr || m_indices == nullptr ||
        numVertices == 0) {
        return D3DERR_INVALIDCALL;
    }
    UINT available = static_cast<UINT>(m_indices->data.size() / 2);
    if (startIndex >= available) {
        return D3DERR_INVALIDCALL;
    }
    count = static_cast<GLsizei>(std::min<UINT>(static_cast<UINT>(count), available - startIndex));
    if (!PrepareDraw()) {
        return D3D_OK;  // no shader pair: nothing is drawn
    }
    if (m_arrayBinding != m_stream->name) {
        gl.BindBuffer(GL_ARRAY_BUFFER, m_stream->name);
        m_arrayBinding = m_stream->name;
    }
    if (m_elementBinding != m_indices->name) {
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices->name);
        m_elementBinding = m_indices->name;
    }
    ApplyAttributes(reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(m_streamOffset)), m_streamStride);
    gl.DrawRangeElementsBaseVertex(mode, minIndex, minIndex + numVertices - 1, count, GL_UNSIGNED_SHORT,
                                   reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2),
                                   baseVertex);
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) {
    GLenum mode = 0;
    GLsizei count = 0;
    if (!PrimitiveMode(type, primitiveCount, &mode, &count) || vertices == nullptr || stride == 0 ||
        primitiveCount == 0) {
        return D3DERR_INVALIDCALL;
    }
    // Direct3D forgets stream 0 after a draw from user memory.
    Hold(m_stream, static_cast<VertexBuffer*>(nullptr));
    m_streamOffset = 0;
    m_streamStride = 0;
    if (!PrepareDraw()) {
        return D3D_OK;
    }
    GLsizeiptr bytes = static_cast<GLsizeiptr>(count) * stride;
    if (m_arrayBinding != m_userBuffer) {
        gl.BindBuffer(GL_ARRAY_BUFFER, m_userBuffer);
        m_arrayBinding = m_userBuffer;
    }
    gl.BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);  // orphan the previous contents
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
    ApplyAttributes(nullptr, stride);
    gl.DrawArrays(mode, 0, count);
    return D3D_OK;
}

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
    rgba->assign(static_cast<size_t>(source->width) * source->height * 4, 0.0f);
    gl.ReadPixels(0, 0, static_cast<GLsizei>(source->width), static_cast<GLsizei>(source->height), GL_RGBA,
                  GL_FLOAT, rgba->data());
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &framebuffer);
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
