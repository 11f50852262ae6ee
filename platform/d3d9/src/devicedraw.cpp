// The draw path: shaders, constants, vertex input, programs per shader pair,
// texture units and the draw calls.
#include "device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace D3D9Layer {

namespace {

// Attribute location of a declaration element, -1 for usages no shader reads.
int AttributeLocation(BYTE usage, BYTE index) {
    // Positions, normals, tangents, binormals and colour have one location each, and texture
    // coordinates 0 to 3 take locations 4 to 7. TEXCOORD2, for example, lands on 6 and TEXCOORD4
    // gives -1, which makes ApplyAttributes skip the element.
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

// Turns a Direct3D primitive count into the vertex count GL expects. Lists multiply and strips or
// fans add the shared vertices: 4 triangles need 12 vertices as a list but 6 as a strip or fan. An
// unknown type returns false and leaves both outputs untouched.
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

}  // namespace

void Device::ForgetTextureUnits() {
    for (auto& unit : m_units) {
        // A target of 0 makes ApplyTextures bind again even where the wanted name is 0. Resetting
        // the names alone would pass for a unit known to be empty.
        unit[0] = unit[1] = UnitBinding{};
    }
}

// GL may hand out a deleted shader name again, and the cache is keyed by names. An entry left
// behind could then match a new shader and return a program linked from the old one.
void Device::ForgetShader(GLuint name) {
    for (auto it = m_programs.begin(); it != m_programs.end();) {
        if (it->first.first == name || it->first.second == name) {
            // A program in use is only marked for deletion by GL, so it is unbound first. Clearing
            // m_usedProgram also keeps a later program that receives the same name from being
            // taken for the one already in use.
            if (m_usedProgram == it->second.name) {
                gl.UseProgram(0);
                m_usedProgram = 0;
            }
            gl.DeleteProgram(it->second.name);
            // erase returns the next entry, so the loop advances here without touching the removed
            // iterator.
            it = m_programs.erase(it);
        } else {
            ++it;
        }
    }
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
    // The cast yields null both for a null argument and for an object that is not this layer's
    // class. Null is accepted and unbinds the shader, after which PrepareDraw refuses to draw; a
    // foreign object is an error and leaves the old binding in place.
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
    // Comparing count with the room left avoids the overflow that start + count could have. With a
    // capacity of 256 and a start of 250, a count of 6 passes and 7 is refused. Nothing is written
    // on failure.
    if (data == nullptr || start > capacity || count > capacity - start) {
        return D3DERR_INVALIDCALL;
    }
    std::memcpy(bank + start * 4, data, count * 4 * sizeof(float));
    // The whole call shares one new serial, which is above what each program has recorded, so
    // UploadConstants finds these registers in the programs that read them. No GL call is made
    // here and no current context is needed.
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

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    auto* layerDeclaration = dynamic_cast<VertexDeclaration*>(declaration);
    if (declaration != nullptr && layerDeclaration == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    Hold(m_declaration, layerDeclaration);
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    auto* vertexBuffer = dynamic_cast<VertexBuffer*>(buffer);
    // Only stream 0 exists in this layer, and ApplyAttributes skips elements that name another. A
    // null buffer is allowed and makes indexed draws fail until one is set.
    if (stream != 0 || (buffer != nullptr && vertexBuffer == nullptr)) {
        return D3DERR_INVALIDCALL;
    }
    Hold(m_stream, vertexBuffer);
    // Offset and stride are only kept here. They reach GL in ApplyAttributes, once the declaration
    // for the draw is known.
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

// Finds the program for the bound shader pair, linking it on first use. Both shaders must be
// bound, which PrepareDraw checks. A std::map keeps its elements in place as others are added, so
// the returned pointer holds until ForgetShader removes the entry.
Device::Program* Device::CurrentProgram() {
    auto key = std::make_pair(m_vertexShader->name, m_pixelShader->name);
    auto found = m_programs.find(key);
    if (found != m_programs.end()) {
        return found->second.name != 0 ? &found->second : nullptr;
    }
    // The entry is inserted before linking, with name 0. If the link fails it stays that way, and
    // later draws with the pair return null at the lookup above without linking again.
    Program& program = m_programs[key];
    GLuint name = gl.CreateProgram();
    gl.AttachShader(name, key.first);
    gl.AttachShader(name, key.second);
    gl.LinkProgram(name);
    // A linked program no longer needs its shader objects. Detaching lets GL free a deleted shader
    // at once, where an attached one would live as long as the program.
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
    // Uniform calls write to the program in use, so it must be current before the sampler units
    // are set below.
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
        // Only the prefix is compared because GL reports a uniform array with "[0]" after its
        // name. The size it returns is in array elements, here one float4 register each.
        if (std::strncmp(uniformName, "kelvoVertexConstants", 20) == 0) {
            program.vertexConstants = gl.GetUniformLocation(name, "kelvoVertexConstants");
            program.vertexConstantCount = size;
        } else if (std::strncmp(uniformName, "kelvoPixelConstants", 19) == 0) {
            program.pixelConstants = gl.GetUniformLocation(name, "kelvoPixelConstants");
            program.pixelConstantCount = size;
        }
    }
    // Samplers named s0 to s3 read from the texture unit of the same number. The value is stored
    // in the program, so setting it once after linking is enough.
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
        // Returns early when the program lacks this bank or when neither bank was written since
        // its last upload.
        if (location < 0 || *uploaded == m_constantSerial) {
            return;
        }
        GLint last = -1;
        // Finds the highest register that is newer than the program's copy, looking no further
        // than the registers the program uses.
        for (GLint i = 0; i < count; ++i) {
            if (serials[i] > *uploaded) {
                last = i;
            }
        }
        // One call sends everything from register 0 up to that one. If registers 3 and 10 changed,
        // last is 10 and 11 registers are sent. If only the other bank changed, last stays -1 and
        // nothing is sent, but the serial still moves forward to spare the next scan.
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
        // Both entries start as name 0, so an empty stage or the kind not in use gets unbound.
        UnitBinding wanted[2] = {};
        if (m_textures[stage] != nullptr) {
            if (auto* texture = dynamic_cast<Texture*>(m_textures[stage])) {
                wanted[0] = {GL_TEXTURE_2D, texture->name};
            } else if (auto* cube = dynamic_cast<CubeTexture*>(m_textures[stage])) {
                wanted[1] = {GL_TEXTURE_CUBE_MAP, cube->name};
            }
            // Never sample a texture that is also being drawn to.
            for (auto* target : m_targets) {
                // Renderbuffers are left out because their names are numbered apart from texture
                // names, and an equal number there means nothing. Textures of both kinds share one
                // numbering, so comparing the name is enough.
                if (target != nullptr && target->target != GL_RENDERBUFFER &&
                    (target->name == wanted[0].name || target->name == wanted[1].name)) {
                    wanted[0] = wanted[1] = UnitBinding{};
                }
            }
        }
        // A GL unit holds a 2D and a cube texture side by side. When a stage goes from 2D texture
        // 5 to cube texture 9, the first pass binds 0 to the 2D target and the second binds 9 to
        // the cube target.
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

// Describes the vertex layout to GL from the bound declaration. VertexAttribPointer records the
// buffer bound to GL_ARRAY_BUFFER at that moment, so callers bind theirs first. base is then an
// offset into that buffer, not a memory address.
void Device::ApplyAttributes(const uint8_t* base, UINT stride) {
    uint32_t enabled = 0;
    for (const D3DVERTEXELEMENT9& element : m_declaration->elements) {
        int location = AttributeLocation(element.Usage, element.UsageIndex);
        if (element.Stream != 0 || location < 0) {
            continue;
        }
        // The sum is done on integers, as base may be null and does not point to an object. A
        // stream offset of 64 and an element offset of 12 give 76.
        const void* pointer = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + element.Offset);
        // A D3DCOLOR lies in memory as blue, green, red, alpha. GL_BGRA restores the order and
        // normalisation maps 0 to 255 onto 0 to 1.
        if (element.Type == D3DDECLTYPE_D3DCOLOR) {
            gl.VertexAttribPointer(static_cast<GLuint>(location), GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE,
                                   static_cast<GLsizei>(stride), pointer);
        } else {
            // The types below D3DCOLOR are FLOAT1 to FLOAT4 with values 0 to 3, so Type + 1 is the
            // component count. CreateVertexDeclaration rejects higher types, which keeps this
            // true.
            gl.VertexAttribPointer(static_cast<GLuint>(location), element.Type + 1, GL_FLOAT, GL_FALSE,
                                   static_cast<GLsizei>(stride), pointer);
        }
        enabled |= 1u << location;
    }
    // Only locations that differ from the last draw are switched. With 0b10011 wanted and 0b00011
    // enabled, the difference is 0b10000 and location 4 alone is turned on.
    uint32_t changed = enabled ^ m_enabledAttributes;
    for (GLuint location = 0; changed != 0; ++location, changed >>= 1) {
        if ((changed & 1u) != 0) {
            (enabled & (1u << location)) != 0 ? gl.EnableVertexAttribArray(location)
                                             : gl.DisableVertexAttribArray(location);
        }
    }
    m_enabledAttributes = enabled;
}

// Brings GL in line with the recorded state, except for vertex input, which the draw calls set up
// themselves. False means nothing can be drawn: a shader or the declaration is unset, the context
// is unavailable, or the shaders do not link.
bool Device::PrepareDraw() {
    if (m_vertexShader == nullptr || m_pixelShader == nullptr || m_declaration == nullptr || !MakeCurrent()) {
        return false;
    }
    ApplyFramebuffer();
    Program* program = CurrentProgram();
    if (program == nullptr) {
        return false;
    }
    // CurrentProgram makes a newly linked program current but not one it finds in the cache. This
    // has to precede UploadConstants, whose uniform calls go to the program in use.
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
    // Indices are 16 bits wide, so two bytes of the buffer make one.
    UINT available = static_cast<UINT>(m_indices->data.size() / 2);
    if (startIndex >= available) {
        return D3DERR_INVALIDCALL;
    }
    // Keeps the draw inside the index buffer. With 100 indices, a start of 90 and 5 listed
    // triangles, 15 are asked for and 10 remain; GL draws 3 triangles and ignores the spare index.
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
    // The upper bound is inclusive, hence the - 1; numVertices of 0 was refused above because it
    // would wrap. The range refers to the indices as stored, before baseVertex is added. The start
    // is passed as a byte offset, two bytes an index.
    gl.DrawRangeElementsBaseVertex(mode, minIndex, minIndex + numVertices - 1, count, GL_UNSIGNED_SHORT,
                                   reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2),
                                   baseVertex);
    return D3D_OK;
}

// Copies the caller's vertices into m_userBuffer and draws from there, since GL core profiles do
// not read vertex arrays from client memory.
HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) {
    GLenum mode = 0;
    GLsizei count = 0;
    if (!PrimitiveMode(type, primitiveCount, &mode, &count) || vertices == nullptr || stride == 0 ||
        primitiveCount == 0) {
        return D3DERR_INVALIDCALL;
    }
    // Direct3D forgets stream 0 after a draw from user memory.
    Hold(m_stream, static_cast<VertexBuffer*>(nullptr));
    // Cleared before PrepareDraw, so the stream is forgotten even when no shader pair is bound and
    // nothing gets drawn.
    m_streamOffset = 0;
    m_streamStride = 0;
    if (!PrepareDraw()) {
        return D3D_OK;
    }
    // Two listed triangles with a stride of 20 make 6 * 20 = 120 bytes. The cast comes first so
    // the product is computed in the pointer-sized type.
    GLsizeiptr bytes = static_cast<GLsizeiptr>(count) * stride;
    if (m_arrayBinding != m_userBuffer) {
        gl.BindBuffer(GL_ARRAY_BUFFER, m_userBuffer);
        m_arrayBinding = m_userBuffer;
    }
    gl.BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);  // orphan the previous contents
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
    // The vertices start at the beginning of the buffer, so the base offset is null.
    ApplyAttributes(nullptr, stride);
    gl.DrawArrays(mode, 0, count);
    return D3D_OK;
}

}  // namespace D3D9Layer
