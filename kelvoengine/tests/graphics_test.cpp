// The Graphics system on the engine fixture: the real DXDevice over the
// recording Direct3D stand-in, on a headless window handle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/camera.h"
#include "components/splinecamera.h"
#include "device/dxdevice.h"
#include "enginetest/headlessengine.h"
#include "scene/scenemanager.h"
#include "systems/graphics.h"
#include "testsupport/capture.h"
#include "window/kelvowindow.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace {

using KelvoGFX::Viewport;

// Each fixture test sets a window size, a view mode or the full screen flag, runs a step, and then
// reads what Graphics stored and which Direct3D calls were recorded. Start has to come first,
// since it makes the engine and m_graphics. Display modes and the window backend belong to the
// process, so a test that changes them must see them put back: TearDown does it for the fixture,
// the FindDisplayResolution test does it itself.
class GraphicsTest : public ::testing::Test {
protected:
    // A width of 640 or a height of 480 is replaced by 1280 or 720, so a test cannot ask for those
    // two values. When the options name a window, Graphics takes that window's size instead, as
    // the full screen test shows.
    void Start(const enginetest::HeadlessOptions& given = {}) {
        enginetest::HeadlessOptions options = given;
        options.device = enginetest::Device::Recording;
        if (options.width == 640) options.width = 1280;
        if (options.height == 480) options.height = 720;
        testsupport::CaptureStdout quiet;
        m_engine = std::make_unique<enginetest::HeadlessEngine>(options);
        m_graphics = (*m_engine)->GetSystem<KENG::Graphics>().Get();
        ASSERT_NE(m_graphics->m_device, nullptr);
        // Drops the calls recorded while the device was made, so that a count in a test starts
        // from zero.
        m_engine->Direct3D().ClearCalls();
    }
    // The engine goes first, while the display modes and the backend it ran with are still in
    // place.
    void TearDown() override {
        testsupport::CaptureStdout quiet;
        m_engine.reset();
        Platform::UseSystemDisplayModes();
        Platform::SetWindowBackend(Platform::WindowBackend::Sdl);
    }
    void Step() {
        testsupport::CaptureStdout quiet;
        m_engine->Step(1.0f / 60.0f);
    }
    // Changes only the window; Graphics notices the new size in the next Step.
    void Resize(int width, int height) { Platform::SetHeadlessClientSize(m_engine->Window(), width, height); }

    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
    KENG::Graphics* m_graphics = nullptr;
};

TEST_F(GraphicsTest, ViewportsAreLaidOutByViewMode) {
    struct Case {
        int mode;
        int width;
        int offset;
        Viewport game;
        Viewport editor;
        Viewport full;
    };
    // A value that no view mode computes, so finding it again after a step proves that the
    // viewport was not written.
    const Viewport kept = {1, 2, 3, 4};
    // The offset is taken off the width first: 1280 - 200 leaves a full area of 1080. Mode 2
    // halves the rest in whole numbers, so 1281 gives 640 and 640 and the last column belongs to
    // neither half. In mode 0 the game viewport ignores the offset and stays 1280 wide. An unknown
    // mode such as 7 updates only the full area.
    const Case cases[] = {
        {0, 1280, 0, {0, 0, 1280, 720}, {0, 0, 0, 0}, {0, 0, 1280, 720}},
        {0, 1280, 200, {0, 0, 1280, 720}, {0, 0, 0, 0}, {0, 0, 1080, 720}},
        {1, 1280, 0, {0, 0, 0, 0}, {0, 0, 1280, 720}, {0, 0, 1280, 720}},
        {1, 1280, 280, {0, 0, 0, 0}, {0, 0, 1000, 720}, {0, 0, 1000, 720}},
        {2, 1280, 0, {640, 0, 640, 720}, {0, 0, 640, 720}, {0, 0, 1280, 720}},
        {2, 1281, 0, {640, 0, 640, 720}, {0, 0, 640, 720}, {0, 0, 1281, 720}},
        {2, 1280, 200, {540, 0, 540, 720}, {0, 0, 540, 720}, {0, 0, 1080, 720}},
        {7, 1280, 0, kept, kept, {0, 0, 1280, 720}},
    };
    Start();
    for (const Case& c : cases) {
        Resize(c.width, 720);
        m_graphics->m_viewMode = c.mode;
        m_graphics->m_widthOffset = c.offset;
        // Viewports and motion blur are set anew for every case; otherwise the result of one case,
        // such as the blur that mode 1 turns off, would carry over into the next.
        m_graphics->m_gameViewport = m_graphics->m_editorViewport = kept;
        m_graphics->m_device->SetMotionBlurEnabled(1);
        Step();
        const std::string label = "mode " + std::to_string(c.mode) + ", width " + std::to_string(c.width);
        EXPECT_EQ(m_graphics->m_gameViewport, c.game) << label;
        EXPECT_EQ(m_graphics->m_editorViewport, c.editor) << label;
        EXPECT_EQ(m_graphics->m_fullArea, c.full) << label;
        EXPECT_EQ(m_graphics->m_device->GetMotionBlurEnabled(), c.mode == 1 ? 0 : 1) << label;
    }
}

