// Draws through RenderState::Apply with Default.vsh / Default.psh on small
// offscreen targets and checks regions of the pixels read back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "graphicstest/gldevicefixture.h"
#include "graphicstest/png.h"
#include "render/renderstate.h"
#include "resources/cubemap.h"
#include "resources/pixelshader.h"
#include "resources/rendertarget.h"
#include "resources/texture.h"
#include "resources/vertexshader.h"

namespace {

using KelvoGFX::RenderState;
using KUTL::KelvoPointer;
using Rgba = std::array<float, 4>;

// The layout has to match the vertex declaration made in SetUp: three position floats fill bytes 0
// to 11, the texture coordinates start at byte 12, and the 20-byte size serves as the stride in
// Draw.
struct QuadVertex {
    float x, y, z;
    float u, v;
};

// Adds the shaders and a vertex declaration to the GL device fixture. A test builds a RenderState
// with State, passes it to Draw and checks the target's surface with ExpectRegion.
class ImageGLTest : public GLDeviceTest {
protected:
    void SetUp() override {
        // Comes first because the device and the resources used below belong to the base fixture.
        GLDeviceTest::SetUp();
        IDirect3DDevice9* d3d = m_device->GetD3DDevice();
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
            D3DDECL_END()};
        ASSERT_EQ(d3d->CreateVertexDeclaration(elements, &m_declaration), D3D_OK);
        m_pixelShader = m_resources->GetPixelShader("Shaders\\Default.psh");
        m_vertexShader = m_resources->GetVertexShader("Shaders\\Default.vsh");
        // A resource object can exist without a usable shader, so both are checked here, where the
        // cause is clearer than in wrong pixels later.
        ASSERT_NE(m_pixelShader->GetShader(), nullptr);
        ASSERT_NE(m_vertexShader->GetShader(), nullptr);
    }
    void TearDown() override {
        // Null when SetUp stopped before the declaration was created. This and the two shader
        // pointers are given up before the base class tears down its part.
        if (m_declaration != nullptr) m_declaration->Release();
        m_pixelShader = KelvoPointer<KelvoGFX::PixelShader>();
        m_vertexShader = KelvoPointer<KelvoGFX::VertexShader>();
        GLDeviceTest::TearDown();
    }

    // Default.vsh / Default.psh into the target, sampling the texture on
    // stage 3; no depth, no culling.
    RenderState State(const KelvoPointer<KelvoGFX::RenderTarget>& target,
                      const KelvoPointer<KelvoGFX::Texture>& texture) const {
        RenderState state;
        state.pixelShader = m_pixelShader.Get();
        state.vertexShader = m_vertexShader.Get();
        state.renderTargets[0] = target;
        state.textures[3] = texture;
        state.cullMode = 1;  // D3DCULL_NONE
        state.depthTest = false;
        state.depthWrite = false;
        return state;
    }

    // Applies the state and draws the whole target, the texture multiplied by
    // the colour.
    void Draw(const RenderState& state, const Rgba& colour = {1, 1, 1, 1}) {
        IDirect3DDevice9* d3d = m_device->GetD3DDevice();
        // The state is applied before the constants and the declaration are set, so those come
        // last and are what the draw uses. A failing ASSERT leaves only Draw; the calling test
        // carries on to its own checks.
        ASSERT_EQ(state.Apply(m_device), KelvoGFX::GR_OK);
        // Goes into vertex constants 0 to 3 and 12 to 15, four registers per matrix, so the quad's
        // corners reach clip space unchanged. An identity matrix reads the same by rows or by
        // columns.
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        ASSERT_EQ(d3d->SetVertexShaderConstantF(0, identity, 4), D3D_OK);
        ASSERT_EQ(d3d->SetVertexShaderConstantF(12, identity, 4), D3D_OK);
        ASSERT_EQ(d3d->SetPixelShaderConstantF(0, colour.data(), 1), D3D_OK);
        ASSERT_EQ(d3d->SetVertexDeclaration(m_declaration), D3D_OK);
        // Strip order is top left, top right, bottom left, bottom right, which gives two triangles
        // covering clip space from -1 to 1. v is 0 at the top edge, so the first row of the image
        // lands at the top of the target.
        const QuadVertex quad[] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}};
        ASSERT_EQ(d3d->BeginScene(), D3D_OK);
        ASSERT_EQ(d3d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex)), D3D_OK);
        ASSERT_EQ(d3d->EndScene(), D3D_OK);
    }

    // Every pixel of the rectangle [x0, x1) x [y0, y1) within 0.02 of the colour
    // in the channels given.
    void ExpectRegion(IDirect3DSurface9* surface, int x0, int y0, int x1, int y1, const Rgba& colour,
                      int channels = 4) {
        UINT width = 0;
        std::vector<float> rgba = Read(surface, &width);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                for (int c = 0; c < channels; ++c) {
                    // Rows follow one another without gaps, four floats per pixel. In a target 16
                    // wide, pixel 10,2 starts at (2 * 16 + 10) * 4 = 168.
                    float value = rgba[(size_t(y) * width + x) * 4 + c];
                    // The tolerance is about five steps of an 8-bit channel and so absorbs
                    // rounding: 0.25 is stored as 64 / 255, roughly 0.251.
                    ASSERT_NEAR(value, colour[c], 0.02f) << "pixel " << x << "," << y << " channel " << c;
                }
            }
        }
    }

    // A 4 x 4 image in four quadrants: top left, top right, bottom left,
    // bottom right.
    static std::vector<uint8_t> Quadrants(const std::array<std::array<uint8_t, 3>, 4>& colours) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Integer division maps each 2 x 2 block to one colour: x 3, y 1 gives 0 * 2 + 1 =
                // 1, top right, and x 1, y 2 gives 1 * 2 + 0 = 2, bottom left.
                const auto& c = colours[(y / 2) * 2 + x / 2];
                rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
            }
        }
        return rgba;
    }

    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    KelvoPointer<KelvoGFX::PixelShader> m_pixelShader;
    KelvoPointer<KelvoGFX::VertexShader> m_vertexShader;
};

