/*
 * Checks device behavior through the public interface: creation, reset, scenes, perf events and
 * the present hook. Where a default state matters, the tests draw a quad and read a pixel back, so
 * they judge the effect of the state and not a stored value. Injected results, perf events and the
 * hook are process-wide, so the tests that use them use up or remove what they added.
 */
#include "glfixture.h"

namespace {

using DeviceTest = GLDeviceTest;

TEST_F(DeviceTest, CreatesOnHeadlessSurfaceWithBackBufferAsFirstTarget) {
    D3DCAPS9 caps = {};
    ASSERT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_NE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING, 0u);

    Ref<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(m_device->GetRenderTarget(0, backBuffer.Out()), D3D_OK);
    D3DSURFACE_DESC desc = {};
    ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, kWidth);
    EXPECT_EQ(desc.Height, kHeight);

    // The color is packed as alpha, red, green, blue: 0xFF00FF00 is opaque green, read back as 0,
    // 1, 0, 1.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_PIXEL(ReadPixel(backBuffer.get(), 3, 5), 0, 1, 0, 1);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(DeviceTest, RefusesWrongVersionAndUnknownWindow) {
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    D3DPRESENT_PARAMETERS parameters = DefaultParameters();
    // The address is a valid pointer but names no window, so creation has to refuse it and leave
    // the device reference empty.
    int notAWindow = 0;
    parameters.hDeviceWindow = &notAWindow;
    Ref<IDirect3DDevice9> device;
    EXPECT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, &notAWindow, 0, &parameters, device.Out()),
              D3DERR_INVALIDCALL);
    EXPECT_FALSE(device);
}

TEST_F(DeviceTest, ResultCodesKeepTheirWindowsValues) {
    struct Case {
        HRESULT hr;
        uint32_t value;
    };
    const Case cases[] = {
        {D3DERR_DEVICELOST, 0x88760868u},        {D3DERR_DEVICENOTRESET, 0x88760869u},
        {D3DERR_DRIVERINTERNALERROR, 0x88760827u}, {D3DERR_INVALIDCALL, 0x8876086Cu},
        {D3DERR_OUTOFVIDEOMEMORY, 0x8876017Cu},  {D3DERR_DEVICEREMOVED, 0x88760870u},
    };
    for (const Case& c : cases) {
        // HRESULT is signed, so the cast allows comparison with the unsigned constants. The
        // leading 8 in each value sets the sign bit, which is what FAILED looks at.
        EXPECT_EQ(static_cast<uint32_t>(c.hr), c.value);
        EXPECT_TRUE(FAILED(c.hr));
    }
}

TEST_F(DeviceTest, InjectedLossAndResetResultsComeOutInOrder) {
    D3D9Layer::QueueCooperativeLevelResults({D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET});
    // One reset result is queued for two Reset calls: the first call takes it, and the second
    // finds the queue empty and reports the device's own success. The two cooperative-level
    // results run out in the same way before the last check.
    D3D9Layer::QueueResetResults({D3DERR_DEVICELOST});
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS parameters = DefaultParameters();
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
}

TEST_F(DeviceTest, ResetResizesBackBufferAndRestoresDefaults) {
    Ref<IDirect3DTexture9> texture;
    Ref<IDirect3DSurface9> target;
    MakeTarget(D3DFMT_A8R8G8B8, 8, 8, &texture, &target);
    // The 8x8 target and the zero write mask are what Reset has to undo. The texture and surface
    // stay referenced throughout, and Reset must succeed all the same.
    ASSERT_EQ(m_device->SetRenderTarget(0, target.get()), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0), D3D_OK);

    D3DPRESENT_PARAMETERS parameters = DefaultParameters();
    parameters.BackBufferWidth = 20;
    parameters.BackBufferHeight = 10;
    ASSERT_EQ(m_device->Reset(&parameters), D3D_OK);

    // Slot 0 should hold the back buffer again, at the new 20x10 size and not the 8x8 of the
    // target set above.
    Ref<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(m_device->GetRenderTarget(0, backBuffer.Out()), D3D_OK);
    D3DSURFACE_DESC desc = {};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 20u);
    EXPECT_EQ(desc.Height, 10u);
    // Write mask and culling are back at their defaults: a clockwise quad reaches every channel.
    auto vs = VertexShader(kPassThroughVS);
    auto ps = PixelShader(kConstantPS);
    m_device->SetVertexShader(vs.get());
    m_device->SetPixelShader(ps.get());
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    SetPixelColor(0, 0.0f, 0.0f, 1.0f, 1.0f);
    // Clearing to zero means a blue pixel can only come from the quad. Had the write mask of 0
    // survived, the quad would leave no color.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    DrawFullQuad();
    // Column 19, row 9 is the far corner of a 20x10 buffer, so the drawing area must have grown
    // with it.
    EXPECT_PIXEL(ReadPixel(backBuffer.get(), 19, 9), 0, 0, 1, 1);
}

