/*
 * Presents the IDirect3DDevice9 interface on top of OpenGL by recording what the caller binds and
 * settling the dependent GL state when a draw is made. Sampler and render states are translated as
 * they are set, apart from the blend switch, while shaders, constants, textures and vertex input
 * wait for PrepareDraw and ApplyAttributes. Several fields mirror what GL has bound, so that
 * unchanged state is not sent again; code that changes GL behind them must reset the matching
 * field or call a Forget method. Bound objects are kept by reference through Hold. GL calls need
 * this device's context, so MakeCurrent has to succeed before them.
 */
#pragma once
// The Direct3D device over one GL context. Its members are defined in
// device.cpp (lifetime and frame), devicestate.cpp (state translation),
// devicetargets.cpp (targets and Clear), deviceresources.cpp (resource
// creation) and devicedraw.cpp (the draw path).

#include <array>
#include <map>
#include <memory>
#include <utility>

#include "glcontext.h"
#include "objects.h"

namespace D3D9Layer {

constexpr int kRenderTargets = 4;
constexpr int kStages = 16;
// Direct3D numbers its sampler states from 1 to 13 and the type is used directly as the index, so
// 14 entries are needed and entry 0 stays unused.
constexpr int kSamplerStates = 14;
constexpr UINT kVertexConstants = 256;
constexpr UINT kPixelConstants = 224;

// Stores value in a binding slot, holding a reference on it and dropping the
// one on what the slot held.
template <class T>
void Hold(T*& slot, T* value) {
    // The new reference is taken before the old one is dropped. If slot and value are the same
    // object and the slot holds its last reference, the opposite order would destroy it before it
    // is stored again.
    if (value != nullptr) {
        value->AddRef();
    }
    if (slot != nullptr) {
        slot->Release();
    }
    slot = value;
}

class Device : public IDirect3DDevice9 {
public:
    // Makes the device on a context that is current; null on failure.
    static Device* Create(std::unique_ptr<GLContext> context, HWND window, const D3DPRESENT_PARAMETERS& parameters);

    // The device whose context D3DX and D3DPERF calls use: the last one made
    // that still lives.
    static Device* Current();

    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* destination, HWND window, const void* dirtyRegion) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* shared) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, HANDLE* shared) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader) override;
    HRESULT CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override;
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;

    // Layer services for the objects and D3DX.
    // The parameters with the back-buffer size and format filled in.
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_parameters; }
    // False means no GL call may follow. The creation methods and state setters turn it into
    // D3DERR_DEVICELOST, while the draw calls skip the draw and still return D3D_OK.
    bool MakeCurrent();
    // A texture or renderbuffer name is going away: drop frame buffers that use it.
    void ForgetSurfaceName(GLenum target, GLuint name);
    // Deletes the linked programs that contain this shader, vertex or pixel, and drops their cache
    // entries.
    void ForgetShader(GLuint name);
    // Texture units were rebound outside the draw path: bind again at the next draw.
    void ForgetTextureUnits();
    HRESULT ReadSurface(IDirect3DSurface9* surface, std::vector<float>* rgba, UINT* width, UINT* height);
    GLuint CreateGLTexture();

