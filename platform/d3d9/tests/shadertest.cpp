/*
 * Runs small scenes on the fixture's device to check shader compilation, image loading and
 * textured drawing. SetUp binds a 16 x 16 target cleared to transparent black, so untouched pixels
 * read zero in all four channels. The textured tests read their shaders from the fixture
 * directory, sample a small PNG or another target, and compare single pixels after drawing a quad.
 * The compile tests look at result codes, code buffers and message text instead. Device state
 * stays as set until it is changed, so the order of binding matters within a test.
 */
#include <fstream>

#include <lodepng.h>

#include "glfixture.h"

namespace {

// Must match the vertex declaration in SetUp: position at byte 0, texture coordinate at byte 12,
// 20 bytes in all. The draw stride follows through sizeof, but the declaration's offsets don't.
struct TexturedVertex {
    float x, y, z;
    float u, v;
};

std::string FixturePath(const char* name) { return std::string(KELVO_D3D9_FIXTURES) + "/" + name; }

// Binary mode keeps the bytes unchanged. A file that can't be opened gives an empty string, and
// the caller gets no other sign of it.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShaderTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        MakeTarget(D3DFMT_A8R8G8B8, 16, 16, &m_texture, &m_target);
        m_device->SetRenderTarget(0, m_target.get());
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        // DrawTexturedQuad's strip turns counterclockwise on screen (bottom right, top right,
        // bottom left), the winding Direct3D culls by default.
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
            D3DDECL_END()};
        ASSERT_EQ(m_device->CreateVertexDeclaration(elements, m_texturedDeclaration.Out()), D3D_OK);
    }
    void TearDown() override {
        m_texturedDeclaration.Reset();
        m_target.Reset();
        m_texture.Reset();
        GLDeviceTest::TearDown();
    }

    // A quad over the target with v = 0 at the top, as the full-screen passes lay it out.
    void DrawTexturedQuad() {
        // Vertices 0-1-2 and 1-2-3 form the two triangles. Position y = 1 goes with v = 0, which
        // puts the image's first row at the top of the target.
        const TexturedVertex quad[] = {
            {1, -1, 0, 1, 1}, {1, 1, 0, 1, 0}, {-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}};
        m_device->SetVertexDeclaration(m_texturedDeclaration.get());
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex)), D3D_OK);
    }

    // A PNG file of 4 x 2 pixels: top row red, green, blue, white; bottom row black.
    std::string WritePng(const std::string& name) {
        // Red, green, blue, alpha bytes, 4 x 2 x 4 = 32 in all, the layout lodepng::encode takes
        // by default. The four top colours tell which column was sampled, the black row tells top
        // from bottom.
        std::vector<unsigned char> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
                                             0,   0, 0, 255, 0, 0,   0, 255, 0, 0, 0,   255, 0,   0,   0,   255};
        std::vector<unsigned char> png;
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(lodepng::encode(png, pixels, 4, 2), 0u);
        return m_files.Write(name, std::string(png.begin(), png.end())).string();
    }

    Ref<IDirect3DTexture9> m_texture;
    Ref<IDirect3DSurface9> m_target;
    Ref<IDirect3DVertexDeclaration9> m_texturedDeclaration;
};

