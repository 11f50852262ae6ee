// The recording stand-in itself: what later tests rely on when they read
// device calls through it.
#include <gtest/gtest.h>

#include <cstring>

#include "graphicstest/devicefixture.h"

namespace {

using FakeDirect3DTest = FakeDeviceTest;

// Follows the reference counts from back buffer to texture to texture level, where each holder
// must keep its object alive after the test has given up its own reference.
TEST_F(FakeDirect3DTest, HandsOutObjectsWithDescriptionsAndSharedCounts) {
    ASSERT_NE(MakeDevice(320, 200), nullptr);
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(d3d->GetRenderTarget(0, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc = {};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 320u);
    EXPECT_EQ(desc.Height, 200u);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(d3d->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_G16R16, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    level->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Format, D3DFMT_G16R16);
    EXPECT_EQ(texture->Release(), 1u) << "the level holds the texture's count";

    ASSERT_EQ(d3d->SetRenderTarget(0, level), D3D_OK);
    EXPECT_EQ(level->Release(), 1u) << "the device holds what is bound";
    // The test has already released the level, but it can still be named here because the binding
    // keeps it alive.
    EXPECT_EQ(m_fake.log.back(), "SetRenderTarget 0 " + Name(level));
    // Binding the back buffer again replaces the level as target 0, which ends the device's hold
    // on it.
    EXPECT_EQ(d3d->SetRenderTarget(0, backBuffer), D3D_OK);
    backBuffer->Release();
    // The numbers after the size are one level, usage 1 (D3DUSAGE_RENDERTARGET), the format and
    // pool 0 (D3DPOOL_DEFAULT).
    EXPECT_EQ(m_fake.Logged("CreateTexture"),
              std::vector<std::string>{"CreateTexture 64x32 1 1 " + std::to_string(D3DFMT_G16R16) + " 0"});
}

TEST_F(FakeDirect3DTest, BuffersKeepTheirBytesAndChosenCallsFailOnce) {
    ASSERT_NE(MakeDevice(), nullptr);
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(d3d->CreateVertexBuffer(8, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 8, &data, 0), D3D_OK);
    // Copies the eight letters without the terminating zero, which is why the string below is
    // built from a range.
    std::memcpy(data, "vertices", 8);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    const auto& bytes = dynamic_cast<FakeVertexBuffer*>(buffer)->Bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "vertices");
    buffer->Release();

    // Counting starts at this call: the first SetTexture passes, the second fails with the given
    // code, and the third passes although it repeats the second.
    m_fake.Fail("SetTexture", 2, D3DERR_DEVICELOST);
    EXPECT_EQ(d3d->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(d3d->SetTexture(1, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(d3d->SetTexture(1, nullptr), D3D_OK);
    // A failed call is logged too, so stage 1 counts twice. The shorter text also takes in stage
    // 0, which makes three.
    EXPECT_EQ(m_fake.CountLogged("SetTexture 1"), 2);
    EXPECT_EQ(m_fake.CountLogged("SetTexture"), 3);
}

}  // namespace
