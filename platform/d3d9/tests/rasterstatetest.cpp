/*
 * Checks that Direct3D raster state set on the device has its documented effect on pixels:
 * culling, depth, write masks, blending, stencil, fill mode and orientation. The fixture binds a
 * 16 x 16 target with its own depth-stencil surface and shaders that write constants, so a test
 * sets states, picks a colour, draws in clip space and reads a pixel back. Device state carries
 * over from one draw to the next within a test, so the order of the calls matters. Expected values
 * are worked out by hand from the clear colour and the blend factors.
 */
#include "glfixture.h"

namespace {

class RasterStateTest : public GLDeviceTest {
protected:
    void SetUp() override {
        // Creates the device that everything below needs.
        GLDeviceTest::SetUp();
        m_vs = VertexShader(kPassThroughVS);
        m_ps = PixelShader(kConstantPS);
        m_device->SetVertexShader(m_vs.get());
        m_device->SetPixelShader(m_ps.get());
        MakeTarget(D3DFMT_A8R8G8B8, 16, 16, &m_texture, &m_target);
        m_device->SetRenderTarget(0, m_target.get());
        // The device's automatic depth buffer is D16 and has no stencil bits, so the stencil test
        // needs this one. It matches the target's size, as Direct3D wants depth at least as large
        // as the colour target.
        ASSERT_EQ(m_device->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                      m_depth.Out(), nullptr),
                  D3D_OK);
        m_device->SetDepthStencilSurface(m_depth.get());
        // Direct3D culls counter-clockwise triangles by default; with culling off, the quads'
        // winding does not matter.
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Clear acts on the surfaces bound at the time, so it comes after both are set. Tests
        // start from transparent black, the farthest depth and stencil 0.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0x00000000, 1.0f, 0);
    }
    // The base class releases the device, so everything made from it has to go first.
    void TearDown() override {
        m_vs.Reset();
        m_ps.Reset();
        m_target.Reset();
        m_texture.Reset();
        m_depth.Reset();
        GLDeviceTest::TearDown();
    }
    // Pixel (8, 8) touches the exact centre of the 16 x 16 target from below and to the right.
    Pixel Center() { return ReadPixel(m_target.get(), 8, 8); }

    Ref<IDirect3DVertexShader9> m_vs;
    Ref<IDirect3DPixelShader9> m_ps;
    Ref<IDirect3DTexture9> m_texture;
    Ref<IDirect3DSurface9> m_target;
    Ref<IDirect3DSurface9> m_depth;
};

// The unit cube of the built-in model, coloured by face. Its triangles run
// clockwise seen from outside through a right-handed camera; reversed, they
// run counter-clockwise, the winding of the meshes the renderer draws with
// D3DCULL_CW.
struct CubeVertex {
    // Position, then colour, 24 bytes in all; the vertex declaration in the culling test puts the
    // colour at offset 12 to match.
    float x, y, z;
    float r, g, b;
};