TEST_F(ShaderTest, TexturedQuadFromFixtureFiles) {
    auto vs = VertexShader(ReadText(FixturePath("textured.vsh")));
    auto ps = PixelShader(ReadText(FixturePath("textured.psh")));
    Ref<IDirect3DTexture9> image;
    ASSERT_EQ(D3DXCreateTextureFromFileA(m_device.get(), WritePng("image.png").c_str(), image.Out()), D3D_OK);
    m_device->SetVertexShader(vs.get());
    m_device->SetPixelShader(ps.get());
    m_device->SetTexture(0, image.get());
    // Point filtering gives each pixel one texel's exact colour; linear filtering would blend
    // neighbours near texel edges.
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    const float placement[4] = {1, 1, 0, 0};
    m_device->SetVertexShaderConstantF(0, placement, 1);
    SetPixelColor(0, 1, 1, 1, 1);
    DrawTexturedQuad();

    UINT width = 0;
    auto pixels = Read(m_target.get(), &width);
    // Columns of 4 pixels per texel; the image's first row is the top half.
    EXPECT_PIXEL(At(pixels, width, 1, 2), 1, 0, 0, 1);
    // Pixel 5 has its centre at u = 5.5 / 16 = 0.34, and 0.34 x 4 = 1.4 picks texel 1, green.
    EXPECT_PIXEL(At(pixels, width, 5, 2), 0, 1, 0, 1);
    EXPECT_PIXEL(At(pixels, width, 9, 6), 0, 0, 1, 1);
    EXPECT_PIXEL(At(pixels, width, 14, 6), 1, 1, 1, 1);
    EXPECT_PIXEL(At(pixels, width, 14, 12), 0, 0, 0, 1);
}

TEST_F(ShaderTest, AddressModesWrapOrClamp) {
    auto vs = VertexShader(ReadText(FixturePath("textured.vsh")));
    auto ps = PixelShader(ReadText(FixturePath("textured.psh")));
    Ref<IDirect3DTexture9> image;
    ASSERT_EQ(D3DXCreateTextureFromFileA(m_device.get(), WritePng("image.png").c_str(), image.Out()), D3D_OK);
    m_device->SetVertexShader(vs.get());
    m_device->SetPixelShader(ps.get());
    m_device->SetTexture(0, image.get());
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    const float placement[4] = {1, 1, 0, 0};
    m_device->SetVertexShaderConstantF(0, placement, 1);
    SetPixelColor(0, 1, 1, 1, 1);
    // u runs from 0 to 2 across the target; v stays in the top row.
    const TexturedVertex quad[] = {
        {1, -1, 0, 2, 0.25f}, {1, 1, 0, 2, 0.25f}, {-1, -1, 0, 0, 0.25f}, {-1, 1, 0, 0, 0.25f}};
    struct Case {
        DWORD address;
        Pixel atQuarterPastOne;  // u = 1.19 at pixel 9
    };
    // At pixel 9, u = 9.5 / 16 x 2 = 1.1875. Wrapping keeps the fraction, and 0.1875 x 4 = 0.75
    // picks texel 0, red; clamping stays on the last texel, white.
    const Case cases[] = {{D3DTADDRESS_WRAP, {1, 0, 0, 1}}, {D3DTADDRESS_CLAMP, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The quad covers the whole target, so the second pass overwrites the first one's pixels
        // and needs no clear in between.
        m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
        m_device->SetVertexDeclaration(m_texturedDeclaration.get());
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex)), D3D_OK);
        Pixel p = ReadPixel(m_target.get(), 9, 8);
        EXPECT_TRUE(Near(p, c.atQuarterPastOne)) << Show(p);
    }
}

TEST_F(ShaderTest, OneLevelTargetSamplesWithTheDefaultMipFilter) {
    Ref<IDirect3DTexture9> source;
    Ref<IDirect3DSurface9> sourceSurface;
    MakeTarget(D3DFMT_A8R8G8B8, 8, 8, &source, &sourceSurface);
    m_device->SetRenderTarget(0, sourceSurface.get());
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    // The source has to leave slot 0 before it is sampled, since a texture still bound as the
    // target reads as nothing (see TextureBoundAsTargetIsNotSampled).
    m_device->SetRenderTarget(0, m_target.get());

    auto vs = VertexShader(ReadText(FixturePath("textured.vsh")));
    auto ps = PixelShader(ReadText(FixturePath("textured.psh")));
    m_device->SetVertexShader(vs.get());
    m_device->SetPixelShader(ps.get());
    m_device->SetTexture(0, source.get());
    // The render state's defaults: anisotropic minification, linear mips.
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    const float placement[4] = {1, 1, 0, 0};
    m_device->SetVertexShaderConstantF(0, placement, 1);
    SetPixelColor(0, 1, 1, 1, 1);
    DrawTexturedQuad();
    // OpenGL samples a texture with incomplete mip levels as black when the filter uses mips, so
    // green shows that one level is enough.
    EXPECT_PIXEL(ReadPixel(m_target.get(), 8, 8), 0, 1, 0, 1);
}