TEST_F(DeviceTest, ResetRestoresTheStencilDefaults) {
    // Each value differs from its default. A surviving NEVER would block the first quad, and a
    // surviving write mask of 0 would leave the stencil as cleared.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NEVER), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILREF, 5), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_STENCILWRITEMASK, 0), D3D_OK);
    D3DPRESENT_PARAMETERS parameters = DefaultParameters();
    ASSERT_EQ(m_device->Reset(&parameters), D3D_OK);

    Ref<IDirect3DTexture9> texture;
    Ref<IDirect3DSurface9> target;
    MakeTarget(D3DFMT_A8R8G8B8, 8, 8, &texture, &target);
    Ref<IDirect3DSurface9> depth;
    // The format must carry stencil bits; D16 would have none to test.
    ASSERT_EQ(m_device->CreateDepthStencilSurface(8, 8, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, depth.Out(),
                                                  nullptr),
              D3D_OK);
    m_device->SetRenderTarget(0, target.get());
    m_device->SetDepthStencilSurface(depth.get());
    auto vs = VertexShader(kPassThroughVS);
    auto ps = PixelShader(kConstantPS);
    m_device->SetVertexShader(vs.get());
    m_device->SetPixelShader(ps.get());
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Stencil starts at 7, which differs from the default reference 0, so a missing stencil write
    // can be told apart from a real one.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0x00000000, 1.0f, 7);

    // Only the stencil switch and the pass operation are set: the test
    // (always), the reference (0) and the write mask (all) are the defaults.
    m_device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    SetPixelColor(0, 1.0f, 0.0f, 0.0f, 1.0f);
    DrawFullQuad();
    EXPECT_PIXEL(ReadPixel(target.get(), 4, 4), 1, 0, 0, 1);

    // The pass wrote the reference 0 over the cleared 7.
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    // EQUAL passes where the stored value matches the reference 0. If the stencil still held 7,
    // the green quad would be rejected and the pixel would stay red.
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    SetPixelColor(0, 0.0f, 1.0f, 0.0f, 1.0f);
    DrawFullQuad();
    EXPECT_PIXEL(ReadPixel(target.get(), 4, 4), 0, 1, 0, 1);
}

TEST_F(DeviceTest, ScenesDoNotNest) {
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    // The refused second begin must leave the first scene open, since the EndScene after it is
    // expected to succeed.
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
}

TEST_F(DeviceTest, PerfEventsNestAndCutLongNames) {
    std::wstring longName(80, L'x');
    // This marker and the one after recording stops must both be absent from the record.
    D3DPERF_SetMarker(0xFFFFFFFF, L"Before the record");
    D3D9Layer::SetPerfRecording(true);
    // A depth of 0 needs an empty stack at the start, so an event left open by an earlier test
    // would fail here.
    EXPECT_EQ(D3DPERF_BeginEvent(0xFFFFFFFF, L"Frame"), 0);
    EXPECT_EQ(D3DPERF_BeginEvent(0xFFFFFFFF, longName.c_str()), 1);
    D3DPERF_SetMarker(0xFFFFFFFF, L"Set shadow depth buffer");
    auto stack = D3D9Layer::GetEventStack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0], "Frame");
    EXPECT_EQ(stack[1].size(), 63u);
    EXPECT_EQ(D3DPERF_EndEvent(), 1);
    EXPECT_EQ(D3DPERF_EndEvent(), 0);
    // Nothing is left to end, so the result is -1, yet the call still appears as the third
    // EndEvent in the expected list.
    EXPECT_EQ(D3DPERF_EndEvent(), -1);
    D3D9Layer::SetPerfRecording(false);
    D3DPERF_SetMarker(0xFFFFFFFF, L"After the record");
    const std::vector<std::string> expected = {
        "BeginEvent Frame", "BeginEvent " + std::string(63, 'x'), "SetMarker Set shadow depth buffer",
        "EndEvent",         "EndEvent",                           "EndEvent",
    };
    EXPECT_EQ(D3D9Layer::GetPerfRecord(), expected);
}

TEST_F(DeviceTest, PresentHookSeesTheFinishedBackBuffer) {
    // Starts at zero, so the red check at the end also fails if the hook never ran.
    Pixel seen = {};
    D3D9Layer::SetPresentHook([&](IDirect3DDevice9* device) {
        Ref<IDirect3DSurface9> backBuffer;
        // A failed assertion here leaves only the lambda; the test body goes on and must still
        // remove the hook.
        ASSERT_EQ(device->GetRenderTarget(0, backBuffer.Out()), D3D_OK);
        seen = ReadPixel(backBuffer.get(), 0, 0);
    });
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The hook holds a reference to the local pixel, so it has to be removed before the test
    // returns, or a later Present would write to a dead variable.
    D3D9Layer::SetPresentHook({});
    EXPECT_PIXEL(seen, 1, 0, 0, 1);
}

}  // namespace