// Expands the table into 6 * 2 * 3 = 36 separate vertices, because each face needs its own colour
// at shared corners.
std::vector<CubeVertex> BuiltInCube(bool reversed) {
    struct Face {
        float corners[6][3];
        float colour[3];
    };
    const Face faces[] = {
        {{{-.5f, .5f, .5f}, {-.5f, .5f, -.5f}, {.5f, .5f, .5f}, {-.5f, .5f, -.5f}, {.5f, .5f, -.5f}, {.5f, .5f, .5f}},
         {0, 1, 0}},  // +y
        {{{-.5f, -.5f, .5f}, {.5f, -.5f, .5f}, {-.5f, -.5f, -.5f}, {-.5f, -.5f, -.5f}, {.5f, -.5f, .5f}, {.5f, -.5f, -.5f}},
         {1, 0, 1}},  // -y
        {{{-.5f, .5f, .5f}, {.5f, -.5f, .5f}, {-.5f, -.5f, .5f}, {-.5f, .5f, .5f}, {.5f, .5f, .5f}, {.5f, -.5f, .5f}},
         {0, 0, 1}},  // +z
        {{{-.5f, .5f, -.5f}, {-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {-.5f, .5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}},
         {1, 1, 0}},  // -z
        {{{-.5f, .5f, .5f}, {-.5f, -.5f, -.5f}, {-.5f, .5f, -.5f}, {-.5f, -.5f, .5f}, {-.5f, -.5f, -.5f}, {-.5f, .5f, .5f}},
         {0, 1, 1}},  // -x
        {{{.5f, .5f, .5f}, {.5f, .5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, -.5f, .5f}, {.5f, .5f, .5f}, {.5f, -.5f, -.5f}},
         {1, 0, 0}},  // +x
    };
    std::vector<CubeVertex> vertices;
    for (const Face& face : faces) {
        for (int triangle = 0; triangle < 2; ++triangle) {
            for (int corner = 0; corner < 3; ++corner) {
                // Reversing swaps the first and last corner within each triangle, which flips its
                // winding but not its shape. The second triangle of a face, corners 3, 4, 5, comes
                // out as 5, 4, 3.
                const float* p = face.corners[triangle * 3 + (reversed ? 2 - corner : corner)];
                vertices.push_back({p[0], p[1], p[2], face.colour[0], face.colour[1], face.colour[2]});
            }
        }
    }
    return vertices;
}

// Right-handed view from (0, 0, 3) towards the origin, Direct3D depth 0..1,
// rows uploaded as stored (register i = row i).
void CameraRows(float eyeZ, float rows[16]) {
    const float n = 1.0f;
    const float f = 10.0f;
    const float scale = 1.5f;
    // With eyeZ = 3 the third row gives z' = -1.111 z + 2.222 and the last w = 3 - z. One unit
    // before the eye, z = 2, that is 0 / 1 = depth 0; ten units away, z = -7, it is 10 / 10 =
    // depth 1.
    const float m[16] = {scale, 0, 0, 0,  //
                         0, scale, 0, 0,  //
                         0, 0, f / (n - f), n * f / (n - f) - eyeZ * f / (n - f),  //
                         0, 0, -1, eyeZ};
    std::copy(m, m + 16, rows);
}

// Each clip coordinate is the dot product of one register with the position, so the matrix goes up
// by rows without transposing. The colour travels in the texture coordinate output.
constexpr const char* kCubeVS =
    "void main() {\n"
    "    vec4 p = vec4(inPosition.xyz, 1.0);\n"
    "    gl_Position = vec4(dot(c[0], p), dot(c[1], p), dot(c[2], p), dot(c[3], p));\n"
    "    vTexCoord0 = inColor0;\n"
    "}\n";
constexpr const char* kColourPS = "void main() { oColor0 = vec4(vTexCoord0.rgb, 1.0); }\n";

// Draws the cube in both windings under both cull modes and looks at the centre, where the line of
// sight crosses just the +z and -z faces. Whichever colour is left tells which side was culled.
TEST_F(RasterStateTest, CullClockwiseRemovesTrianglesClockwiseOnScreen) {
    auto vs = VertexShader(kCubeVS);
    auto ps = PixelShader(kColourPS);
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END()};
    Ref<IDirect3DVertexDeclaration9> declaration;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, declaration.Out()), D3D_OK);
    // Replaces the fixture's constant-colour shaders, which would ignore both the camera and the
    // vertex colours.
    m_device->SetVertexShader(vs.get());
    m_device->SetPixelShader(ps.get());
    m_device->SetVertexDeclaration(declaration.get());
    // No depth test: only culling decides which face is left at the centre.
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    float rows[16];
    CameraRows(3.0f, rows);
    // Four registers, c0 to c3, take the 16 floats.
    m_device->SetVertexShaderConstantF(0, rows, 4);
    // The eye looks at the +z face (blue); through it lies the -z face (yellow).
    struct Case {
        // Passed to BuiltInCube as reversed: true makes outside faces counter-clockwise on screen.
        bool counterClockwiseOutside;
        DWORD cull;
        Pixel centre;
    };
    // Take the first case: the near +z face is counter-clockwise and stays, while the far -z face,
    // seen from its inside, appears clockwise and is culled, leaving blue. Changing either the
    // winding or the cull mode swaps the result; changing both restores it.
    const Case cases[] = {
        {true, D3DCULL_CW, {0, 0, 1, 1}},    // outside faces survive
        {true, D3DCULL_CCW, {1, 1, 0, 1}},   // only the far inside face remains
        {false, D3DCULL_CW, {1, 1, 0, 1}},   // the table's own winding: inside out
        {false, D3DCULL_CCW, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.counterClockwiseOutside) + " " + std::to_string(c.cull));
        auto cube = BuiltInCube(c.counterClockwiseOutside);
        // Without a clear, a case that drew nothing would show the previous case's colour.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
        m_device->SetRenderState(D3DRS_CULLMODE, c.cull);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 12, cube.data(), sizeof(CubeVertex)), D3D_OK);
        Pixel p = Center();
        EXPECT_TRUE(Near(p, c.centre)) << Show(p);
    }
}

