#pragma once
// A recording stand-in for the Direct3D objects the graphics library uses.
// Install it with DXDevice::SetDirect3DFactory(FakeDirect3D::Create) while a
// FakeDirect3DState is g_fake.
//
// Two lists record the calls, in order:
// - calls: the short list the device tests pin (Direct3DCreate9,
//   GetAdapterDisplayMode, CreateDevice, TestCooperativeLevel,
//   GetDeviceCaps, Reset, Present, BeginScene, EndScene, Clear,
//   CreateDepthStencilSurface);
// - log: every device call with its arguments, as "Name arg arg ...":
//   numbers in decimal, objects by their label (Name()), "null" for none.
//   Draw calls, constants and creation calls are there too.
// The device hands out textures, cube textures and surfaces with their
// descriptions, render target 0 (the back buffer until another is bound),
// shaders, declarations and buffers that keep the bytes written between
// Lock and Unlock. Like the real device it holds a reference on everything
// bound to it. Any call can be made to fail once (Fail). PNG loading and
// shader compiling are D3DX's and work only on the layer's own device.

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "d3d9/d3d9.h"

struct FakeDirect3DState {
    std::vector<std::string> calls;
    std::vector<std::string> log;
    std::deque<HRESULT> cooperativeResults;
    std::deque<HRESULT> resetResults;
    HRESULT presentResult = D3D_OK;
    HRESULT beginSceneResult = D3D_OK;
    HRESULT createDeviceResult = D3D_OK;
    bool refuseDirect3D = false;
    DWORD primitiveMiscCaps = D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
    D3DFORMAT adapterFormat = D3DFMT_X8R8G8B8;
    D3DPRESENT_PARAMETERS createParameters = {};
    D3DPRESENT_PARAMETERS resetParameters = {};
    // Every SetRenderState that succeeded: (state, value).
    std::vector<std::pair<DWORD, DWORD>> renderStates;
    // The float4 constant banks as last set.
    std::vector<float> vertexConstants = std::vector<float>(256 * 4, 0.0f);
    std::vector<float> pixelConstants = std::vector<float>(224 * 4, 0.0f);
    // The vertices of the last DrawPrimitiveUP.
    std::vector<uint8_t> userVertices;
    int liveObjects = 0;

    // The occurrence-th call (counted from 1) of the device call named call
    // returns result, once.
    void Fail(const std::string& call, int occurrence = 1, HRESULT result = D3DERR_INVALIDCALL);
    // Every pending Fail is dropped.
    void ClearFailures() { m_failures.clear(); }
    // How often the short list holds exactly this entry.
    int Count(const std::string& call) const;
    // How many log entries start with this text (a whole word or more).
    int CountLogged(const std::string& prefix) const;
    // The log entries that start with this text, in order.
    std::vector<std::string> Logged(const std::string& prefix) const;
    // Both lists and the recorded render states emptied.
    void ClearCalls();

    // Used by the stand-in: the result of the named call when a Fail is due,
    // and the next label of a kind of object.
    bool TakeFailure(const std::string& call, HRESULT* result);
    std::string NextLabel(const std::string& kind);

private:
    struct Failure {
        std::string call;
        int remaining;
        HRESULT result;
    };
    std::vector<Failure> m_failures;
    std::vector<std::pair<std::string, int>> m_labels;
};

inline FakeDirect3DState* g_fake = nullptr;

// The label of an object of the stand-in ("Texture1", "Surface3", ...), or
// "null"; "?" for an object that is not the stand-in's.
std::string Name(const IUnknown* object);

// Reference counting and labels shared by every object of the stand-in.
class FakeLabel {
public:
    const std::string& Label() const { return m_label; }

protected:
    explicit FakeLabel(const std::string& kind);
    virtual ~FakeLabel() = default;

private:
    std::string m_label;
};

template <class Base>
class FakeObject : public Base, public FakeLabel {
public:
    // A counted object is one of liveObjects until its last Release.
    explicit FakeObject(const std::string& kind, bool counted = true) : FakeLabel(kind), m_counted(counted) {
        if (m_counted) ++g_fake->liveObjects;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        ULONG left = --m_references;
        if (left == 0) {
            if (m_counted) --g_fake->liveObjects;
            delete this;
        }
        return left;
    }
    ULONG References() const { return m_references; }

private:
    ULONG m_references = 1;
    bool m_counted;
};

class FakeTexture;
class FakeCubeTexture;