TEST_F(ShaderTest, FileTextureHasTheFilesSizeAndAFullMipChain) {
    Ref<IDirect3DTexture9> image;
    // Folder and file name are written in mixed case and asked for in lower case below, so a
    // case-sensitive file system can't find them by the plain path.
    std::string path = WritePng("Sub/Image.PNG");
    // Windows-style separators and another letter case still find the file.
    std::string windowsPath = m_files.Str() + "\\sub\\image.png";
    ASSERT_EQ(D3DXCreateTextureFromFileA(m_device.get(), windowsPath.c_str(), image.Out()), D3D_OK);
    EXPECT_EQ(image->GetLevelCount(), 3u);  // 4 x 2, 2 x 1, 1 x 1
    Ref<IDirect3DSurface9> level;
    ASSERT_EQ(image->GetSurfaceLevel(0, level.Out()), D3D_OK);
    D3DSURFACE_DESC desc = {};
    level->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(desc.Height, 2u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
}

TEST_F(ShaderTest, MissingOrBrokenImageGivesNoTexture) {
    Ref<IDirect3DTexture9> image;
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileA(m_device.get(), (m_files.Str() + "/none.png").c_str(),
                                                  image.Out())));
    EXPECT_FALSE(image);
    // The first eight bytes are a valid PNG signature, so the file has to be refused while its
    // contents are decoded. The missing file above may fail with any code, this one only with
    // D3DXERR_INVALIDDATA.
    std::string broken = m_files.Write("broken.png", "\x89PNG\r\n\x1a\nnot really").string();
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_device.get(), broken.c_str(), image.Out()), D3DXERR_INVALIDDATA);
    EXPECT_FALSE(image);
}

TEST_F(ShaderTest, BrokenShaderFailsWithTheCompilerLog) {
    Ref<ID3DXBuffer> code;
    std::string log;
    HRESULT hr = Compile("void main() {\n    oColor0 = undefinedThing;\n}\n", true, &code, &log);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_FALSE(code);
    EXPECT_NE(log.find("undefinedThing"), std::string::npos) << log;
    // Lines count from the file's own first line.
    EXPECT_NE(log.find(":2("), std::string::npos) << log;
}

TEST_F(ShaderTest, MessagesOnlyWhenTheCompilerHasSomethingToSay) {
    Ref<ID3DXBuffer> code;
    std::string log;
    EXPECT_EQ(Compile(kConstantPS, true, &code, &log), D3D_OK);
    EXPECT_TRUE(code);
    EXPECT_EQ(log, "");
    // A wrong stage, a missing file and an unknown profile all fail.
    Ref<IDirect3DVertexShader9> vs;
    // code holds a pixel shader at this point. The check has to come before the compiles below,
    // which take the same reference as their output.
    EXPECT_EQ(m_device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), vs.Out()),
              D3DERR_INVALIDCALL);
    Ref<ID3DXBuffer> messages;
    EXPECT_TRUE(FAILED(D3DXCompileShaderFromFileW(L"/no/such/file.psh", nullptr, nullptr, "main", "ps_3_0", 0,
                                                  code.Out(), messages.Out(), nullptr)));
    EXPECT_TRUE(messages);
    std::string path = m_files.Write("ok.psh", kConstantPS).string();
    std::wstring wide(path.begin(), path.end());
    EXPECT_TRUE(FAILED(D3DXCompileShaderFromFileW(wide.c_str(), nullptr, nullptr, "main", "gs_4_0", 0, code.Out(),
                                                  messages.Out(), nullptr)));
}