private:
    // Copies float4 constants into a bank and stamps the registers written.
    HRESULT StoreConstants(float* bank, uint64_t* serials, UINT capacity, UINT start, const float* data, UINT count);

    // A linked shader pair with its uniform locations and the constant serials it has seen. A name
    // of 0 marks a pair that failed to link, and a location of -1 means the program has no such
    // bank.
    struct Program {
        GLuint name = 0;
        GLint vertexConstants = -1;
        GLint vertexConstantCount = 0;
        GLint pixelConstants = -1;
        GLint pixelConstantCount = 0;
        uint64_t vertexUploaded = 0;
        uint64_t pixelUploaded = 0;
    };
    // One image attached to a frame buffer. The defaulted comparison gives FramebufferKey the
    // ordering that std::map needs, so equal sets of attachments find the same frame buffer.
    struct Attachment {
        GLenum target = 0;
        GLuint name = 0;
        GLint level = 0;
        auto operator<=>(const Attachment&) const = default;
    };
    using FramebufferKey = std::array<Attachment, kRenderTargets + 1>;
    // What a texture unit is known to hold. Target 0 means unknown, which differs from a known
    // binding of name 0 and forces a new bind.
    struct UnitBinding {
        GLenum target = 0;
        GLuint name = 0;
    };

    Device(std::unique_ptr<GLContext> context, HWND window, const D3DPRESENT_PARAMETERS& parameters);
    ~Device() override;

    bool Initialize();
    void ReleaseBindings();
    void ApplyDefaultState();
    void ApplyRenderState(D3DRENDERSTATETYPE state);
    void ApplySampler(DWORD stage, D3DSAMPLERSTATETYPE type);
    void ApplyFramebuffer();
    void ApplyBlend();
    Program* CurrentProgram();
    void UploadConstants(Program& program);
    void ApplyTextures();
    void ApplyAttributes(const uint8_t* base, UINT stride);
    bool PrepareDraw();
    HRESULT ResizeBackBuffer(UINT width, UINT height);
    void SetFullscreen(bool fullscreen);
    void ResolveBackBufferSize(D3DPRESENT_PARAMETERS* parameters);

    ULONG m_references = 1;
    // Handed to the GL-backed objects this device creates, in place of a plain device pointer.
    LinkPtr m_link;
    std::unique_ptr<GLContext> m_context;
    HWND m_window;
    D3DPRESENT_PARAMETERS m_parameters;
    bool m_fullscreen = false;
    bool m_inScene = false;

    Surface* m_backBuffer = nullptr;
    Surface* m_autoDepth = nullptr;
    Surface* m_targets[kRenderTargets] = {};
    Surface* m_depthStencil = nullptr;
    IDirect3DBaseTexture9* m_textures[kStages] = {};
    // Indexed by stage and then by D3DSAMPLERSTATETYPE. The values stay in Direct3D terms and
    // ApplySampler translates them into the stage's GL sampler object.
    DWORD m_samplerStates[kStages][kSamplerStates] = {};
    GLuint m_samplers[kStages] = {};
    UnitBinding m_units[kStages][2] = {};  // [0] 2D, [1] cube
    // Indexed directly by D3DRENDERSTATETYPE. States without a GL counterpart are stored here too.
    DWORD m_renderStates[256] = {};

    VertexShader* m_vertexShader = nullptr;
    PixelShader* m_pixelShader = nullptr;
    VertexDeclaration* m_declaration = nullptr;
    VertexBuffer* m_stream = nullptr;
    UINT m_streamOffset = 0;
    UINT m_streamStride = 0;
    IndexBuffer* m_indices = nullptr;

    // Four floats a register, so register 10 starts at element 40.
    float m_vertexConstants[kVertexConstants * 4] = {};
    float m_pixelConstants[kPixelConstants * 4] = {};
    // For each register, the value of m_constantSerial when it was last written. A program needs
    // the register again if this is above its own uploaded serial.
    uint64_t m_vertexSerials[kVertexConstants] = {};
    uint64_t m_pixelSerials[kPixelConstants] = {};
    // One counter for both banks. It only grows, so a program can tell with one comparison that
    // nothing was written since its last upload.
    uint64_t m_constantSerial = 0;

    GLuint m_vertexArray = 0;
    GLuint m_userBuffer = 0;
    // Buffer names last bound for indices and vertices, compared before each draw to skip repeated
    // binds.
    GLuint m_elementBinding = 0;
    GLuint m_arrayBinding = 0;
    // Bit n is set while attribute location n is enabled in GL.
    uint32_t m_enabledAttributes = 0;
    std::map<FramebufferKey, GLuint> m_framebuffers;
    GLuint m_presentFramebuffer = 0;
    bool m_framebufferDirty = true;
    // Set when the blend switch changes, and needed as well when a target's format changes, since
    // ApplyBlend decides for each target.
    bool m_blendDirty = true;
    // Keyed by the GL names of the vertex and pixel shader, in that order.
    std::map<std::pair<GLuint, GLuint>, Program> m_programs;
    GLuint m_usedProgram = 0;
};

}  // namespace D3D9Layer
