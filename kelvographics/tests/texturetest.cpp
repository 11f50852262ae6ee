// Textures, render targets, the back buffer and cube maps on the recording
// stand-in (files load only on the layer's own device: see tests/gl).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicstest/devicefixture.h"
#include "render/rendermanager.h"
#include "resources/backbuffer.h"
#include "resources/cubemap.h"
#include "resources/rendertarget.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"

namespace {

using KelvoGFX::GR_FAILED;
using KelvoGFX::GR_OK;
using KUTL::KelvoPointer;

// Gives each test a device and its resource manager. A failed assertion in SetUp keeps the test
// body from running, so the bodies use m_resources without a check.
class TextureTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_resources = m_device->GetResourceManager();
    }
    KelvoGFX::ResourceManager* m_resources = nullptr;
};

TEST_F(TextureTest, RenderTargetsMakeTheirTextureAndBindTheirSurface) {
    KelvoPointer<KelvoGFX::RenderTarget> target = m_resources->CreateRenderTarget(256, 128, D3DFMT_G16R16);
    ASSERT_NE(target.Get(), nullptr);
    // The whole log is compared, so one call too many fails as surely as a wrong argument.
    EXPECT_EQ(m_fake.log, std::vector<std::string>{"CreateTexture 256x128 1 1 " + std::to_string(D3DFMT_G16R16) +
                                                    " " + std::to_string(D3DPOOL_DEFAULT)});
    EXPECT_EQ(target->GetWidth(), 256);
    EXPECT_EQ(target->GetHeight(), 128);
    ASSERT_NE(target->GetD3DTexture(), nullptr);
    // A target has no file behind it: its path is empty and there is nothing to reload.
    EXPECT_TRUE(target->GetPath().empty());
    EXPECT_FALSE(target->Reload());

    // Drops the creation call so that the log below holds the two binds alone.
    m_fake.ClearCalls();
    EXPECT_EQ(target->SetAsTarget(1), GR_OK);
    EXPECT_EQ(target->SetOnStage(2), GR_OK);
    // Drawing into the target binds its surface, sampling from it binds its texture; the leading
    // number is the slot passed in.
    EXPECT_EQ(m_fake.log, (std::vector<std::string>{"SetRenderTarget 1 " + Name(target->GetSurface()),
                                                     "SetTexture 2 " + Name(target->GetD3DTexture())}));
    // From here the device refuses both calls, and the target must pass the failure on to its
    // caller.
    m_fake.Fail("SetRenderTarget");
    m_fake.Fail("SetTexture");
    EXPECT_EQ(target->SetAsTarget(1), GR_FAILED);
    EXPECT_EQ(target->SetOnStage(2), GR_FAILED);
}

TEST_F(TextureTest, ATargetWhoseTextureCannotBeMadeHasNoSurface) {
    // Has to come before the creation, which is the call that should fail.
    m_fake.Fail("CreateTexture");
    KelvoPointer<KelvoGFX::RenderTarget> target = m_resources->CreateRenderTarget(64, 64, D3DFMT_A8R8G8B8);
    // The target object itself still exists, so a caller learns of the failure from the empty
    // texture or surface and not from an empty pointer. The width reads 0, not the 64 asked for.
    EXPECT_EQ(target->GetD3DTexture(), nullptr);
    EXPECT_EQ(target->GetSurface(), nullptr);
    EXPECT_EQ(target->GetWidth(), 0);
    m_fake.ClearCalls();
    EXPECT_EQ(target->SetAsTarget(0), GR_FAILED);
    // Without a surface the bind is refused before the device is called.
    EXPECT_TRUE(m_fake.log.empty());
}