TEST_F(ShaderTest, ShaderFilesAreFoundByWideWindowsPaths) {
    // The name holds a character beyond 16 bits ("\U0001F3CE" in UTF-8).
    m_files.Write("Shaders/Fill\xF0\x9F\x8F\x8E.psh", kConstantPS);
    std::string root = m_files.Str();
    std::wstring path(root.begin(), root.end());
    // Folder, name and extension all differ in letter case from the file written above. The last
    // character of the name takes two units where wchar_t has 16 bits and one where it has 32.
    path += L"\\shaders\\FILL\U0001F3CE.PSH";
    Ref<ID3DXBuffer> code;
    Ref<ID3DXBuffer> messages;
    EXPECT_EQ(D3DXCompileShaderFromFileW(path.c_str(), nullptr, nullptr, "main", "ps_3_0", 0, code.Out(),
                                         messages.Out(), nullptr),
              D3D_OK);
    EXPECT_TRUE(code);
    EXPECT_FALSE(messages);
}

TEST_F(ShaderTest, WarningsOfASuccessfulCompileStillComeBack) {
    Ref<ID3DXBuffer> code;
    std::string log;
    // Reading an unset local is legal GLSL with an undefined value, so the compile succeeds and
    // only the message text tells of it.
    EXPECT_EQ(Compile("void main() {\n    vec4 unset;\n    oColor0 = unset;\n}\n", true, &code, &log), D3D_OK);
    EXPECT_TRUE(code);
    EXPECT_NE(log.find("warning"), std::string::npos) << log;
}

TEST_F(ShaderTest, ConstantsPersistAcrossShaderChanges) {
    auto vs = VertexShader(kPassThroughVS);
    auto red = PixelShader("void main() { oColor0 = c[5]; }\n");
    auto green = PixelShader("void main() { oColor0 = c[6]; }\n");
    m_device->SetVertexShader(vs.get());
    // OpenGL keeps uniforms per program, while Direct3D constants are registers of the device. The
    // values must reach whichever shader is bound at the draw.
    SetPixelColor(5, 1, 0, 0, 1);
    SetPixelColor(6, 0, 1, 0, 1);
    // Set before either shader was bound, read after switching back and forth.
    m_device->SetPixelShader(green.get());
    DrawFullQuad();
    EXPECT_PIXEL(ReadPixel(m_target.get(), 8, 8), 0, 1, 0, 1);
    m_device->SetPixelShader(red.get());
    DrawFullQuad();
    EXPECT_PIXEL(ReadPixel(m_target.get(), 8, 8), 1, 0, 0, 1);
    // c[6] changes while the shader that reads c[5] is bound. The green shader last drew with the
    // old value and must show blue once it is bound again.
    SetPixelColor(6, 0, 0, 1, 1);
    m_device->SetPixelShader(green.get());
    DrawFullQuad();
    EXPECT_PIXEL(ReadPixel(m_target.get(), 8, 8), 0, 0, 1, 1);
}

TEST_F(ShaderTest, DrawWithoutAPixelShaderIsSkipped) {
    auto vs = VertexShader(kPassThroughVS);
    m_device->SetVertexShader(vs.get());
    m_device->SetPixelShader(nullptr);
    DrawFullQuad();
    // Still the zero from SetUp's clear, so the draw wrote nothing.
    EXPECT_PIXEL(ReadPixel(m_target.get(), 8, 8), 0, 0, 0, 0);
}

TEST_F(ShaderTest, TextureBoundAsTargetIsNotSampled) {
    auto vs = VertexShader(ReadText(FixturePath("textured.vsh")));
    auto ps = PixelShader(ReadText(FixturePath("textured.psh")));
    m_device->SetVertexShader(vs.get());
    m_device->SetPixelShader(ps.get());
    const float placement[4] = {1, 1, 0, 0};
    m_device->SetVertexShaderConstantF(0, placement, 1);
    SetPixelColor(0, 1, 1, 1, 1);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    // Sampling the target itself (the preview pass's loop) reads nothing.
    m_device->SetTexture(0, m_texture.get());
    DrawTexturedQuad();
    // The clear to white tells the outcomes apart: a skipped draw would leave white, while a draw
    // that samples nothing gives opaque black.
    EXPECT_PIXEL(ReadPixel(m_target.get(), 8, 8), 0, 0, 0, 1);
}

}  // namespace
