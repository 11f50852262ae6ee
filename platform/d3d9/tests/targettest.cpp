/*
 * Checks how render targets, depth surfaces and cube faces behave when they are bound, cleared,
 * drawn to and released. SetUp binds one pair of shaders with depth testing and culling off, so
 * DrawFullQuad only needs its colours set through SetPixelColor. Most checks follow one path: make
 * a surface, bind it to a slot, clear or draw, then read single pixels back, often in a far corner
 * to prove full coverage. Several cases pin down points where Direct3D's rules differ from
 * OpenGL's, such as write masks during a clear.
 */
#include "glfixture.h"

namespace {

class TargetTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        m_vs = VertexShader(kPassThroughVS);
        m_ps = PixelShader(kConstantPS);
        m_device->SetVertexShader(m_vs.get());
        m_device->SetPixelShader(m_ps.get());
        m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    // The shaders are released before the base class tears down, in the reverse order of SetUp.
    void TearDown() override {
        m_vs.Reset();
        m_ps.Reset();
        GLDeviceTest::TearDown();
    }
    Ref<IDirect3DVertexShader9> m_vs;
    Ref<IDirect3DPixelShader9> m_ps;
};

TEST_F(TargetTest, ClearReachesEveryBoundTargetWhateverTheWriteMask) {
    struct Slot {
        D3DFORMAT format;
        Pixel cleared;  // white: channels the format lacks read 0 (alpha 1)
    };
    // Mixed formats in one set, so a single clear colour has to be stored four ways. White in
    // G16R16 keeps red and green only and reads back as 1, 1, 0, 1.
    const Slot slots[] = {{D3DFMT_G16R16, {1, 1, 0, 1}},
                          {D3DFMT_A8R8G8B8, {1, 1, 1, 1}},
                          {D3DFMT_R32F, {1, 0, 0, 1}},
                          {D3DFMT_A8R8G8B8, {1, 1, 1, 1}}};
    Ref<IDirect3DTexture9> textures[4];
    Ref<IDirect3DSurface9> surfaces[4];
    for (int i = 0; i < 4; ++i) {
        MakeTarget(slots[i].format, 16, 16, &textures[i], &surfaces[i]);
        ASSERT_EQ(m_device->SetRenderTarget(static_cast<DWORD>(i), surfaces[i].get()), D3D_OK);
    }
    // The clear below includes stencil, which needs a format with stencil bits; the automatic D16
    // surface would make the whole call fail.
    Ref<IDirect3DSurface9> depth;
    ASSERT_EQ(m_device->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, depth.Out(),
                                                  nullptr),
              D3D_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(depth.get()), D3D_OK);
    // OpenGL's clears obey the colour and depth write masks, Direct3D's don't. With both masks
    // off, the clear below still has to change every target.
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFFFFFFFF, 1.0f,
                              0),
              D3D_OK);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Pixel p = ReadPixel(surfaces[i].get(), 15, 0);
        EXPECT_TRUE(Near(p, slots[i].cleared)) << Show(p);
    }
    // Red on R32F is 1.0; transparent black clears everything to zero.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    // Slot 2 is the R32F target, which stores the red channel alone.
    EXPECT_PIXEL(ReadPixel(surfaces[2].get(), 0, 0), 1, 0, 0, 1);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0), D3D_OK);
    EXPECT_PIXEL(ReadPixel(surfaces[1].get(), 7, 7), 0, 0, 0, 0);
}

TEST_F(TargetTest, MultipleTargetsReceiveTheirOwnOutputs) {
    Ref<IDirect3DTexture9> textures[3];
    Ref<IDirect3DSurface9> surfaces[3];
    const D3DFORMAT formats[] = {D3DFMT_G16R16, D3DFMT_A8R8G8B8, D3DFMT_R32F};
    for (int i = 0; i < 3; ++i) {
        MakeTarget(formats[i], 8, 8, &textures[i], &surfaces[i]);
        ASSERT_EQ(m_device->SetRenderTarget(static_cast<DWORD>(i), surfaces[i].get()), D3D_OK);
    }
    // Each colour is meant for the target with the same number and suits its format: two channels
    // for G16R16, and for R32F a value far above 1, which would come back as 1 if the output were
    // clamped.
    SetPixelColor(0, 0.25f, 0.75f, 0.0f, 0.0f);
    SetPixelColor(1, 0.0f, 0.5f, 1.0f, 1.0f);
    SetPixelColor(2, 123.5f, 0.0f, 0.0f, 0.0f);
    DrawFullQuad();
    // Alpha was written as 0 but reads 1, because G16R16 has no alpha to store.
    EXPECT_PIXEL(ReadPixel(surfaces[0].get(), 4, 4), 0.25f, 0.75f, 0, 1);
    EXPECT_PIXEL(ReadPixel(surfaces[1].get(), 4, 4), 0, 0.5f, 1, 1);
    EXPECT_NEAR(ReadPixel(surfaces[2].get(), 4, 4)[0], 123.5f, 1e-3f);
}