TEST_F(TextureTest, TheBackBufferIsTargetZeroAndCannotBeSampled) {
    KelvoPointer<KelvoGFX::BackBuffer> backBuffer = m_resources->GetBackBuffer();
    EXPECT_EQ(backBuffer->GetName(), "__back_buffer__");
    // The surface is the device's own back buffer and not a new one.
    EXPECT_EQ(backBuffer->GetSurface(), static_cast<FakeDevice*>(m_device->GetD3DDevice())->BackBuffer());
    EXPECT_EQ(backBuffer->GetWidth(), 640);
    EXPECT_EQ(backBuffer->GetHeight(), 480);
    EXPECT_EQ(backBuffer->GetD3DTexture(), nullptr);
    m_fake.ClearCalls();
    // With no texture to bind, the call fails without reaching the device.
    EXPECT_EQ(backBuffer->SetOnStage(0), GR_FAILED);
    EXPECT_TRUE(m_fake.log.empty());
    EXPECT_FALSE(backBuffer->Reload());

    // Every call makes a new one; only the first, the render manager's, is
    // cached.
    KelvoPointer<KelvoGFX::BackBuffer> second = m_resources->GetBackBuffer();
    EXPECT_NE(second.Get(), backBuffer.Get());
    EXPECT_NE(m_resources->Find<KelvoGFX::BackBuffer>("__back_buffer__"), backBuffer);
    EXPECT_EQ(m_resources->Find<KelvoGFX::BackBuffer>("__back_buffer__"),
              m_device->GetRenderManager()->GetBackBuffer());
}

TEST_F(TextureTest, CubeMapFacesAreNamedTargetsOfTheEdgeLength) {
    KelvoPointer<KelvoGFX::CubeMap> cube = m_resources->CreateCubeMap("reflectionMap", 128, D3DFMT_A8R8G8B8);
    EXPECT_EQ(m_fake.log, std::vector<std::string>{"CreateCubeTexture 128 1 1025 " +
                                                    std::to_string(D3DFMT_A8R8G8B8) + " 0"});
    ASSERT_NE(cube->GetD3DTexture(), nullptr);
    EXPECT_EQ(cube->GetWidth(), 128);
    // The order is that of the face index: face 3 is NegY and its target is named
    // "reflectionMap\NegY".
    const char* names[] = {"PosX", "NegX", "PosY", "NegY", "PosZ", "NegZ"};
    // The fake type gives access to the surface of each face, to compare with what the target
    // holds.
    auto* fakeCube = dynamic_cast<FakeCubeTexture*>(cube->GetD3DTexture());
    for (int face = 0; face < 6; ++face) {
        KelvoPointer<KelvoGFX::RenderTarget> target = cube->GetFace(face);
        ASSERT_NE(target.Get(), nullptr);
        EXPECT_EQ(target->GetName(), std::string("reflectionMap\\") + names[face]);
        EXPECT_EQ(target->GetSurface(), fakeCube->Face(face));
        // A face has a surface to draw into but no texture of its own; the texture belongs to the
        // cube map.
        EXPECT_EQ(target->GetD3DTexture(), nullptr);
        EXPECT_EQ(target->GetWidth(), 128);
        EXPECT_EQ(target->GetHeight(), 128);
        EXPECT_EQ(m_resources->Find<KelvoGFX::RenderTarget>(target->GetName()).Get(), nullptr) << "not cached";
    }
    // Indexes outside 0 to 5 give an empty pointer.
    EXPECT_EQ(cube->GetFace(-1).Get(), nullptr);
    EXPECT_EQ(cube->GetFace(6).Get(), nullptr);
    EXPECT_FALSE(cube->Reload());

    // A face held past its cube map keeps the cube texture alive.
    KelvoPointer<KelvoGFX::RenderTarget> kept = cube->GetFace(3);
    // Both the cached entry and the local pointer have to go. If either stayed, the cube map would
    // still be alive and the bind below would prove nothing about the face.
    m_resources->Remove("reflectionMap");
    cube = KelvoPointer<KelvoGFX::CubeMap>();
    ASSERT_NE(kept.Get(), nullptr);
    EXPECT_EQ(kept->SetAsTarget(0), GR_OK);
}

TEST_F(TextureTest, ACubeTextureThatCannotBeMadeLeavesTheFacesEmpty) {
    m_fake.Fail("CreateCubeTexture");
    // The cube map object is still returned, but its faces are empty pointers, unlike a failed
    // render target, which exists without a surface.
    KelvoPointer<KelvoGFX::CubeMap> cube = m_resources->CreateCubeMap("shadowMap", 64, D3DFMT_R32F);
    EXPECT_EQ(cube->GetD3DTexture(), nullptr);
    for (int face = 0; face < 6; ++face) EXPECT_EQ(cube->GetFace(face).Get(), nullptr);
}

}  // namespace
