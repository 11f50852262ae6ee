// The Graphics system over the real Direct3D layer, on a headless handle
// rendered through EGL surfaceless.

#include <gtest/gtest.h>

#include "d3d9/layer.h"
#include "enginetest/headlessengine.h"
#include "systems/graphics.h"
#include "testsupport/capture.h"
#include "window/windowhandle.h"

namespace {

TEST(GraphicsOnTheRealLayer, RendersFramesAndSurvivesAFailedReset) {
    enginetest::HeadlessOptions options;
    options.device = enginetest::Device::Real;
    options.width = 320;
    options.height = 240;
    // Declared before the engine, so it is destroyed after it and also captures what the engine
    // prints while shutting down.
    testsupport::CaptureStdout quiet;
    enginetest::HeadlessEngine engine(options);
    KENG::Graphics* graphics = engine->GetSystem<KENG::Graphics>().Get();
    ASSERT_NE(graphics->m_device, nullptr);
    ASSERT_NE(engine.GetDevice(), nullptr);
    for (int frame = 0; frame < 3; ++frame) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(graphics->m_width, 320);

    // One failure is queued before the window changes size, so the reset caused by the next step
    // meets it. The graphics size must follow the window to 200 by 100 even so.
    D3D9Layer::QueueResetResults({D3DERR_INVALIDCALL});
    Platform::SetHeadlessClientSize(engine.Window(), 200, 100);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(graphics->m_width, 200);
    EXPECT_EQ(graphics->m_height, 100);
    // With the injected results cleared, another change of size makes the device reset again, and
    // now the back buffer itself must reach the new width.
    D3D9Layer::ClearInjectedResults();
    Platform::SetHeadlessClientSize(engine.Window(), 256, 128);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(engine.GetDevice()->GetBackBufferWidth(), 256);
    EXPECT_EQ(engine.GetDevice()->GetWindowWidth(), 256);
}

}  // namespace
