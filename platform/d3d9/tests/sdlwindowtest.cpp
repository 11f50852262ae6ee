// The device on an SDL window (needs a display: Xvfb in CI).

#include <gtest/gtest.h>

#include <vector>

#include "d3d9/d3d9.h"
#include "d3d9/layer.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace {

// A window class needs a procedure; the test has no messages of its own to handle.
LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip returns from SetUp and the test body does not run, but TearDown still does, hence
        // its null checks.
        if (!Platform::EnsureVideo()) {
            GTEST_SKIP() << "no display";
        }
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &Procedure;
        windowClass.lpszClassName = L"DeviceWindow";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
        m_window = CreateWindowExW(0, L"DeviceWindow", L"Device", WS_OVERLAPPEDWINDOW, 100, 100, 160, 120, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    }
    void TearDown() override {
        // The hook holds references to locals of the test body, which are gone by now, so it is
        // removed before anything else happens to the device.
        D3D9Layer::SetPresentHook({});
        if (m_device != nullptr) {
            m_device->Release();
        }
        if (m_d3d != nullptr) {
            m_d3d->Release();
        }
        if (m_window != nullptr) {
            // The window has to go before its class can be unregistered, and the class has to go
            // so that the next SetUp can register the same name.
            DestroyWindow(m_window);
            UnregisterClassW(L"DeviceWindow", nullptr);
        }
    }
    // States the back buffer size outright, so the amount of data read back does not depend on the
    // window's size.
    D3DPRESENT_PARAMETERS Parameters(UINT width, UINT height) {
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
        parameters.hDeviceWindow = m_window;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return parameters;
    }

    HWND m_window = nullptr;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

// Looks at frames through the present hook, which copies the render target into a local vector
// during each Present.
TEST_F(SdlWindowTest, PresentsFramesAndResets) {
    D3DPRESENT_PARAMETERS parameters = Parameters(160, 120);
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                  &m_device),
              D3D_OK);
    ShowWindow(m_window, SW_SHOWDEFAULT);
    std::vector<float> seen;
    D3D9Layer::SetPresentHook([&](IDirect3DDevice9* device) {
        IDirect3DSurface9* backBuffer = nullptr;
        // GetRenderTarget adds a reference. It is given back below, because Direct3D refuses a
        // Reset while references to default-pool surfaces such as the back buffer are outstanding.
        ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
        D3D9Layer::ReadSurface(device, backBuffer, &seen);
        backBuffer->Release();
    });
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    // Four floats per pixel, 76,800 in all. Index 1 is the green channel of the top-left pixel,
    // full in the clear colour 0xFF00FF00.
    ASSERT_EQ(seen.size(), 160u * 120u * 4u);
    EXPECT_FLOAT_EQ(seen[1], 1.0f);

    // The new size gives 80,000 floats, different from before, so a leftover copy of an old frame
    // cannot pass the check.
    D3DPRESENT_PARAMETERS resized = Parameters(200, 100);
    ASSERT_EQ(m_device->Reset(&resized), D3D_OK);
    // The hook stays installed across the Reset. Nothing is drawn in between, so just the size is
    // checked, not the colour.
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(seen.size(), 200u * 100u * 4u);

    D3DDISPLAYMODE mode = {};
    ASSERT_EQ(m_d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_GT(mode.Width, 0u);
}

}  // namespace