TEST_F(ImageGLTest, ATextureShowsItsColoursAndItsNewOnesAfterAReload) {
    ASSERT_TRUE(graphicstest::WritePng(m_temp / "Resources/Textures/quads.png", 4, 4,
                                       Quadrants({{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}})));
    KelvoPointer<KelvoGFX::Texture> texture = m_resources->GetTexture("Textures\\quads.png");
    ASSERT_NE(texture->GetD3DTexture(), nullptr);
    KelvoPointer<KelvoGFX::RenderTarget> target = m_resources->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8);
    RenderState state = State(target, texture);
    Draw(state);
    IDirect3DSurface9* surface = target->GetSurface();
    // Each texel covers 4 x 4 pixels, so texel centres lie at 2, 6, 10 and 14. The regions stay
    // between two centres of the same quadrant, where even linear filtering mixes in no
    // neighbouring colour.
    ExpectRegion(surface, 2, 2, 6, 6, {1, 0, 0, 1});
    ExpectRegion(surface, 10, 2, 14, 6, {0, 1, 0, 1});
    ExpectRegion(surface, 2, 10, 6, 14, {0, 0, 1, 1});
    ExpectRegion(surface, 10, 10, 14, 14, {1, 1, 1, 1});

    // Overwrites the same file with a different colour in every quadrant, so a stale texture would
    // fail in all four regions.
    ASSERT_TRUE(graphicstest::WritePng(m_temp / "Resources/Textures/quads.png", 4, 4,
                                       Quadrants({{{0, 0, 0}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}}})));
    // The expected text names the file relative to the working directory and must be the whole
    // output, so a reload of any other file would fail the check.
    EXPECT_EQ(ReloadChangedFiles(), "Reloaded ..\\..\\Resources\\Textures\\quads.png\n");
    Draw(state);  // the same state: the reloaded texture is bound again
    ExpectRegion(surface, 2, 2, 6, 6, {0, 0, 0, 1});
    ExpectRegion(surface, 10, 2, 14, 6, {1, 1, 0, 1});
    ExpectRegion(surface, 2, 10, 6, 14, {0, 1, 1, 1});
    ExpectRegion(surface, 10, 10, 14, 14, {1, 0, 1, 1});
}

TEST_F(ImageGLTest, TargetsOfEveryKindReceiveADraw) {
    KelvoPointer<KelvoGFX::Texture> white = m_resources->GetTexture("__DEFAULT__.png");
    // Red, green and blue all differ, so swapped channels would be noticed. Multiplied by a white
    // texture, the colour should arrive unchanged.
    const Rgba colour = {0.25f, 0.75f, 0.5f, 1.0f};

    KelvoPointer<KelvoGFX::RenderTarget> plain = m_resources->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8);
    Draw(State(plain, white), colour);
    ExpectRegion(plain->GetSurface(), 0, 0, 8, 8, colour);

    KelvoPointer<KelvoGFX::RenderTarget> twoChannels = m_resources->CreateRenderTarget(8, 4, D3DFMT_G16R16);
    Draw(State(twoChannels, white), colour);
    // The format stores only red and green, so two channels are compared and the last two expected
    // values are never looked at.
    ExpectRegion(twoChannels->GetSurface(), 0, 0, 8, 4, {0.25f, 0.75f, 0, 0}, 2);

    KelvoPointer<KelvoGFX::CubeMap> cube = m_resources->CreateCubeMap("reflectionMap", 8, D3DFMT_A8R8G8B8);
    // Direct3D numbers cube faces from 0 to 5, and 4 is the positive Z face. A face is an ordinary
    // RenderTarget, so State and Draw take it just like the flat targets above.
    KelvoPointer<KelvoGFX::RenderTarget> face = cube->GetFace(4);
    ASSERT_NE(face.Get(), nullptr);
    Draw(State(face, white), colour);
    ExpectRegion(face->GetSurface(), 0, 0, 8, 8, colour);
    // The draw went to that face only.
    std::vector<float> other = Read(cube->GetFace(0)->GetSurface());
    EXPECT_NE(other[0], colour[0]);
}

}  // namespace
