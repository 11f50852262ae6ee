/*
 * Turns files on disk into device objects: shader sources become code blobs and PNG images become
 * mipmapped textures. A shader file is joined behind the stage's preamble and the caller's macros,
 * then compiled once on the current device as a check; the blob carries the joined text, not the
 * compiled result. An image is decoded to RGBA bytes and uploaded to level 0 of a new texture,
 * from which GL builds the smaller levels. Both entry points null their outputs before checking
 * arguments, so a failed call leaves no stale pointer behind.
 */
#include <cstring>
#include <string>
#include <vector>

#include <lodepng.h>

#include "d3d9/layer.h"
#include "device.h"
#include "filepath.h"
#include "win32/widetext.h"
#include "window/winuser.h"

namespace D3D9Layer {

namespace {

// GLSL wants #version ahead of everything else, so this part goes before the stage's declarations
// and the caller's macros.
const char kCommonPreamble[] =
    "#version 330 core\n"
    "#define KELVO_SHADER 1\n";

// The vTexCoord outputs have no location, so the linker pairs them by name with the inputs in
// kPixelPreamble; a change to one list must be made in the other.
const char kVertexPreamble[] =
    "uniform vec4 kelvoVertexConstants[256];\n"
    "#define c kelvoVertexConstants\n"
    "layout(location = 0) in vec4 inPosition;\n"
    "layout(location = 1) in vec4 inNormal;\n"
    "layout(location = 2) in vec4 inTangent;\n"
    "layout(location = 3) in vec4 inBinormal;\n"
    "layout(location = 4) in vec4 inTexCoord0;\n"
    "layout(location = 5) in vec4 inTexCoord1;\n"
    "layout(location = 6) in vec4 inTexCoord2;\n"
    "layout(location = 7) in vec4 inTexCoord3;\n"
    "layout(location = 8) in vec4 inColor0;\n"
    "out vec4 vTexCoord0;\n"
    "out vec4 vTexCoord1;\n"
    "out vec4 vTexCoord2;\n"
    "out vec4 vTexCoord3;\n"
    "out vec4 vTexCoord4;\n"
    "out vec4 vTexCoord5;\n"
    "out vec4 vTexCoord6;\n"
    "out vec4 vTexCoord7;\n";

// The constant array needs a name of its own: uniforms of a linked program share one namespace,
// and one name declared with 256 and 224 elements would not link.
const char kPixelPreamble[] =
    "uniform vec4 kelvoPixelConstants[224];\n"
    "#define c kelvoPixelConstants\n"
    "in vec4 vTexCoord0;\n"
    "in vec4 vTexCoord1;\n"
    "in vec4 vTexCoord2;\n"
    "in vec4 vTexCoord3;\n"
    "in vec4 vTexCoord4;\n"
    "in vec4 vTexCoord5;\n"
    "in vec4 vTexCoord6;\n"
    "in vec4 vTexCoord7;\n"
    "layout(location = 0) out vec4 oColor0;\n"
    "layout(location = 1) out vec4 oColor1;\n"
    "layout(location = 2) out vec4 oColor2;\n"
    "layout(location = 3) out vec4 oColor3;\n";


// Stores a new blob that the caller must release, or null for empty text. With a null messages
// pointer the text is dropped.
void GiveMessages(ID3DXBuffer** messages, const std::string& text) {
    if (messages != nullptr) {
        *messages = text.empty() ? nullptr : new Blob(text);
    }
}

}  // namespace

// The #line directive makes the line after it number 1, however many preamble and macro lines
// precede it. D3DXCompileShaderFromFileW searches for this exact text, so the two must change
// together.
std::string GetShaderPreamble(bool pixelShader) {
    return std::string(kCommonPreamble) + (pixelShader ? kPixelPreamble : kVertexPreamble) + "#line 1\n";
}

}  // namespace D3D9Layer

