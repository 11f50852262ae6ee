/*
 * Tests that a Direct3D 9 device presents into a wx canvas through CanvasContext, and that cursor
 * positions map to the canvas. The fixture shows a real frame, and the first test reads the pixels
 * back from the X server, so a display is needed. The CanvasContext is a local of the test body
 * and so is gone before TearDown destroys the canvas.
 */
#include <gtest/gtest.h>

#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "canvascontext.h"
#include "d3d9/d3d9.h"
#include "editortest/windowpixels.h"
#include "editortest/wxenvironment.h"
#include "viewportcanvas.h"
#include "window/windowhandle.h"
#include "window/winuser.h"
#include "window/x11input.h"

namespace {

// The static initialiser registers the environment before main runs the tests; googletest then
// owns the object.
static auto* const kWx = ::testing::AddGlobalTestEnvironment(new editortest::WxEnvironment);

// A shown frame holding nothing but a viewport canvas of 160 x 120.
class CanvasContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Viewport", wxDefaultPosition, wxSize(200, 160));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_canvas = new KEDT::ViewportCanvas(m_frame, wxBORDER_NONE);
        m_canvas->SetMinSize(wxSize(160, 120));
        // Proportion 0 without wxEXPAND keeps the canvas at its minimum size, which the pixel
        // checks count on.
        sizer->Add(m_canvas, 0, wxALL, 8);
        m_frame->SetSizer(sizer);
        m_frame->Layout();
        m_frame->Show();
        editortest::Yield(10);
    }
    void TearDown() override {
        m_frame->Destroy();
        editortest::Yield();
    }

    wxFrame* m_frame = nullptr;
    KEDT::ViewportCanvas* m_canvas = nullptr;
};

TEST_F(CanvasContextTest, TheDevicePresentsIntoTheCanvasUpright) {
    KEDT::CanvasContext context(*m_canvas);
    HWND handle = context.Handle();
    ASSERT_EQ(Platform::GetSurfaceKind(handle), Platform::SurfaceKind::ExternalContext);
    EXPECT_FALSE(context.HasContext()) << "made before the device asked for it";
    RECT client = {};
    ASSERT_TRUE(GetClientRect(handle, &client));
    EXPECT_EQ(client.right - client.left, m_canvas->GetFramebufferSize().x);
    EXPECT_EQ(client.bottom - client.top, m_canvas->GetFramebufferSize().y);

    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    // The back buffer size stays 0, so CreateDevice takes it from the window and writes it back
    // for the checks below.
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.Windowed = TRUE;
    parameters.hDeviceWindow = handle;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, handle, 0, &parameters, &device), D3D_OK);
    EXPECT_TRUE(context.HasContext());
    EXPECT_EQ(parameters.BackBufferWidth, 160u);
    EXPECT_EQ(parameters.BackBufferHeight, 120u);

    // Blue fills the canvas, then red covers x 0 to 79 and y 0 to 59. An upside-down picture would
    // have blue at the top left.
    const D3DRECT topLeft = {0, 0, 80, 60};
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Clear(1, &topLeft, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // What the X server shows in the canvas's window.
    const std::vector<uint32_t> shown = editortest::ReadWindowPixels(m_canvas->GetXWindow(), 160, 120);
    ASSERT_EQ(shown.size(), 160u * 120u);
    // The index is row * width + column: 10 * 160 + 10 is the pixel (10, 10), inside the red.
    EXPECT_EQ(shown[10 * 160 + 10], 0xFF0000u);    // top-left: red
    EXPECT_EQ(shown[110 * 160 + 150], 0x0000FFu);  // bottom-right: blue

    device->Release();
    d3d->Release();
}

TEST_F(CanvasContextTest, TheCursorIsPlacedByTheCanvasWindow) {
    ASSERT_TRUE(Platform::StartX11Input());
    KEDT::CanvasContext context(*m_canvas);
    const wxPoint origin = m_canvas->GetScreenPosition();
    // The two offsets differ, so swapped axes would show.
    POINT point = {origin.x + 5, origin.y + 7};
    ASSERT_TRUE(ScreenToClient(context.Handle(), &point));
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 7);
    Platform::StopX11Input();
}

}  // namespace
