/*
 * Runs DXDevice against the Direct3D layer on a headless 64 x 48 window and checks the pixels it
 * presents. The fixture installs a present hook that copies the back buffer into m_shot, reached
 * through g_shot, so a test renders, presents and then inspects the shot. The tests cover the
 * clear of each frame, a resize, recovery from a device loss and the names of GPU events. Hook and
 * injected results belong to the layer, not to the device, so they have to be taken back after
 * each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "d3d9/layer.h"
#include "device/dxdevice.h"
#include "render/rendermanager.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace {

using KelvoGFX::DXDevice;

struct BackBufferShot {
    UINT width = 0;
    UINT height = 0;
    std::vector<float> rgba;
};

// The hook is a plain function that is given only the device, so it finds the running test's shot
// through this pointer.
BackBufferShot* g_shot = nullptr;

void ReadBackBuffer(IDirect3DDevice9* device) {
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
    // A failed read is reported with EXPECT, not ASSERT, so that the Release below still gives
    // back the reference from GetRenderTarget.
    EXPECT_EQ(D3D9Layer::ReadSurface(device, target, &g_shot->rgba, &g_shot->width, &g_shot->height), D3D_OK);
    target->Release();
}

// The device on the Direct3D layer over a headless GL surface.
class DXDeviceGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_temp / "Game" / "Bin");
        m_workingDir = std::make_unique<testsupport::ScopedWorkingDir>(m_temp / "Game" / "Bin");
        m_window = Platform::CreateHeadlessHandle(64, 48);
        {
            // The inner block ends the capture right after creation, so later output is not
            // swallowed.
            testsupport::CaptureStdout quiet;
            m_device = DXDevice::Create(m_window, false, 64, 48);
        }
        ASSERT_NE(m_device, nullptr);
        g_shot = &m_shot;
        D3D9Layer::SetPresentHook(&ReadBackBuffer);
    }
    // Also runs when SetUp stopped early, in which case m_device may be null and delete does
    // nothing. The hook goes before g_shot is cleared because it writes through that pointer, and
    // the device goes before its window.
    void TearDown() override {
        D3D9Layer::SetPresentHook({});
        D3D9Layer::ClearInjectedResults();
        g_shot = nullptr;
        delete m_device;
        DestroyWindow(m_window);
        // Leaves the temporary directory before m_temp is destroyed along with the fixture.
        m_workingDir.reset();
    }

    void ExpectOpaqueBlack(UINT width, UINT height) {
        ASSERT_EQ(m_shot.width, width);
        ASSERT_EQ(m_shot.height, height);
        // Four floats per pixel: a 64 x 48 shot must hold 12288 values. The loop relies on this
        // when it reads i + 3.
        ASSERT_EQ(m_shot.rgba.size(), size_t(width) * height * 4);
        for (size_t i = 0; i < m_shot.rgba.size(); i += 4) {
            ASSERT_EQ(m_shot.rgba[i], 0.0f) << "pixel " << i / 4;
            ASSERT_EQ(m_shot.rgba[i + 1], 0.0f) << "pixel " << i / 4;
            ASSERT_EQ(m_shot.rgba[i + 2], 0.0f) << "pixel " << i / 4;
            ASSERT_EQ(m_shot.rgba[i + 3], 1.0f) << "pixel " << i / 4;
        }
    }

    testsupport::TempDir m_temp;
    std::unique_ptr<testsupport::ScopedWorkingDir> m_workingDir;
    HWND m_window = nullptr;
    DXDevice* m_device = nullptr;
    BackBufferShot m_shot;
};

TEST_F(DXDeviceGLTest, FramesClearTheBackBufferToOpaqueBlack) {
    IDirect3DDevice9* d3d = m_device->GetD3DDevice();
    const D3DRECT corner = {0, 0, 8, 8};
    // Puts a white 8 x 8 corner into the buffer first; without it, a buffer that was black from
    // the start would pass even if no frame cleared it.
    ASSERT_EQ(d3d->Clear(1, &corner, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 255, 255), 1.0f, 0), D3D_OK);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
        ASSERT_EQ(m_device->Present(), KelvoGFX::GR_OK);
    }
    ExpectOpaqueBlack(64, 48);
    EXPECT_EQ(m_device->GetFrameStatistics()->frames, 3);
}

TEST_F(DXDeviceGLTest, ResetResizesTheBackBuffer) {
    {
        testsupport::CaptureStdout out;
        // Both dimensions differ from the original 64 x 48, so an old size left in either one
        // shows up in the shot.
        ASSERT_TRUE(m_device->Reset(m_window, false, 96, 64));
        EXPECT_EQ(out.Text(), "Device is operational!\nResetting device... 96x64 Windowed\nReset Successful!\n");
    }
    ASSERT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
    EXPECT_TRUE(m_device->GetRenderManager()->IsInitialized());
    ASSERT_EQ(m_device->Present(), KelvoGFX::GR_OK);
    ExpectOpaqueBlack(96, 64);
}

TEST_F(DXDeviceGLTest, AnInjectedLossIsRecoveredAtPresent) {
    // One queued loss is enough: RenderScene meets it and fails, and the queue is empty again by
    // the time Present attempts the recovery.
    D3D9Layer::QueueCooperativeLevelResults({D3DERR_DEVICELOST});
    EXPECT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_FAILED);
    EXPECT_TRUE(m_device->IsLost());
    {
        // No game window here: the reset is tried at once.
        testsupport::CaptureStdout out;
        // Present reports failure even though the recovery succeeds; only the next RenderScene and
        // Present pair delivers a frame.
        EXPECT_EQ(m_device->Present(), KelvoGFX::GR_FAILED);
        EXPECT_NE(out.Text().find("Device recovery successful!\n"), std::string::npos);
    }
    EXPECT_FALSE(m_device->IsLost());
    ASSERT_EQ(m_device->RenderScene(0.016f), KelvoGFX::GR_OK);
    ASSERT_EQ(m_device->Present(), KelvoGFX::GR_OK);
    ExpectOpaqueBlack(64, 48);
}

TEST_F(DXDeviceGLTest, GpuEventsReachTheLayerCut) {
    // The name has 70 characters and 63 are expected to arrive. The first one dropped is the b, so
    // a cut one place too late would show it.
    m_device->BeginGpuEvent(std::string(63, 'a') + "bcdefgh");
    std::vector<std::string> shown = D3D9Layer::GetEventStack();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::string(63, 'a'));
    m_device->EndGpuEvent();
    EXPECT_TRUE(D3D9Layer::GetEventStack().empty());
}

}  // namespace
