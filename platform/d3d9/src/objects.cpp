/*
 * Implements the lifetime and storage of the GL-backed objects that stand behind the Direct3D
 * interfaces. Texture levels and cube faces are surfaces that pass their reference counts to the
 * container, so holding one level keeps the whole texture alive. Destructors reach GL through the
 * shared link: the device must still exist and its context must become current before a name is
 * deleted. Buffers are written in CPU memory between Lock and Unlock, and Unlock sends the bytes
 * to GL.
 */
#include "objects.h"

#include <cstring>

#include "device.h"

namespace D3D9Layer {

bool GetFormatInfo(D3DFORMAT format, FormatInfo* info) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        *info = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false, false};
        return true;
    case D3DFMT_G16R16:
        *info = {GL_RG16, GL_RG, GL_UNSIGNED_SHORT, false, false};
        return true;
    case D3DFMT_R32F:
        *info = {GL_R32F, GL_RED, GL_FLOAT, false, false};
        return true;
    case D3DFMT_D24S8:
        *info = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, true, true};
        return true;
    case D3DFMT_D16:
        *info = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, true, false};
        return true;
    // The caller's info is left as it was, so a Surface of an unknown format keeps the zero and
    // false defaults.
    default:
        return false;
    }
}

// Surface

Surface::Surface(LinkPtr link, IUnknown* container, GLenum target, GLuint name, GLint level, UINT width,
                 UINT height, D3DFORMAT format, bool ownsName)
    : target(target), name(name), level(level), width(width), height(height), format(format),
      m_link(std::move(link)), m_container(container), m_ownsName(ownsName) {
    GetFormatInfo(format, &info);
}

Surface::~Surface() {
    // GL deletes act on the current context, hence MakeCurrent comes before them. Levels and faces
    // do not own their name and skip all this; their container deletes it once.
    if (m_ownsName && m_link->device != nullptr && m_link->device->MakeCurrent()) {
        m_link->device->ForgetSurfaceName(target, name);
        if (target == GL_RENDERBUFFER) {
            gl.DeleteRenderbuffers(1, &name);
        } else {
            gl.DeleteTextures(1, &name);
        }
    }
}

// A contained surface never uses its own count. Its AddRef and Release move the container's count,
// and the returned number is the container's too.
ULONG Surface::AddRef() { return m_container != nullptr ? m_container->AddRef() : ++m_references; }

ULONG Surface::Release() {
    if (m_container != nullptr) {
        // This may delete the container and with it this surface, so no member may be touched
        // after the call.
        return m_container->Release();
    }
    ULONG left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    desc->Format = format;
    // Usage is derived from the format alone: D24S8 and D16 report depth-stencil, and the color
    // formats report render target.
    desc->Usage = info.depth ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET;
    desc->Pool = D3DPOOL_DEFAULT;
    desc->Width = width;
    desc->Height = height;
    return D3D_OK;
}

// The context must already be current, as nothing here makes it so. The name stays the same while
// the old contents are lost, and the binding point used is left at 0 rather than restored.
void Surface::Resize(UINT newWidth, UINT newHeight) {
    width = newWidth;
    height = newHeight;
    if (target == GL_RENDERBUFFER) {
        gl.BindRenderbuffer(GL_RENDERBUFFER, name);
        gl.RenderbufferStorage(GL_RENDERBUFFER, info.internalFormat, static_cast<GLsizei>(width),
                               static_cast<GLsizei>(height));
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    } else {
        gl.BindTexture(GL_TEXTURE_2D, name);
        gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(info.internalFormat), static_cast<GLsizei>(width),
                      static_cast<GLsizei>(height), 0, info.format, info.type, nullptr);
        gl.BindTexture(GL_TEXTURE_2D, 0);
    }
}

// Texture

Texture::Texture(LinkPtr link, GLuint name, UINT width, UINT height, UINT levels, D3DFORMAT format)
    : name(name), format(format), m_link(std::move(link)), m_levels(levels) {
    for (UINT level = 0; level < levels; ++level) {
        // Each level halves the size and stops at 1. A 16x4 texture with five levels gets 16x4,
        // 8x2, 4x1, 2x1 and 1x1; the shift alone would give height 0 from the fourth level on.
        UINT w = width >> level;
        UINT h = height >> level;
        m_surfaces.push_back(std::make_unique<Surface>(m_link, this, GL_TEXTURE_2D, name, static_cast<GLint>(level),
                                                       w > 0 ? w : 1, h > 0 ? h : 1, format, false));
    }
}

Texture::~Texture() {
    m_surfaces.clear();
    if (m_link->device != nullptr && m_link->device->MakeCurrent()) {
        m_link->device->ForgetSurfaceName(GL_TEXTURE_2D, name);
        gl.DeleteTextures(1, &name);
    }
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (surface == nullptr || level >= m_levels) {
        return D3DERR_INVALIDCALL;
    }
    *surface = m_surfaces[level].get();
    // The reference handed to the caller is counted on the texture, where the surface's Release
    // will give it back.
    AddRef();
    return D3D_OK;
}