TEST(FindDisplayResolution, PicksTheSmallestModeShapedLikeTheLargest) {
    struct Case {
        const char* label;
        std::vector<Platform::DisplayModeRecord> modes;
        bool flag;
        unsigned width, height;
        std::string printed;
    };
    const Platform::DisplayModeRecord desktop = {1920, 1080, 32, 60};
    // In the first case modes 2, 4 and 6 differ from the desktop in rate or depth and are passed
    // over, while the printed numbers still count them. The largest mode left is 1920x1080, or
    // 16:9, and 1280x720 is the smallest of that shape, as 640x480 and 800x600 are 4:3. In the
    // third case the zero entry stands before 1280x720, so the search never gets there and the
    // result is 1920x1080. Without a usable mode the result is false with 640x480.
    const Case cases[] = {
        {"usual",
         {{640, 480, 32, 60}, {800, 600, 32, 60}, {1024, 768, 32, 75}, {1280, 720, 32, 60}, {1600, 900, 16, 60},
          {1920, 1080, 32, 60}, {1600, 1200, 32, 75}},
         true, 1280, 720,
         "Mode #0 = 640x480\nMode #1 = 800x600\nMode #3 = 1280x720\nMode #5 = 1920x1080\n"},
        {"nothing at the desktop's depth and rate", {{640, 480, 16, 60}, {1920, 1080, 32, 75}}, false, 640, 480, ""},
        {"a zero dimension ends the search",
         {{800, 600, 32, 60}, {0, 0, 32, 60}, {1280, 720, 32, 60}, {1920, 1080, 32, 60}}, true, 1920, 1080,
         "Mode #0 = 800x600\nMode #2 = 1280x720\nMode #3 = 1920x1080\n"},
        {"no modes", {}, false, 640, 480, ""},
    };
    for (const Case& c : cases) {
        Platform::SetDisplayModes(desktop, c.modes);
        // The results start with values that no failing case expects, so a pass shows that the
        // function wrote all three.
        bool flag = true;
        unsigned width = 0, height = 0;
        testsupport::CaptureStdout out;
        KENG::Graphics::FindDisplayResolution(&flag, &width, &height);
        EXPECT_EQ(out.Text(), c.printed) << c.label;
        EXPECT_EQ(flag, c.flag) << c.label;
        EXPECT_EQ(width, c.width) << c.label;
        EXPECT_EQ(height, c.height) << c.label;
    }
    // The last case left the mode list empty, so this call fails as well, now with a flag that was
    // false beforehand.
    bool flag = false;
    unsigned width = 0, height = 0;
    KENG::Graphics::FindDisplayResolution(&flag, &width, &height);
    EXPECT_FALSE(flag);
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    // Each of the three results may be null; the check is that the call returns.
    KENG::Graphics::FindDisplayResolution(nullptr, nullptr, nullptr);
    Platform::UseSystemDisplayModes();
}

TEST_F(GraphicsTest, AMinimizedWindowResetsNothing) {
    Start();
    Resize(0, 0);
    Step();
    EXPECT_EQ(m_engine->Direct3D().Count("Reset"), 0);
    EXPECT_EQ(m_graphics->m_width, 1280);
    EXPECT_EQ(m_graphics->m_height, 720);
    Resize(800, 600);
    Step();
    // The count runs from Start, so a single reset here also shows that the empty client area
    // caused none.
    EXPECT_EQ(m_engine->Direct3D().Count("Reset"), 1);
    EXPECT_EQ(m_engine->Direct3D().resetParameters.BackBufferWidth, 800u);
    EXPECT_EQ(m_graphics->m_width, 800);
    EXPECT_EQ(m_graphics->m_height, 600);
}