TEST_F(TargetTest, FirstTargetChangeResetsViewportToWholeTarget) {
    Ref<IDirect3DTexture9> small;
    Ref<IDirect3DSurface9> smallSurface;
    Ref<IDirect3DTexture9> large;
    Ref<IDirect3DSurface9> largeSurface;
    MakeTarget(D3DFMT_A8R8G8B8, 4, 4, &small, &smallSurface);
    MakeTarget(D3DFMT_A8R8G8B8, 24, 12, &large, &largeSurface);
    // Binding the 4 x 4 target first leaves a small viewport behind. If it survived the next call,
    // the quad would miss pixel (23, 11) of the 24 x 12 target.
    ASSERT_EQ(m_device->SetRenderTarget(0, smallSurface.get()), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(0, largeSurface.get()), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    SetPixelColor(0, 1, 1, 1, 1);
    DrawFullQuad();
    UINT width = 0;
    auto pixels = Read(largeSurface.get(), &width);
    EXPECT_PIXEL(At(pixels, width, 0, 0), 1, 1, 1, 1);
    EXPECT_PIXEL(At(pixels, width, 23, 11), 1, 1, 1, 1);
    // Slot 0 must hold a surface at all times; null is refused there.
    EXPECT_EQ(m_device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(TargetTest, DepthSurfaceSmallerThanFirstTargetIsLeftOut) {
    Ref<IDirect3DTexture9> texture;
    Ref<IDirect3DSurface9> target;
    MakeTarget(D3DFMT_A8R8G8B8, 16, 16, &texture, &target);
    Ref<IDirect3DSurface9> smallDepth;
    ASSERT_EQ(m_device->CreateDepthStencilSurface(8, 8, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                  smallDepth.Out(), nullptr),
              D3D_OK);
    m_device->SetRenderTarget(0, target.get());
    m_device->SetDepthStencilSurface(smallDepth.get());
    // The colour clear covers the whole target, not the depth surface's corner;
    // clearing depth without a usable depth surface fails as Direct3D's does.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    // Pixel (15, 15) lies outside the 8 x 8 depth surface, so it turns blue only if that surface
    // doesn't limit the clear.
    EXPECT_PIXEL(ReadPixel(target.get(), 15, 15), 0, 0, 1, 1);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST_F(TargetTest, StencilClearNeedsAStencilFormat) {
    // The back buffer's automatic depth surface is D16.
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    // The depth clear above succeeds, so a depth surface is bound and this call fails only because
    // D16 has no stencil bits.
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST_F(TargetTest, CubeFacesAreSeparateTargets) {
    Ref<IDirect3DCubeTexture9> cube;
    ASSERT_EQ(m_device->CreateCubeTexture(8, 1, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP, D3DFMT_R32F,
                                          D3DPOOL_DEFAULT, cube.Out(), nullptr),
              D3D_OK);
    Ref<IDirect3DSurface9> faces[6];
    for (int face = 0; face < 6; ++face) {
        ASSERT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, faces[face].Out()), D3D_OK);
        m_device->SetRenderTarget(0, faces[face].get());
        // Each face gets its own red, for example 3 x 40 = 120 for face 3, read back as 120 / 255
        // = 0.47. Reading starts after all six are cleared, so faces sharing storage would show
        // the last value.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(face * 40, 0, 0), 1.0f, 0);
    }
    for (int face = 0; face < 6; ++face) {
        EXPECT_NEAR(ReadPixel(faces[face].get(), 1, 1)[0], static_cast<float>(face * 40) / 255.0f, 1e-3f);
    }
    // Valid faces run from 0 to 5, so 6 is the first one out of range.
    EXPECT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(6), 0, faces[0].Out()), D3DERR_INVALIDCALL);
}

TEST_F(TargetTest, NewTargetsAndCubeFacesStartClearedToZero) {
    // Earlier targets of the same size cleared white first, so reused memory
    // would show.
    for (int round = 0; round < 2; ++round) {
        // The second round repeats the same sizes and formats, after the first has filled its
        // surfaces with white and dropped them.
        SCOPED_TRACE(round);
        const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_G16R16, D3DFMT_R32F};
        for (D3DFORMAT format : formats) {
            Ref<IDirect3DTexture9> texture;
            Ref<IDirect3DSurface9> surface;
            MakeTarget(format, 16, 16, &texture, &surface);
            // Channels the format lacks read 0, alpha 1.
            EXPECT_PIXEL(ReadPixel(surface.get(), 9, 3), 0, 0, 0, format == D3DFMT_A8R8G8B8 ? 0.0f : 1.0f);
            // The surface is bound and whitened only after it has been read, so the check above
            // sees it as it was created.
            m_device->SetRenderTarget(0, surface.get());
            m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        }
        Ref<IDirect3DCubeTexture9> cube;
        ASSERT_EQ(m_device->CreateCubeTexture(16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                              cube.Out(), nullptr),
                  D3D_OK);
        for (int face = 0; face < 6; ++face) {
            Ref<IDirect3DSurface9> surface;
            ASSERT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, surface.Out()), D3D_OK);
            EXPECT_PIXEL(ReadPixel(surface.get(), 15, 15), 0, 0, 0, 0);
            m_device->SetRenderTarget(0, surface.get());
            m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        }
    }
}

TEST_F(TargetTest, SurfacesShareTheirTexturesCount) {
    Ref<IDirect3DTexture9> texture;
    Ref<IDirect3DSurface9> surface;
    MakeTarget(D3DFMT_A8R8G8B8, 4, 4, &texture, &surface);
    EXPECT_EQ(texture->AddRef(), 3u);  // the texture, its surface, this call
    EXPECT_EQ(texture->Release(), 2u);
    // Binding adds the device's reference; the texture outlives our handles.
    m_device->SetRenderTarget(0, surface.get());
    // A plain pointer that holds no reference. After both resets the device's binding alone keeps
    // the surface and its texture alive, so GetDesc works only while slot 0 still holds it.
    IDirect3DSurface9* raw = surface.get();
    surface.Reset();
    texture.Reset();
    D3DSURFACE_DESC desc = {};
    EXPECT_EQ(raw->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 4u);
}

}  // namespace