// The include handler and flags are ignored. Failures past the first argument check leave a reason
// in messages.
HRESULT D3DXCompileShaderFromFileW(LPCWSTR path, const D3DXMACRO* defines, ID3DXInclude*, LPCSTR function,
                                   LPCSTR profile, DWORD, ID3DXBuffer** code, ID3DXBuffer** messages,
                                   ID3DXConstantTable** constantTable) {
    using namespace D3D9Layer;
    if (code != nullptr) {
        *code = nullptr;
    }
    if (constantTable != nullptr) {
        *constantTable = nullptr;
    }
    if (messages != nullptr) {
        *messages = nullptr;
    }
    if (path == nullptr || profile == nullptr || code == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    bool pixelShader;
    if (std::strncmp(profile, "ps_", 3) == 0) {
        pixelShader = true;
    } else if (std::strncmp(profile, "vs_", 3) == 0) {
        pixelShader = false;
    } else {
        GiveMessages(messages, std::string("error: unknown shader profile \"") + profile + "\"\n");
        return E_FAIL;
    }
    // GLSL starts at main, so a null name is accepted and a different one is refused.
    if (function != nullptr && std::strcmp(function, "main") != 0) {
        GiveMessages(messages, std::string("error: the entry point must be \"main\", not \"") + function + "\"\n");
        return E_FAIL;
    }
    std::string fileName = win32::WideToUtf8(path);
    std::string source;
    if (!ReadWindowsFile(fileName, &source)) {
        GiveMessages(messages, "error: cannot open shader file \"" + fileName + "\"\n");
        return D3DERR_NOTFOUND;
    }
    Device* device = Device::Current();
    if (device == nullptr || !device->MakeCurrent()) {
        GiveMessages(messages, "error: no device to compile shaders on\n");
        return D3DERR_INVALIDCALL;
    }
    std::string full = GetShaderPreamble(pixelShader);
    // Macro definitions come after the preamble's #version, before #line.
    if (defines != nullptr) {
        std::string definitions;
        // The array ends at the entry whose Name is null. A null Definition gives an empty macro:
        // {"N", "4"} becomes "#define N 4", {"N", null} becomes "#define N ".
        for (const D3DXMACRO* macro = defines; macro->Name != nullptr; ++macro) {
            definitions += std::string("#define ") + macro->Name + " " +
                           (macro->Definition != nullptr ? macro->Definition : "") + "\n";
        }
        full.insert(full.rfind("#line 1\n"), definitions);
    }
    full += source;
    std::string log;
    GLuint shader = CompileGLShader(pixelShader, full, &log);
    if (shader == 0) {
        GiveMessages(messages, fileName + ":\n" + (log.empty() ? "error: the shader does not compile\n" : log));
        return E_FAIL;
    }
    // The blob does not refer to this GL shader, so it would leak if kept.
    gl.DeleteShader(shader);
    GiveMessages(messages, log.empty() ? std::string() : fileName + ":\n" + log);

    // The size is taken before padding, so it counts the text alone.
    ShaderCodeHeader header = {kShaderCodeMagic, pixelShader ? 1u : 0u, static_cast<uint32_t>(full.size())};
    std::string blob(reinterpret_cast<const char*>(&header), sizeof(header));
    blob += full;
    // Rounds up to a multiple of four: 13 bytes become 16, and 16 stay 16.
    blob.resize((blob.size() + 3) / 4 * 4, '\0');  // read as DWORDs
    *code = new Blob(std::move(blob));
    if (constantTable != nullptr) {
        *constantTable = new ConstantTable();
    }
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR path, IDirect3DTexture9** texture) {
    using namespace D3D9Layer;
    if (texture != nullptr) {
        *texture = nullptr;
    }
    // The cast yields null for a null device as well as for one of another class, so one test
    // covers both.
    auto* layerDevice = dynamic_cast<Device*>(device);
    if (layerDevice == nullptr || path == nullptr || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::string bytes;
    if (!ReadWindowsFile(path, &bytes)) {
        return D3DERR_NOTFOUND;
    }
    std::vector<unsigned char> pixels;
    unsigned width = 0;
    unsigned height = 0;
    unsigned error = lodepng::decode(pixels, width, height, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size(), LCT_RGBA, 8);
    if (error != 0 || width == 0 || height == 0) {
        return D3DXERR_INVALIDDATA;
    }
    IDirect3DTexture9* created = nullptr;
    // Zero levels asks for the whole chain down to 1 x 1; the levels below the first get their
    // contents from GenerateMipmap.
    HRESULT hr = layerDevice->CreateTexture(width, height, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &created, nullptr);
    if (FAILED(hr)) {
        return hr;
    }
    auto* layerTexture = static_cast<Texture*>(created);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, layerTexture->name);
    // Rows go up top first: v = 0 samples the image's first row.
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
    gl.GenerateMipmap(GL_TEXTURE_2D);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    // Unit 0 has just been rebound behind the device's back, so what it remembers about its
    // texture units no longer holds.
    layerDevice->ForgetTextureUnits();
    if (gl.GetError() != GL_NO_ERROR) {
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = created;
    return D3D_OK;
}