// A surface: the back buffer, a depth-stencil surface, or a level of a
// texture or a face of a cube texture (which shares its owner's count).
class FakeSurface : public FakeObject<IDirect3DSurface9> {
public:
    FakeSurface(const D3DSURFACE_DESC& desc, IUnknown* owner = nullptr);
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    D3DSURFACE_DESC& Desc() { return m_desc; }

private:
    D3DSURFACE_DESC m_desc;
    IUnknown* m_owner;
};

class FakeTexture : public FakeObject<IDirect3DTexture9> {
public:
    FakeTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~FakeTexture() override;
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    // Level 0 without a reference added.
    FakeSurface* Level0() { return m_levels.front(); }

private:
    std::vector<FakeSurface*> m_levels;
};

class FakeCubeTexture : public FakeObject<IDirect3DCubeTexture9> {
public:
    FakeCubeTexture(UINT edge, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~FakeCubeTexture() override;
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
    FakeSurface* Face(int face) { return m_faces[face]; }

private:
    FakeSurface* m_faces[6];
};

template <class Base>
class FakeBuffer : public FakeObject<Base> {
public:
    FakeBuffer(const std::string& kind, UINT length) : FakeObject<Base>(kind), m_bytes(length, 0) {}
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD) override {
        if (data == nullptr || offset > m_bytes.size() || m_locked) return D3DERR_INVALIDCALL;
        m_locked = true;
        *data = m_bytes.data() + offset;
        (void)size;
        return D3D_OK;
    }
    HRESULT Unlock() override {
        if (!m_locked) return D3DERR_INVALIDCALL;
        m_locked = false;
        ++m_unlocks;
        return D3D_OK;
    }
    // What the buffer holds: the bytes written while it was locked.
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    int Unlocks() const { return m_unlocks; }

private:
    std::vector<uint8_t> m_bytes;
    bool m_locked = false;
    int m_unlocks = 0;
};

using FakeVertexBuffer = FakeBuffer<IDirect3DVertexBuffer9>;
using FakeIndexBuffer = FakeBuffer<IDirect3DIndexBuffer9>;

class FakeVertexDeclaration : public FakeObject<IDirect3DVertexDeclaration9> {
public:
    explicit FakeVertexDeclaration(std::vector<D3DVERTEXELEMENT9> elements)
        : FakeObject("VertexDeclaration"), m_elements(std::move(elements)) {}
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return m_elements; }

private:
    std::vector<D3DVERTEXELEMENT9> m_elements;
};

class FakeVertexShader : public FakeObject<IDirect3DVertexShader9> {
public:
    FakeVertexShader() : FakeObject("VertexShader") {}
};

class FakePixelShader : public FakeObject<IDirect3DPixelShader9> {
public:
    FakePixelShader() : FakeObject("PixelShader") {}
};

class FakeDevice : public FakeObject<IDirect3DDevice9> {
public:
    explicit FakeDevice(const D3DPRESENT_PARAMETERS& parameters);
    ~FakeDevice() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;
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

    // What is bound (no reference added).
    IDirect3DSurface9* BoundTarget(int index) const { return m_targets[index]; }
    IDirect3DSurface9* BoundDepthStencil() const { return m_depthStencil; }
    IDirect3DBaseTexture9* BoundTexture(int stage) const { return m_textures[stage]; }
    IDirect3DVertexShader9* BoundVertexShader() const { return m_vertexShader; }
    IDirect3DPixelShader9* BoundPixelShader() const { return m_pixelShader; }
    FakeSurface* BackBuffer() const { return m_backBuffer; }

private:
    // Logs the call; true when an injected failure is due (result set).
    bool Enter(const std::string& entry, HRESULT* result);
    void Unbind();

    FakeSurface* m_backBuffer;
    IDirect3DSurface9* m_targets[4] = {};
    IDirect3DSurface9* m_depthStencil = nullptr;
    IDirect3DBaseTexture9* m_textures[16] = {};
    IDirect3DVertexShader9* m_vertexShader = nullptr;
    IDirect3DPixelShader9* m_pixelShader = nullptr;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    IDirect3DVertexBuffer9* m_stream = nullptr;
    IDirect3DIndexBuffer9* m_indices = nullptr;
};

class FakeDirect3D : public FakeObject<IDirect3D9> {
public:
    FakeDirect3D() : FakeObject("Direct3D") {}
    static IDirect3D9* Create(UINT version);
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD behaviour, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice9** device) override;
};