TEST_F(GraphicsTest, FullScreenResetsToTheChosenModeAndHidesTheCursor) {
    // Has to be set before the switch to full screen. Both modes are 16:9 and match the desktop,
    // so the smaller, 1280x720, is the one expected below, and not the window's 1024x576.
    Platform::SetDisplayModes({1920, 1080, 32, 60}, {{1280, 720, 32, 60}, {1920, 1080, 32, 60}});
    Platform::SetWindowBackend(Platform::WindowBackend::Headless);
    ASSERT_TRUE(KelvoGFX::KelvoWindow::Create(false, 1024, 576));
    enginetest::HeadlessOptions options;
    options.window = KelvoGFX::KelvoWindow::Get()->GetHandle();
    Start(options);
    EXPECT_EQ(m_graphics->m_width, 1024) << "the game window's size";
    Step();
    EXPECT_TRUE(Platform::IsCursorShown());
    EXPECT_EQ(m_engine->Direct3D().Count("Reset"), 0);

    m_graphics->m_fullScreen = true;
    Step();
    ASSERT_EQ(m_engine->Direct3D().Count("Reset"), 1);
    EXPECT_FALSE(m_engine->Direct3D().resetParameters.Windowed);
    EXPECT_EQ(m_engine->Direct3D().resetParameters.BackBufferWidth, 1280u);
    EXPECT_EQ(m_engine->Direct3D().resetParameters.BackBufferHeight, 720u);
    EXPECT_TRUE(m_graphics->m_fullScreen);
    EXPECT_FALSE(Platform::IsCursorShown());

    m_graphics->m_fullScreen = false;
    Step();
    ASSERT_EQ(m_engine->Direct3D().Count("Reset"), 2);
    EXPECT_TRUE(m_engine->Direct3D().resetParameters.Windowed);
    RECT client = {};
    ASSERT_TRUE(GetClientRect(KelvoGFX::KelvoWindow::Get()->GetHandle(), &client));
    // GetClientRect puts left at 0, so right is the width. It is read after the switch back
    // instead of being assumed.
    EXPECT_EQ(m_engine->Direct3D().resetParameters.BackBufferWidth, static_cast<UINT>(client.right));
    EXPECT_TRUE(Platform::IsCursorShown());
    {
        testsupport::CaptureStdout quiet;
        // Destroyed here and not in TearDown, so that the window can be checked afterwards; the
        // reset in TearDown then finds an empty pointer and does nothing.
        m_engine.reset();
    }
    EXPECT_EQ(KelvoGFX::KelvoWindow::Get(), nullptr) << "the system deletes the game window";
}

TEST_F(GraphicsTest, AFailedResetStillTakesTheSizeOver) {
    Start();
    // Queued before the step, so the one Reset that the new size causes returns this error. If the
    // old size were kept after a failure, the next step would see a difference again and reset
    // once more.
    m_engine->Direct3D().resetResults.push_back(D3DERR_INVALIDCALL);
    Resize(1024, 600);
    Step();
    EXPECT_EQ(m_engine->Direct3D().Count("Reset"), 1);
    EXPECT_EQ(m_graphics->m_width, 1024);
    EXPECT_EQ(m_graphics->m_height, 600);
    EXPECT_FALSE(m_graphics->m_fullScreen);
    Step();
    EXPECT_EQ(m_engine->Direct3D().Count("Reset"), 1) << "the size was taken over: no second reset";
}

TEST_F(GraphicsTest, LayerMasksRenderAndPresentEveryFrame) {
    Start();
    KelvoGFX::SceneManager* scene = m_engine->GetDevice()->GetSceneManager();
    // Each mask is a single bit, in turn bit 1, 7, 8 and 17, and is in place before the first
    // step.
    EXPECT_EQ(scene->GetShadowLayerMask(), 2u);
    EXPECT_EQ(scene->GetSkyboxLayerMask(), 128u);
    EXPECT_EQ(scene->GetReflectionLayerMask(), 256u);
    EXPECT_EQ(scene->GetOverlayLayerMask(), 0x20000u);
    Step();
    Step();
    EXPECT_EQ(m_engine->Direct3D().Count("Present"), 2);
    EXPECT_EQ(m_graphics->m_fullArea, (Viewport{0, 0, 1280, 720}));
}

TEST_F(GraphicsTest, CamerasByIndexAndTheSplineCameraCount) {
    Start();
    KUTL::KelvoPointer<KENG::Entity> entity = (*m_engine)->CreateEntity("Cameras");
    KUTL::KelvoPointer<KENG::Camera> camera = entity->AddComponent<KENG::Camera>();
    KUTL::KelvoPointer<KENG::SplineCamera> spline = entity->AddComponent<KENG::SplineCamera>();
    // The empty entry in the middle checks that the update passes over null cameras. Index 3 below
    // is one past the end.
    m_graphics->m_cameras = {camera, KUTL::KelvoPointer<KENG::Camera>(), spline.Convert<KENG::Camera>()};
    Step();
    EXPECT_EQ(m_graphics->m_splineCameraCount, 1);
    EXPECT_EQ(m_graphics->GetCamera(0).Get(), camera.Get());
    EXPECT_EQ(m_graphics->GetCamera(-1).Get(), nullptr);
    EXPECT_EQ(m_graphics->GetCamera(3).Get(), nullptr);
    // Drops the references put in by hand before TearDown destroys the engine.
    m_graphics->m_cameras.clear();
}

TEST(GraphicsWithoutWindow, MakesNoDeviceAndRunsFrames) {
    testsupport::CaptureStdout quiet;
    enginetest::HeadlessEngine engine;
    KENG::Graphics* graphics = engine->GetSystem<KENG::Graphics>().Get();
    EXPECT_EQ(graphics->m_device, nullptr);
    for (int frame = 0; frame < 3; ++frame) engine.Step(0.1f);
    EXPECT_EQ(KelvoGFX::DXDevice::Get(), nullptr);
    // There is no window to measure, yet the area is still laid out, as 1280 by 720.
    EXPECT_EQ(graphics->m_fullArea, (Viewport{0, 0, 1280, 720}));
}

}  // namespace
