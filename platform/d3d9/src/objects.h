#pragma once
// The layer's objects behind the Direct3D interfaces.

#include <memory>
#include <string>
#include <vector>

#include "d3d9/d3d9.h"
#include "d3d9/d3dx9.h"
#include "glfunctions.h"

namespace D3D9Layer {

class Device;

// Shared between a device and the objects it made: the device is null once
// it is gone, and objects released later free only their memory (their GL
// names went with the context).
struct DeviceLink {
    Device* device = nullptr;
};
using LinkPtr = std::shared_ptr<DeviceLink>;

template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    ULONG m_references = 1;
};

struct FormatInfo {
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    bool depth = false;
    bool stencil = false;
};
// False for a format the layer does not make.
bool GetFormatInfo(D3DFORMAT format, FormatInfo* info);

// A surface: a level of a texture, a face of a cube (both counted with their
// container), or a depth-stencil or back-buffer surface of its own.
class Surface : public IDirect3DSurface9 {
public:
    Surface(LinkPtr link, IUnknown* container, GLenum target, GLuint name, GLint level, UINT width, UINT height,
            D3DFORMAT format, bool ownsName);
    ~Surface() override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;

    // Re-creates an owned surface's storage at another size (device reset).
    void Resize(UINT width, UINT height);

    GLenum target;  // GL_TEXTURE_2D, a cube face or GL_RENDERBUFFER
    GLuint name;
    GLint level;
    UINT width;
    UINT height;
    D3DFORMAT format;
    FormatInfo info;

private:
    LinkPtr m_link;
    IUnknown* m_container;
    bool m_ownsName;
    ULONG m_references = 1;
};

class Texture : public RefCounted<IDirect3DTexture9> {
public:
    Texture(LinkPtr link, GLuint name, UINT width, UINT height, UINT levels, D3DFORMAT format);
    ~Texture() override;
    DWORD GetLevelCount() override { return m_levels; }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;

    GLuint name;
    D3DFORMAT format;

private:
    LinkPtr m_link;
    UINT m_levels;
    std::vector<std::unique_ptr<Surface>> m_surfaces;
};

class CubeTexture : public RefCounted<IDirect3DCubeTexture9> {
public:
    CubeTexture(LinkPtr link, GLuint name, UINT edge, D3DFORMAT format);
    ~CubeTexture() override;
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;

    GLuint name;

private:
    LinkPtr m_link;
    std::unique_ptr<Surface> m_faces[6];
};

// A vertex or index buffer: a CPU copy written through Lock, uploaded at Unlock.
template <class Interface>
class Buffer : public RefCounted<Interface> {
public:
    Buffer(LinkPtr link, GLuint name, UINT length) : name(name), data(length), m_link(std::move(link)) {}
    ~Buffer() override;
    HRESULT Lock(UINT offset, UINT size, void** pointer, DWORD flags) override;
    HRESULT Unlock() override;

    GLuint name;
    std::vector<uint8_t> data;

private:
    LinkPtr m_link;
    bool m_locked = false;
};
using VertexBuffer = Buffer<IDirect3DVertexBuffer9>;
using IndexBuffer = Buffer<IDirect3DIndexBuffer9>;

class VertexDeclaration : public RefCounted<IDirect3DVertexDeclaration9> {
public:
    explicit VertexDeclaration(std::vector<D3DVERTEXELEMENT9> elements) : elements(std::move(elements)) {}
    std::vector<D3DVERTEXELEMENT9> elements;
};

template <class Interface>
class Shader : public RefCounted<Interface> {
public:
    Shader(LinkPtr link, GLuint name) : name(name), m_link(std::move(link)) {}
    ~Shader() override;
    GLuint name;

private:
    LinkPtr m_link;
};
using VertexShader = Shader<IDirect3DVertexShader9>;
using PixelShader = Shader<IDirect3DPixelShader9>;

class Blob : public RefCounted<ID3DXBuffer> {
public:
    explicit Blob(std::string bytes) : m_bytes(std::move(bytes)) {}
    void* GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_bytes.size()); }

private:
    std::string m_bytes;  // std::string keeps a NUL after the bytes
};

class ConstantTable : public RefCounted<ID3DXConstantTable> {};

// Compiled code handed from D3DXCompileShaderFromFileW to Create*Shader:
// a header, then the full GLSL source (preamble included).
struct ShaderCodeHeader {
    uint32_t magic;
    uint32_t pixelShader;
    uint32_t length;
};
constexpr uint32_t kShaderCodeMagic = 0x534C474B;  // "KGLS"

// Compiles one GLSL stage; returns the shader name or 0, and the log.
GLuint CompileGLShader(bool pixelShader, const std::string& source, std::string* log);

}  // namespace D3D9Layer