TEST_F(RasterStateTest, DepthTestPassesEqualDepthByDefault) {
    // The comparison function is left alone on purpose of the check: its Direct3D default is
    // LESSEQUAL.
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    SetPixelColor(0, 1, 0, 0, 1);
    DrawFullQuad(0.5f);
    // If equal depth were rejected, the centre would stay red. The first quad wrote 0.5, so the
    // one at 0.75 fails and green remains.
    SetPixelColor(0, 0, 1, 0, 1);
    DrawFullQuad(0.5f);  // same depth: LESSEQUAL lets it through
    EXPECT_PIXEL(Center(), 0, 1, 0, 1);
    SetPixelColor(0, 0, 0, 1, 1);
    DrawFullQuad(0.75f);  // behind
    EXPECT_PIXEL(Center(), 0, 1, 0, 1);
}

// The plain write mask state belongs to target 0; the other targets have states of their own, left
// at their default of writing every channel.
TEST_F(RasterStateTest, ColourWriteMaskAppliesToFirstTargetOnly) {
    Ref<IDirect3DTexture9> second;
    Ref<IDirect3DSurface9> secondSurface;
    MakeTarget(D3DFMT_A8R8G8B8, 16, 16, &second, &secondSurface);
    m_device->SetRenderTarget(1, secondSurface.get());
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Done with both targets bound, so each starts with alpha 0 and a missing alpha write can be
    // seen.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE,
                             D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE);
    SetPixelColor(0, 1, 1, 1, 1);
    SetPixelColor(1, 1, 1, 1, 1);
    DrawFullQuad();
    // Alpha was masked out and keeps the cleared 0, while the second target takes the full white
    // from c1.
    EXPECT_PIXEL(Center(), 1, 1, 1, 0);
    EXPECT_PIXEL(ReadPixel(secondSurface.get(), 8, 8), 1, 1, 1, 1);
}

TEST_F(RasterStateTest, SeparateAlphaBlendingAsTheLightsUseIt) {
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(128, 64, 64, 64), 1.0f, 0);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // ZERO for the source and ONE for the destination leave alpha as it was: 1.0 * 0 + 0.502 * 1 =
    // 0.502. Colours use ONE and ONE, so red becomes 0.251 + 0.25 = 0.501.
    m_device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO);
    m_device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
    SetPixelColor(0, 0.25f, 0.5f, 0.0f, 1.0f);
    DrawFullQuad();
    // Colour adds; alpha keeps the destination's.
    EXPECT_PIXEL(Center(), 64 / 255.0f + 0.25f, 64 / 255.0f + 0.5f, 64 / 255.0f, 128 / 255.0f);

    // Without the separate switch the colour factors also apply to alpha.
    m_device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    // The alpha factors set above are still in the device but no longer apply.
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    SetPixelColor(0, 1.0f, 1.0f, 1.0f, 0.5f);
    DrawFullQuad();
    // Colour is 1 * 0.5 + 0 * 0.5 = 0.5. Alpha goes through the same factors, 0.5 * 0.5 = 0.25;
    // the leftover separate factors would have given 0.
    EXPECT_PIXEL(Center(), 0.5f, 0.5f, 0.5f, 0.25f);
}