// CubeTexture

CubeTexture::CubeTexture(LinkPtr link, GLuint name, UINT edge, D3DFORMAT format)
    : name(name), m_link(std::move(link)) {
    for (int face = 0; face < 6; ++face) {
        // The six GL face targets have consecutive values, so face 3 becomes
        // GL_TEXTURE_CUBE_MAP_NEGATIVE_Y. All faces share one texture name.
        m_faces[face] = std::make_unique<Surface>(m_link, this, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, name, 0, edge,
                                                  edge, format, false);
    }
}

CubeTexture::~CubeTexture() {
    for (auto& face : m_faces) {
        face.reset();
    }
    if (m_link->device != nullptr && m_link->device->MakeCurrent()) {
        // The faces were surfaces under six different targets with the same name, so each pair is
        // forgotten, then the cube target itself, before GL can reuse the name.
        for (int face = 0; face < 6; ++face) {
            m_link->device->ForgetSurfaceName(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, name);
        }
        m_link->device->ForgetSurfaceName(GL_TEXTURE_CUBE_MAP, name);
        gl.DeleteTextures(1, &name);
    }
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) {
    // The unsigned cast turns a negative face into a large number, so one comparison rejects both
    // ends of the range.
    if (surface == nullptr || level != 0 || static_cast<uint32_t>(face) > 5) {
        return D3DERR_INVALIDCALL;
    }
    *surface = m_faces[face].get();
    AddRef();
    return D3D_OK;
}

// Buffers

template <class Interface>
Buffer<Interface>::~Buffer() {
    if (m_link->device != nullptr && m_link->device->MakeCurrent()) {
        gl.DeleteBuffers(1, &name);
    }
}

template <class Interface>
HRESULT Buffer<Interface>::Lock(UINT offset, UINT size, void** pointer, DWORD) {
    // Testing offset first keeps the subtraction from wrapping, and no sum can overflow. With 320
    // bytes, offset 300 leaves 20, so size 100 is refused. Size 0 passes and still yields a
    // pointer to the offset.
    if (pointer == nullptr || m_locked || offset > data.size() || size > data.size() - offset) {
        return D3DERR_INVALIDCALL;
    }
    m_locked = true;
    *pointer = data.data() + offset;
    return D3D_OK;
}

template <class Interface>
HRESULT Buffer<Interface>::Unlock() {
    if (!m_locked) {
        return D3DERR_INVALIDCALL;
    }
    // The lock ends even when the upload cannot happen, so a lost device does not leave the buffer
    // locked. The CPU copy keeps the written bytes.
    m_locked = false;
    if (m_link->device == nullptr || !m_link->device->MakeCurrent()) {
        return D3DERR_DEVICELOST;
    }
    // The element binding belongs to the vertex array: upload through the
    // array-buffer binding for both kinds.
    GLint previous = 0;
    gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
    gl.BindBuffer(GL_ARRAY_BUFFER, name);
    // The whole copy is sent, whatever range was locked, and this also gives the GL buffer its
    // storage.
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
    return D3D_OK;
}

// The member bodies are visible only here, so a buffer of another interface type needs its own
// instantiation line to link.
template class Buffer<IDirect3DVertexBuffer9>;
template class Buffer<IDirect3DIndexBuffer9>;

// Shaders

template <class Interface>
Shader<Interface>::~Shader() {
    if (m_link->device != nullptr && m_link->device->MakeCurrent()) {
        m_link->device->ForgetShader(name);
        gl.DeleteShader(name);
    }
}

template class Shader<IDirect3DVertexShader9>;
template class Shader<IDirect3DPixelShader9>;

GLuint CompileGLShader(bool pixelShader, const std::string& source, std::string* log) {
    GLuint shader = gl.CreateShader(pixelShader ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
    const GLchar* text = source.c_str();
    GLint length = static_cast<GLint>(source.size());
    gl.ShaderSource(shader, 1, &text, &length);
    gl.CompileShader(shader);
    GLint status = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    GLint logLength = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (log != nullptr) {
        log->clear();
        // The length counts the closing NUL, so 1 means an empty log. A three-letter log reports 4
        // and is trimmed back to 3 below. The log is filled on success as well, which keeps
        // warnings.
        if (logLength > 1) {
            std::string text(static_cast<size_t>(logLength), '\0');
            gl.GetShaderInfoLog(shader, logLength, nullptr, text.data());
            text.resize(std::strlen(text.c_str()));
            *log = text;
        }
    }
    // The delete must follow the log query, which needs the shader to exist.
    if (status != GL_TRUE) {
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace D3D9Layer
