/*
 * Creates DXDevice objects on a fake Direct3D and checks the calls, presentation settings,
 * messages and clean-up that follow, for good and bad input. A second group checks what a working
 * device offers: options passed on to its managers, conversion between window pixels and the 1280
 * x 720 UI space, cameras, picking rays, fonts and model preloading. The device is a singleton, so
 * a test that needs several sizes deletes one device before creating the next.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "scene/camera.h"
#include "graphicstest/devicefixture.h"
#include "render/rendermanager.h"
#include "resources/material.h"
#include "resources/model.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "scene/scenemanager.h"

namespace {

using KelvoGFX::DXDevice;

using DeviceCreationTest = FakeDeviceTest;

// Sizes are checked before Direct3D is even created, so a refused call logs nothing and leaves the
// singleton empty.
TEST_F(DeviceCreationTest, NonPositiveSizesAreRefusedWithoutTouchingDirect3D) {
    const int sizes[][2] = {{0, 480}, {640, -1}, {0, 0}, {-640, 480}};
    for (const auto& size : sizes) {
        EXPECT_EQ(DXDevice::Create(m_window, false, size[0], size[1]), nullptr) << size[0] << "x" << size[1];
    }
    EXPECT_TRUE(m_fake.calls.empty());
    EXPECT_EQ(DXDevice::Get(), nullptr);
}

TEST_F(DeviceCreationTest, WindowedCreationOrderAndPresentParameters) {
    testsupport::CaptureStdout out;
    m_device = DXDevice::Create(m_window, false, 640, 480);
    ASSERT_NE(m_device, nullptr);
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(DXDevice::Get(), m_device);
    EXPECT_FALSE(m_device->IsLost());
    // The device's state is tested right after creation and its capabilities are read next, before
    // any surface is made. Buffers and vertex declarations do not appear in this list; they are
    // checked further down through the fake's other log.
    const std::vector<std::string> expected = {
        "Direct3DCreate9 32",
        "CreateDevice 0 " + std::to_string(D3DDEVTYPE_HAL) + " " + std::to_string(D3DCREATE_HARDWARE_VERTEXPROCESSING),
        "TestCooperativeLevel",
        "GetDeviceCaps",
        // The render manager's back-buffer, shadow-cube and reflection-cube
        // depth surfaces.
        "CreateDepthStencilSurface 640x480 " + std::to_string(D3DFMT_D24S8),
        "CreateDepthStencilSurface 512x512 " + std::to_string(D3DFMT_D24S8),
        "CreateDepthStencilSurface 256x256 " + std::to_string(D3DFMT_D24S8),
    };
    EXPECT_EQ(m_fake.calls, expected);

    const D3DPRESENT_PARAMETERS& pp = m_fake.createParameters;
    EXPECT_EQ(pp.BackBufferWidth, 640u);
    EXPECT_EQ(pp.BackBufferHeight, 480u);
    // In a window the format is left unknown, so that Direct3D uses the desktop's. Full screen
    // needs a real format, which the next test covers.
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_UNKNOWN);
    EXPECT_EQ(pp.BackBufferCount, 2u);
    EXPECT_EQ(pp.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(pp.hDeviceWindow, m_window);
    EXPECT_TRUE(pp.Windowed);
    EXPECT_TRUE(pp.EnableAutoDepthStencil);
    EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(pp.Flags, 0u);
    EXPECT_EQ(pp.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
    EXPECT_FALSE(m_device->IsFullscreen());
    EXPECT_EQ(m_device->GetBackBufferWidth(), 640);
    EXPECT_EQ(m_device->GetWindowHeight(), 480);
    EXPECT_FLOAT_EQ(m_device->GetAspectRatio(), 640.0f / 480.0f);

    // The resource manager's built-in entries, made before its watcher (no
    // file loads on the stand-in; the default textures are cached anyway),
    // and the render manager's back buffer and cubes.
    KelvoGFX::ResourceManager* resources = m_device->GetResourceManager();
    // The nine are the entries looked up below: the back buffer and two cube maps, three textures,
    // one material and two models. A new built-in entry changes this number.
    EXPECT_EQ(resources->GetCacheSize(), 9u);
    EXPECT_NE(resources->Find<KelvoGFX::iResource>("__back_buffer__").Get(), nullptr);
    EXPECT_NE(resources->Find<KelvoGFX::iResource>("shadowMap").Get(), nullptr);
    EXPECT_NE(resources->Find<KelvoGFX::iResource>("reflectionMap").Get(), nullptr);
    for (const char* name : {"__DEFAULT__.png", "__NORMALMAP__.png", "__NORMAL_NOISE__.png"}) {
        KUTL::KelvoPointer<KelvoGFX::Texture> texture = resources->Find<KelvoGFX::Texture>(name);
        ASSERT_NE(texture.Get(), nullptr) << name;
        EXPECT_TRUE(texture->IsDefaultTexture());
        // A default texture is cached even without a Direct3D texture behind it, so code that gets
        // one from the cache must be ready for a null GetD3DTexture.
        EXPECT_EQ(texture->GetD3DTexture(), nullptr);
    }
    EXPECT_NE(resources->GetMaterial("__DEFAULT_MATERIAL__").Get(), nullptr);
    // The unit cube and quad, each one mesh: a declaration and two buffers.
    for (const char* name : {"__DEFAULT_CUBE__", "__DEFAULT_QUAD__"}) {
        EXPECT_NE(resources->Find<KelvoGFX::Model>(name).Get(), nullptr) << name;
    }
    // The cube's buffer is six times the size of the quad's, one quad for each of its six faces: 6
    // * 480 = 2880.
    EXPECT_EQ(m_fake.Logged("CreateVertexBuffer"),
              (std::vector<std::string>{"CreateVertexBuffer 2880 0 0 1", "CreateVertexBuffer 480 0 0 1"}));
    EXPECT_EQ(m_fake.CountLogged("CreateIndexBuffer"), 2);
    EXPECT_EQ(m_fake.CountLogged("CreateVertexDeclaration"), 2);

    Platform::WindowPlacement placement;
    ASSERT_TRUE(Platform::GetWindowPlacement(m_window, &placement));
    EXPECT_TRUE(placement.visible);
}

TEST_F(DeviceCreationTest, FullScreenTakesTheAdapterFormat) {
    // The format is set in the fake before the device is made, because creation copies the
    // adapter's format into the presentation settings. The discard flag for the depth buffer is
    // also set only here; in a window the flags are 0.
    m_fake.adapterFormat = D3DFMT_A8R8G8B8;
    ASSERT_NE(MakeDevice(1920, 1080, true), nullptr);
    const D3DPRESENT_PARAMETERS& pp = m_fake.createParameters;
    EXPECT_FALSE(pp.Windowed);
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(pp.Flags, static_cast<DWORD>(D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL));
    EXPECT_EQ(pp.FullScreen_RefreshRateInHz, 0u);
    EXPECT_TRUE(m_device->IsFullscreen());
}

// One way for creation to fail. The three results stand for successive stages, and a case leaves
// the other stages successful so that its own failure is the one reported.
struct CreationFailure {
    const char* name;
    bool refuseDirect3D;
    HRESULT createDevice;
    HRESULT cooperative;
    // The exact text on standard output. Some messages end in a line break and others do not, and
    // a refused Direct3D prints nothing.
    const char* output;
};

TEST_F(DeviceCreationTest, FailuresPrintTheirMessageAndLeaveNoDevice) {
    const CreationFailure cases[] = {
        {"no Direct3D", true, D3D_OK, D3D_OK, ""},
        {"CreateDevice fails", false, E_FAIL, D3D_OK, "Could not create device!"},
        {"internal error", false, D3D_OK, D3DERR_DRIVERINTERNALERROR, "d3d9 internal error. Abort!"},
        {"lost", false, D3D_OK, D3DERR_DEVICELOST, "d3d9 is not ready to roll. Device is lost!"},
        {"not reset", false, D3D_OK, D3DERR_DEVICENOTRESET, "d3d9 device need to be reset!"},
        {"invalid call", false, D3D_OK, D3DERR_INVALIDCALL,
         "D3D Device failed to initialize: Invalid argument supplied\n"},
        {"other failure", false, D3D_OK, E_FAIL, "D3D Device failed to initialize\n"},
    };
    // Each pass assigns all three settings, so a state result left unread by a case that failed
    // earlier cannot leak into the next one.
    for (const CreationFailure& c : cases) {
        m_fake.refuseDirect3D = c.refuseDirect3D;
        m_fake.createDeviceResult = c.createDevice;
        m_fake.cooperativeResults = {c.cooperative};
        testsupport::CaptureStdout out;
        EXPECT_EQ(DXDevice::Create(m_window, false, 640, 480), nullptr) << c.name;
        EXPECT_EQ(out.Text(), c.output) << c.name;
        EXPECT_EQ(DXDevice::Get(), nullptr) << c.name;
        // Whatever was created before the failing stage must be released again, including the
        // device itself when only its state is bad.
        EXPECT_EQ(m_fake.liveObjects, 0) << c.name;
    }
}

TEST_F(DeviceCreationTest, InitializeRefusesBadWindowsAndSizes) {
    struct Case {
        bool nullWindow;
        bool fullscreen;
        int width, height, windowWidth, windowHeight;
    };
    // Each row spoils a single argument and keeps the rest valid, so each check is exercised by
    // itself: first the window, then the back buffer size, then the window size.
    const Case cases[] = {
        {true, false, 640, 480, 640, 480},  {false, false, -1, 480, 640, 480}, {false, true, 640, -1, 640, 480},
        {false, false, 0, 480, 640, 480},   {false, false, 640, 0, 640, 480},  {false, false, 640, 480, 0, 480},
        {false, false, 640, 480, 640, -2},
    };
    for (const Case& c : cases) {
        // Calls Initialize directly, without Create's own checks in front. Each pass also destroys
        // a device that never became operational, and such a device counts as lost.
        DXDevice device;
        EXPECT_EQ(device.Initialize(c.nullWindow ? nullptr : m_window, c.fullscreen, c.width, c.height, c.windowWidth,
                                    c.windowHeight),
                  KelvoGFX::GR_FAILED);
        EXPECT_TRUE(device.IsLost());
    }
    EXPECT_TRUE(m_fake.calls.empty());
}

TEST_F(DeviceCreationTest, MissingMrtBlendingOnlyWarns) {
    // Without this capability creation prints a warning and carries on; the device is still
    // returned.
    m_fake.primitiveMiscCaps = 0;
    testsupport::CaptureStdout out;
    m_device = DXDevice::Create(m_window, false, 640, 480);
    EXPECT_NE(m_device, nullptr);
    EXPECT_EQ(out.Text(), "Warning: MRT Post Pixel Shader Blending is not supported by graphics device.\n");
}

TEST_F(DeviceCreationTest, DestructionReleasesEverythingAndEmptiesTheSingleton) {
    ASSERT_NE(MakeDevice(), nullptr);
    EXPECT_GT(m_fake.liveObjects, 0);
    delete m_device;
    // The pointer is cleared at once so that nothing can use or delete the device a second time.
    m_device = nullptr;
    EXPECT_EQ(m_fake.liveObjects, 0);
    EXPECT_EQ(DXDevice::Get(), nullptr);
}

TEST_F(DeviceCreationTest, OptionsAndMasksReachTheirManagers) {
    ASSERT_NE(MakeDevice(), nullptr);
    KelvoGFX::RenderManager* render = m_device->GetRenderManager();
    // Shadows and motion blur are levels and not switches: both start at 2, and a value such as 5
    // is stored as given.
    EXPECT_EQ(m_device->GetShadowsEnabled(), 2);
    EXPECT_EQ(m_device->GetMotionBlurEnabled(), 2);
    m_device->SetShadowsEnabled(0);
    m_device->SetMotionBlurEnabled(5);
    m_device->SetPreviewMode(3);
    m_device->SetLevelsEnabled(false);
    EXPECT_EQ(m_device->GetShadowsEnabled(), 0);
    EXPECT_EQ(m_device->GetMotionBlurEnabled(), 5);
    EXPECT_EQ(render->GetPreviewMode(), 3);
    EXPECT_EQ(render->GetLevelsEnabled(), 0);

    // The device keeps no masks that a caller must sync; the values set here are read back from
    // the scene manager.
    m_device->SetShadowLayerMask(2);
    m_device->SetSkyboxLayerMask(128);
    m_device->SetReflectionLayerMask(256);
    m_device->SetOverlayLayerMask(0x20000);
    m_device->SetReflectionPosition(1, 2, 3, 4);
    KelvoGFX::SceneManager* scene = m_device->GetSceneManager();
    EXPECT_EQ(scene->GetShadowLayerMask(), 2u);
    EXPECT_EQ(scene->GetSkyboxLayerMask(), 128u);
    EXPECT_EQ(scene->GetReflectionLayerMask(), 256u);
    EXPECT_EQ(scene->GetOverlayLayerMask(), 0x20000u);
    EXPECT_EQ(scene->GetReflectionPosition(), KMAT::Vector4(1, 2, 3, 4));

    m_device->SetDeviceFlagA(true);
    m_device->SetDeviceFlagB(true);
    EXPECT_TRUE(m_device->GetDeviceFlagA());
    EXPECT_TRUE(m_device->GetDeviceFlagB());
}

// The size comes from the device and the depth and rate from the desktop, so an 800x600 device on
// a 1920x1080 desktop at 32 bits and 75 Hz reports 800x600, 32, 75.
TEST_F(DeviceCreationTest, DisplayAndWindowModesTakeTheDesktopsDepthAndRate) {
    ASSERT_NE(MakeDevice(800, 600), nullptr);
    Platform::SetDisplayModes({1920, 1080, 32, 75}, {});
    // Both modes are copied while the invented desktop is in place. The system's modes are
    // restored before the checks begin.
    const KelvoGFX::DisplayMode display = m_device->GetDisplayMode();
    const KelvoGFX::DisplayMode window = m_device->GetWindowMode();
    Platform::UseSystemDisplayModes();
    EXPECT_EQ(display.width, 800);
    EXPECT_EQ(display.height, 600);
    EXPECT_EQ(display.bitsPerPixel, 32);
    EXPECT_EQ(display.refreshRate, 75);
    EXPECT_EQ(window.width, 800);
    EXPECT_EQ(window.refreshRate, 75);
}

// The 1280 x 720 UI space.

struct UiCase {
    // The size of the device, which fixes the scale and the band.
    int width, height;
    // A position and size in the UI space.
    int x, y, w, h;
    // The same position and size expected in window pixels.
    int ex, ey, ew, eh;
};

// The scale is the device width over 1280, and the rest of the height is split evenly above and
// below the band. At 640x480 the scale is 0.5 and the band 360 high, which leaves 60 above: y 360
// becomes 180 + 60 = 240. Widths and heights are only scaled, so 72 becomes 36.
TEST_F(DeviceCreationTest, VirtualToScreenCentresTheBand) {
    const UiCase cases[] = {
        {1920, 1080, 0, 0, 0, 0, 0, 0, 0, 0},
        {1920, 1080, 1280, 720, 1280, 720, 1920, 1080, 1920, 1080},
        {1280, 1024, 0, 0, 0, 0, 0, 152, 0, 0},
        {1280, 1024, 1280, 720, 1280, 720, 1280, 872, 1280, 720},
        {640, 480, 640, 360, 128, 72, 320, 240, 64, 36},
    };
    for (const UiCase& c : cases) {
        ASSERT_NE(MakeDevice(c.width, c.height), nullptr);
        int x = c.x, y = c.y, w = c.w, h = c.h;
        m_device->VirtualToScreen(&x, &y, &w, &h);
        EXPECT_EQ(x, c.ex) << c.width << "x" << c.height;
        EXPECT_EQ(y, c.ey) << c.width << "x" << c.height;
        EXPECT_EQ(w, c.ew) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.eh) << c.width << "x" << c.height;
        // The next case needs a device of another size, and the singleton has to be free before it
        // can be made.
        delete m_device;
        m_device = nullptr;
    }
}

TEST_F(DeviceCreationTest, ScreenToVirtualInvertsAndGoesNegativeAboveTheBand) {
    // At 1280x1024 the scale is 1 and the band starts at (1024 - 720) / 2 = 152. Window row 0 is
    // therefore 152 above the UI space, and row 872 is its lower edge, 720. The result is not
    // clamped, so callers can get negative values.
    ASSERT_NE(MakeDevice(1280, 1024), nullptr);
    int x = 0, y = 0;
    m_device->ScreenToVirtual(&x, &y, nullptr, nullptr);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -152);

    int bx = 1280, by = 872, bw = 1280, bh = 720;
    m_device->ScreenToVirtual(&bx, &by, &bw, &bh);
    EXPECT_EQ(bx, 1280);
    EXPECT_EQ(by, 720);
    EXPECT_EQ(bw, 1280);
    EXPECT_EQ(bh, 720);

    // Null outputs are skipped, the others still written.
    int only = 640;
    m_device->VirtualToScreen(nullptr, nullptr, &only, nullptr);
    EXPECT_EQ(only, 640);
}

// Cameras and picking.

TEST_F(DeviceCreationTest, CamerasJoinTheRenderListAndDieAtOnce) {
    ASSERT_NE(MakeDevice(), nullptr);
    KUTL::KelvoPointer<KelvoGFX::iCamera> first = m_device->CreateCamera({0, 0, 640, 480});
    KUTL::KelvoPointer<KelvoGFX::iCamera> second = m_device->CreateCamera({0, 0, 320, 240});
    ASSERT_NE(first.Get(), nullptr);
    // The default field of view is in radians; this is pi / 6, or 30 degrees.
    EXPECT_FLOAT_EQ(first->GetFieldOfView(), 0.5235988f);
    EXPECT_EQ(first->GetViewportWidth(), 640);
    // A reference to the live list, so the checks after DestroyCamera see the change without
    // asking again.
    auto& cameras = m_device->GetRenderManager()->GetCameras();
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0], first);

    // A second handle to the same camera shows that the object itself is gone: both handles turn
    // null. Unlike released resources, cameras do not wait for the next present.
    KUTL::KelvoPointer<KelvoGFX::iCamera> copy = first;
    m_device->DestroyCamera(first);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(first.Get(), nullptr);
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0], second);

    // An empty handle is ignored, and the remaining camera stays in the list.
    m_device->DestroyCamera(KUTL::KelvoPointer<KelvoGFX::iCamera>());
    EXPECT_EQ(cameras.size(), 1u);
}

// Adds a camera whose viewport is smaller than the window and does not start at its corner, so
// that a mix-up between window and viewport coordinates shows. It stands 10 units back on the y
// axis and looks at the origin, which makes +y forward and +z up.
class PickingTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_camera = m_device->CreateCamera({100, 50, 400, 300});
        Camera()->m_position = KMAT::Vector3(0, -10, 0);
        Camera()->m_target = KMAT::Vector3(0, 0, 0);
    }
    // Position and target are fields of the concrete class, so the handle's interface pointer is
    // cast down. The pointer belongs to the device's camera and must not be deleted here.
    KelvoGFX::Camera* Camera() { return static_cast<KelvoGFX::Camera*>(m_camera.Get()); }

    KUTL::KelvoPointer<KelvoGFX::iCamera> m_camera;
};

TEST_F(PickingTest, PixelsOutsideTheViewportOrNoRayGiveFalse) {
    KMAT::Ray ray;
    // The viewport takes in its first pixel but not its end: x runs from 100 to 499 and y from 50
    // to 349. Hence 500 and 350 fail while 499 and 349 work.
    EXPECT_FALSE(m_device->GetPickRay(m_camera, 500, 100, &ray));  // x = vx + vw
    EXPECT_FALSE(m_device->GetPickRay(m_camera, 200, 350, &ray));  // y = vy + vh
    EXPECT_FALSE(m_device->GetPickRay(m_camera, 99, 100, &ray));
    EXPECT_FALSE(m_device->GetPickRay(m_camera, 200, 49, &ray));
    // Both pixels here are valid, so the null output and the empty camera are what make these two
    // calls fail.
    EXPECT_FALSE(m_device->GetPickRay(m_camera, 200, 100, nullptr));
    EXPECT_FALSE(m_device->GetPickRay(KUTL::KelvoPointer<KelvoGFX::iCamera>(), 200, 100, &ray));
    EXPECT_TRUE(m_device->GetPickRay(m_camera, 499, 349, &ray));
    EXPECT_TRUE(m_device->GetPickRay(m_camera, 100, 50, &ray));
}

TEST_F(PickingTest, CentreRayIsTheViewDirectionAndCornersSpread) {
    KMAT::Ray ray;
    // The centre is the viewport's corner plus half its size: 100 + 400 / 2 = 300 and 50 + 300 / 2
    // = 200.
    ASSERT_TRUE(m_device->GetPickRay(m_camera, 300, 200, &ray));
    EXPECT_EQ(ray.origin, KMAT::Vector3(0, -10, 0));
    // The fourth component tells points from directions: 1 for the origin, 0 for the direction.
    EXPECT_FLOAT_EQ(ray.origin.w, 1.0f);
    EXPECT_NEAR(ray.direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(ray.direction.y, 1.0f, 1e-6f);
    EXPECT_NEAR(ray.direction.z, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(ray.direction.w, 0.0f);

    // The top-left pixel: left (-x) and up (+z), at the aspect ratio of the
    // viewport times tan(fov / 2).
    ASSERT_TRUE(m_device->GetPickRay(m_camera, 100, 50, &ray));
    // The tangent of 15 degrees is about 0.268. The direction has unit length, so dividing by its
    // forward part y gives back the slopes: about -0.357 sideways and 0.268 up.
    const float t = std::tan(0.5235988f / 2.0f);
    EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(ray.direction.x / ray.direction.y, -(400.0f / 300.0f) * t, 1e-5f);
    EXPECT_NEAR(ray.direction.z / ray.direction.y, t, 1e-5f);
}

TEST_F(PickingTest, PickPlaneMeetsThePlaneOrGivesTheFloatMaximumWhenParallel) {
    // From 10 up and 10 back the centre ray falls at 45 degrees and meets the plane z = 0 exactly
    // at the origin.
    Camera()->m_position = KMAT::Vector3(0, -10, 10);
    KMAT::Vector3 point;
    ASSERT_TRUE(m_device->PickPlane(m_camera, 300, 200, KMAT::Plane(0, 0, 1, 0), &point));
    EXPECT_NEAR(point.x, 0.0f, 1e-4f);
    EXPECT_NEAR(point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(point.z, 0.0f, 1e-4f);

    // Now the view is level and never meets the plane. PickPlane still returns true, so a caller
    // has to look for FLT_MAX in the point to notice this; false only means that there was no ray,
    // as for the pixel outside the viewport below.
    Camera()->m_position = KMAT::Vector3(0, -10, 0);
    ASSERT_TRUE(m_device->PickPlane(m_camera, 300, 200, KMAT::Plane(0, 0, 1, 1), &point));
    EXPECT_EQ(point.x, FLT_MAX);
    EXPECT_EQ(point.z, FLT_MAX);

    EXPECT_FALSE(m_device->PickPlane(m_camera, 0, 0, KMAT::Plane(0, 0, 1, 0), &point));
}

TEST_F(PickingTest, WorldToVirtualSpansTheWholeView) {
    int x = -1, y = -1;
    // The camera's target lands in the middle of the UI space, (1280 / 2, 720 / 2), although the
    // viewport is neither centred nor as large as the window. The viewport's place in the window
    // does not enter the result.
    m_device->WorldToVirtual(m_camera, KMAT::Vector3(0, 0, 0), &x, &y);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 360);
    // Above the target: above the centre of the UI space.
    m_device->WorldToVirtual(m_camera, KMAT::Vector3(0, 0, 1), &x, &y);
    EXPECT_EQ(x, 640);
    EXPECT_LT(y, 360);

    int untouched = 7;
    // Without a camera the outputs are left as they were, so callers should set them beforehand.
    m_device->WorldToVirtual(KUTL::KelvoPointer<KelvoGFX::iCamera>(), KMAT::Vector3(0, 0, 0), &untouched, &untouched);
    EXPECT_EQ(untouched, 7);
}

// Fonts, texts and models.

TEST_F(DeviceCreationTest, UnknownFontsGiveEmptyTextsAndFonts) {
    ASSERT_NE(MakeDevice(), nullptr);
    // The explicit std::string selects the overload that takes a font name; the last call uses the
    // one that takes a font handle. Both return an empty handle and do not fail in any other way.
    EXPECT_EQ(m_device->CreateText(std::string("Arial")).Get(), nullptr);
    EXPECT_EQ(m_device->GetFont("Arial").Get(), nullptr);
    EXPECT_EQ(m_device->CreateText(KUTL::KelvoPointer<KelvoGFX::iFont>()).Get(), nullptr);
}

TEST_F(DeviceCreationTest, GetFontCountsAReloadOnTheCachedFont) {
    ASSERT_NE(MakeDevice(), nullptr);
    KUTL::KelvoPointer<KelvoGFX::iFont> font =
        m_device->GetResourceManager()->Add<KelvoGFX::iFont>("_FONT_Arial_", new KelvoGFX::iFont("_font_arial_"));
    EXPECT_EQ(m_device->GetFont("Arial"), font);
    EXPECT_EQ(m_device->GetFont("Arial"), font);
    EXPECT_EQ(font->GetReloadCount(), 2);
}

TEST_F(DeviceCreationTest, PreloadModelIsAlwaysFalseAndWarnsOnlyWhenMissing) {
    ASSERT_NE(MakeDevice(), nullptr);
    // Four zero bytes are enough, since the outcome checked here depends only on whether the file
    // exists.
    m_temp.Write("Resources/Models/m_ship.kmb", std::string(4, '\0'));
    struct Case {
        const char* name;
        const char* output;
    };
    // The return value is false even for an existing file, so only the printed warning tells the
    // cases apart. The second row shows that letter case is ignored, and names use backslashes
    // below the Resources folder.
    const Case cases[] = {
        {"Models\\m_ship.kmb", ""},
        {"Models\\m_SHIP.KMB", ""},
        {"Models\\m_none.kmb", "Warning: Could not load model. File Does not exist.\n"},
        {"Models\\m_ship.fbx", "Warning: Could not load model. File Does not exist.\n"},
    };
    for (const Case& c : cases) {
        testsupport::CaptureStdout out;
        EXPECT_FALSE(m_device->PreloadModel(c.name)) << c.name;
        EXPECT_EQ(out.Text(), c.output) << c.name;
    }
}

}  // namespace