// Binds a two-channel target and an ordinary one together under one blend state and expects
// blending on the second alone.
TEST_F(RasterStateTest, TwoChannelTargetIsNeverBlended) {
    Ref<IDirect3DTexture9> depthTarget;
    Ref<IDirect3DSurface9> depthSurface;
    MakeTarget(D3DFMT_G16R16, 16, 16, &depthTarget, &depthSurface);
    m_device->SetRenderTarget(0, depthSurface.get());
    m_device->SetRenderTarget(1, m_target.get());
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // White makes blending visible: a blended red would be 0.25 * 0.5 + 1 * 0.5 = 0.625 instead of
    // 0.25.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetPixelColor(0, 0.25f, 0.5f, 0.0f, 0.5f);
    SetPixelColor(1, 0.0f, 0.0f, 0.0f, 0.5f);
    DrawFullQuad();
    // The format stores red and green; the channels it lacks read back as blue 0 and alpha 1, not
    // as the values the shader wrote.
    EXPECT_PIXEL(ReadPixel(depthSurface.get(), 8, 8), 0.25f, 0.5f, 0, 1);  // written as is
    // Black at alpha 0.5 over white gives 0 * 0.5 + 1 * 0.5 = 0.5, and alpha 0.5 * 0.5 + 1 * 0.5 =
    // 0.75.
    EXPECT_PIXEL(Center(), 0.5f, 0.5f, 0.5f, 0.75f);                       // blended
}

// The first draw writes a mask, the next two are filtered by it. The reference stays 1 throughout:
// it is the value written at first and the value compared with afterwards.
TEST_F(RasterStateTest, StencilReplaceThenEqual) {
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    // Stores the reference, 1, wherever the quad covers a pixel; elsewhere the stencil keeps the
    // cleared 0.
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    m_device->SetRenderState(D3DRS_STENCILREF, 1);
    SetPixelColor(0, 1, 0, 0, 1);
    // Mark the left half (clip x < 0).
    DrawPositions(D3DPT_TRIANGLESTRIP, 2, {{-1, -1, 0}, {-1, 1, 0}, {0, -1, 0}, {0, 1, 0}});

    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    // Keeps the mask unchanged while drawing, since the NOTEQUAL pass below still needs it.
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    SetPixelColor(0, 0, 1, 0, 1);
    DrawFullQuad();
    // Clip x from -1 to 0 is columns 0 to 7. Column 2 is marked and turns from red to green;
    // column 13 is unmarked and still shows the clear colour.
    EXPECT_PIXEL(ReadPixel(m_target.get(), 2, 8), 0, 1, 0, 1);
    EXPECT_PIXEL(ReadPixel(m_target.get(), 13, 8), 0, 0, 0, 0);

    // Now the other half passes: 0 differs from 1 on the right, while the left keeps its green.
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL);
    SetPixelColor(0, 0, 0, 1, 1);
    DrawFullQuad();
    EXPECT_PIXEL(ReadPixel(m_target.get(), 2, 8), 0, 1, 0, 1);
    EXPECT_PIXEL(ReadPixel(m_target.get(), 13, 8), 0, 0, 1, 1);
}

// GL counts rows from the bottom, Direct3D from the top. Clip y from 0 to 1 must land in rows 0 to
// 7, so row 1 is white and row 14 untouched.
TEST_F(RasterStateTest, TopOfClipSpaceIsRowZero) {
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    SetPixelColor(0, 1, 1, 1, 1);
    DrawPositions(D3DPT_TRIANGLESTRIP, 2, {{-1, 0, 0}, {-1, 1, 0}, {1, 0, 0}, {1, 1, 0}});  // upper half
    EXPECT_PIXEL(ReadPixel(m_target.get(), 8, 1), 1, 1, 1, 1);
    EXPECT_PIXEL(ReadPixel(m_target.get(), 8, 14), 0, 0, 0, 0);
}

TEST_F(RasterStateTest, WireframeDrawsOnlyEdges) {
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    SetPixelColor(0, 1, 1, 1, 1);
    // The corners fall near 0.8 and 15.2 in pixels, with the right angle at the bottom left. Pixel
    // (5, 9) lies several pixels from all three edges, so a filled triangle would cover it but
    // lines do not.
    DrawPositions(D3DPT_TRIANGLELIST, 1, {{-0.9f, -0.9f, 0}, {-0.9f, 0.9f, 0}, {0.9f, -0.9f, 0}});
    EXPECT_PIXEL(ReadPixel(m_target.get(), 5, 9), 0, 0, 0, 0);  // inside the triangle
}

}  // namespace
