// Resource creation: surfaces, textures, shaders, declarations and buffers.
#include "device.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace D3D9Layer {

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE, DWORD,
                                          BOOL, IDirect3DSurface9** surface, HANDLE*) {
    FormatInfo info;
    // Only depth formats pass, the reverse of the texture methods, which refuse them.
    // GetFormatInfo has to succeed before info.depth is read, so the order of the tests matters.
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
    // Storage is allocated in Resize, and GL reports a lack of memory only through its error flag.
    // On failure the new object is given up through Release and the caller's pointer is not
    // written.
    if (gl.GetError() != GL_NO_ERROR) {
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *surface = created;
    return D3D_OK;
}

namespace {

// Zero bytes enough for any level of a width x height image of at most 16
// bytes a pixel: new render targets start cleared to 0, as the renderer's
// first frames read them before anything was drawn.
std::vector<uint8_t> ZeroPixels(DWORD usage, UINT width, UINT height) {
    // An empty result tells the callers to pass null to TexImage2D, which allocates storage with
    // undefined contents.
    if ((usage & D3DUSAGE_RENDERTARGET) == 0) {
        return {};
    }
    // The cast widens the product before it is taken, so large sizes do not overflow 32 bits where
    // size_t is wider.
    return std::vector<uint8_t>(static_cast<size_t>(width) * height * 16, 0);
}

}  // namespace

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL,
                              IDirect3DTexture9** texture, HANDLE*) {
    FormatInfo info;
    if (texture == nullptr || width == 0 || height == 0 || !GetFormatInfo(format, &info) || info.depth) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    // Counts the levels down to 1 x 1 by halving the longer side. A 256 x 64 texture gives 256,
    // 128 and so on to 1, which is 9 levels.
    UINT fullChain = 1;
    for (UINT size = std::max(width, height); size > 1; size >>= 1) {
        ++fullChain;
    }
    // Zero asks for the full chain in Direct3D. A larger request is cut to the same length, as
    // there is no level below 1 x 1.
    if (levels == 0 || levels > fullChain) {
        levels = fullChain;
    }
    const std::vector<uint8_t> zeros = ZeroPixels(usage, width, height);
    GLuint name = CreateGLTexture();
    gl.BindTexture(GL_TEXTURE_2D, name);
    // Each side is halved per level but never falls below 1: level 7 of a 256 x 64 texture is 2 x
    // 1. The zero buffer is sized for level 0 and so covers the smaller levels too.
    for (UINT level = 0; level < levels; ++level) {
        gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(info.internalFormat),
                      static_cast<GLsizei>(std::max(width >> level, 1u)),
                      static_cast<GLsizei>(std::max(height >> level, 1u)), 0, info.format, info.type,
                      zeros.empty() ? nullptr : zeros.data());
    }
    // GL assumes a far longer chain by default and treats a texture with missing levels as
    // incomplete when a mipmap filter is used. The highest level is therefore set to the last one
    // allocated.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    gl.BindTexture(GL_TEXTURE_2D, 0);
    // The binds above went to whichever unit was active, so the record in m_units may no longer
    // match GL. All units are forgotten because that unit is not tracked.
    ForgetTextureUnits();
    if (gl.GetError() != GL_NO_ERROR) {
        gl.DeleteTextures(1, &name);
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = new Texture(m_link, name, width, height, levels, format);
    return D3D_OK;
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT, DWORD usage, D3DFORMAT format, D3DPOOL,
                                  IDirect3DCubeTexture9** texture, HANDLE*) {
    FormatInfo info;
    if (texture == nullptr || edge == 0 || !GetFormatInfo(format, &info) || info.depth) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    // One face-sized buffer serves all six faces, since GL copies the pixels in each call.
    const std::vector<uint8_t> zeros = ZeroPixels(usage, edge, edge);
    GLuint name = CreateGLTexture();
    gl.BindTexture(GL_TEXTURE_CUBE_MAP, name);
    // The six face targets are consecutive GL constants starting at positive X.
    for (int face = 0; face < 6; ++face) {
        gl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, static_cast<GLint>(info.internalFormat),
                      static_cast<GLsizei>(edge), static_cast<GLsizei>(edge), 0, info.format, info.type,
                      zeros.empty() ? nullptr : zeros.data());
    }
    // The levels argument is ignored and only level 0 exists, so the chain must end there for
    // mipmap filters to work.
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

namespace {

// Shared by both shader kinds. ShaderType is named by the caller and Interface is deduced from the
// output pointer. The caller must have made the context current, because compiling needs it.
template <class ShaderType, class Interface>
HRESULT CreateShaderFromCode(const LinkPtr& link, bool pixelShader, const DWORD* code, Interface** shader) {
    if (code == nullptr || shader == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    ShaderCodeHeader header;
    // The code is not Direct3D bytecode but a header followed directly by header.length bytes of
    // shader source. Both the marker and the shader kind must match, so a pixel shader passed to
    // CreateVertexShader is refused.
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

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                        IDirect3DVertexDeclaration9** declaration) {
    if (elements == nullptr || declaration == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<D3DVERTEXELEMENT9> list;
    // Stream 0xFF is the end marker of a Direct3D declaration and is not stored. At most 64
    // elements are taken, so a list without the marker fails at the 65th. Types after D3DCOLOR are
    // refused because ApplyAttributes handles only floats and colours.
    for (const D3DVERTEXELEMENT9* element = elements; element->Stream != 0xFF; ++element) {
        if (element->Type > D3DDECLTYPE_D3DCOLOR || list.size() >= 64) {
            return D3DERR_INVALIDCALL;
        }
        list.push_back(*element);
    }
    *declaration = new VertexDeclaration(std::move(list));
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9** buffer, HANDLE*) {
    if (buffer == nullptr || length == 0) {
        return D3DERR_INVALIDCALL;
    }
    if (!MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    // GenBuffers only reserves a name. The buffer object comes into being in GL when the name is
    // first bound.
    GLuint name = 0;
    gl.GenBuffers(1, &name);
    *buffer = new VertexBuffer(m_link, name, length);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL, IDirect3DIndexBuffer9** buffer,
                                  HANDLE*) {
    // DrawIndexedPrimitive counts two bytes an index and draws with GL_UNSIGNED_SHORT, so 32-bit
    // indices are refused here.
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

}  // namespace D3D9Layer
