// The editor's viewport camera on the engine fixture: the real device over
// the recording stand-in, the Input system's states written by the test
// between ticks, the performance counter injected.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "editorcamera.h"
#include "enginetest/headlessengine.h"
#include "performancecounter.h"
#include "scene/camera.h"
#include "scene/lights.h"
#include "testsupport/capture.h"

#include "components/environmentvolume.h"
#include "components/transform.h"
#include "engine/entity.h"
#include "systems/inputsystem.h"

namespace {

using KMAT::Vector3;

constexpr float kPi = 3.14159265358979f;
constexpr float kTick = 1.0f / 60.0f;
constexpr int kRight = 2, kAlt = 18, kW = 87;

// With a frequency of 1000 this counts milliseconds. It keeps its value from one test to the next,
// so a test that depends on time sets it first.
int64_t g_now = 0;
int64_t Now() { return g_now; }
int64_t Frequency() { return 1000; }

class EditorCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the engine and the camera are made, so that neither starts out on the
        // real clock. TearDown restores it last, after both are gone.
        KUTL::Performance::SetCounterSource(&Now, &Frequency);
        enginetest::HeadlessOptions options;
        options.device = enginetest::Device::Recording;
        testsupport::CaptureStdout quiet;
        m_engine = std::make_unique<enginetest::HeadlessEngine>(options);
        m_engine->Step(0.0f);
        m_input = (*m_engine)->GetSystem<KENG::Input>().Get();
        ASSERT_NE(m_input, nullptr);
        m_camera.Setup();
        ASSERT_NE(Graphics(), nullptr);
        Point(100, 100);
    }
    void TearDown() override {
        m_camera.Teardown();
        testsupport::CaptureStdout quiet;
        m_engine.reset();
        KUTL::Performance::SetCounterSource(nullptr, nullptr);
    }
    // The cast gives null if the handle is empty or holds another kind of camera; SetUp asserts on
    // this once, and the tests then use the result unchecked.
    KelvoGFX::Camera* Graphics() { return dynamic_cast<KelvoGFX::Camera*>(m_camera.GetCamera().Get()); }
    Vector3 Position() { return Graphics()->m_position; }

    // The keys held for the next tick (the previous tick's become the last set).
    void Hold(std::initializer_list<int> keys) {
        // The current keys move to the last set before they are cleared, so a key held over two
        // ticks appears in both sets and does not look newly pressed.
        for (int i = 0; i < 4; ++i) {
            m_input->m_lastBitSetArray[i] = m_input->m_bitSetArray[i];
            m_input->m_bitSetArray[i].reset();
        }
        // Each word holds 64 keys, so kW, 87, is bit 23 of word 1; four words allow key numbers up
        // to 255.
        for (int key : keys) m_input->m_bitSetArray[key / 64].set(key % 64);
    }
    void Point(int x, int y) {
        m_input->m_mousePosition = POINT{x, y};
        m_input->m_rawMousePosition = POINT{x, y};
    }
    // The input must be in place before Update, which reads it for this tick.
    void Tick(std::initializer_list<int> keys, int x, int y) {
        Hold(keys);
        Point(x, y);
        m_camera.Update(kTick);
    }

    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
    // Belongs to the engine and must not be used after TearDown resets it.
    KENG::Input* m_input = nullptr;
    KEDT::EditorCamera m_camera;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(EditorCameraTest, StartsSwitchedOffInTheEditorEnvironmentWithItsLight) {
    KelvoGFX::Camera* camera = Graphics();
    EXPECT_FALSE(camera->IsEnabled());
    EXPECT_EQ(camera->GetAmbientColor(), KelvoGFX::Color(70.0f / 255.0f, 45.0f / 255.0f, 1.0f, 0.4f));
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), kPi / 6.0f);
    ASSERT_NE(m_camera.m_light, nullptr);
    EXPECT_EQ(m_camera.m_light->GetLayerMask(), 0x200);
    EXPECT_FLOAT_EQ(m_camera.m_light->m_color.g, 180.0f / 255.0f);
    ExpectNear(m_camera.m_target, Position());  // no axes before the first tick
}

TEST_F(EditorCameraTest, RightButtonAndWHeldForASecondFly700UnitsAlongTheView) {
    Tick({}, 100, 100);  // the axes of a camera that has been running
    const Vector3 start = Position();
    // Sixty ticks of 1/60 second make one second at 700 units a second, almost 11.7 units a tick.
    // The wider tolerance takes up the rounding that adds up over the steps.
    for (int i = 0; i < 60; ++i) Tick({kRight, kW}, 100, 100);
    ExpectNear(Position(), start + Vector3(700, 0, 0), 0.05f);
    // The camera's own target stays 1500 units ahead as the point to orbit, while the graphics
    // camera is given a point just one unit ahead.
    ExpectNear(m_camera.m_target, Position() + Vector3(1500, 0, 0), 0.05f);
    ExpectNear(Graphics()->m_target, Position() + Vector3(1, 0, 0), 0.05f);
    // Without the right button W moves nothing.
    const Vector3 held = Position();
    Tick({kW}, 100, 100);
    ExpectNear(Position(), held);
}

TEST_F(EditorCameraTest, APointerJumpOf125PixelsTurnsNothingAndPitchStopsShortOfStraightUp) {
    Tick({kRight}, 100, 100);  // the drag anchors here
    // The jump is ignored but the anchor still moves to 225. The next tick therefore measures 349
    // - 225 = 124 pixels and not 249, and turns by -0.744 radians.
    Tick({kRight}, 225, 100);
    EXPECT_FLOAT_EQ(m_camera.m_yaw, 0.0f);
    Tick({kRight}, 349, 100);  // 124 pixels: turns
    EXPECT_FLOAT_EQ(m_camera.m_yaw, -124 * 0.006f);
    // Dragging up keeps raising the pitch until the clamp.
    for (int y = 0; y >= -500; y -= 100) Tick({kRight}, 349, y);
    // The six steps of 100 pixels each stay below the jump limit and together push past the clamp.
    // Stopping just short of a right angle keeps the view from lining up exactly with the z axis.
    EXPECT_FLOAT_EQ(m_camera.m_pitch, kPi / 2.0f - 1e-6f);
    EXPECT_GT(m_camera.m_forward.z, 0.999f);
}

TEST_F(EditorCameraTest, AltAndARightDragDownRightShrinkTheOrbitTo001AndNoFurther) {
    Tick({kAlt, kRight}, 0, 0);
    // Each step moves 50 pixels on both axes, below the jump limit, and eight of them are more
    // than enough to reach the smallest distance.
    for (int i = 1; i <= 8; ++i) Tick({kAlt, kRight}, 50 * i, 50 * i);
    EXPECT_FLOAT_EQ(m_camera.m_distance, 0.01f);
    // On the orbit: the camera looks at the target from the distance.
    ExpectNear(Graphics()->m_target, m_camera.m_target);
    // The distance never becomes zero, so there is still a direction from the camera to the
    // target.
    ExpectNear(Position(), m_camera.m_target - m_camera.m_forward * 0.01f);
}

TEST_F(EditorCameraTest, FocusingARadiusOf10EndsASecondLater33UnitsFromTheCentreLookingAtIt) {
    Tick({}, 100, 100);
    const Vector3 start = Position();
    const Vector3 centre(500, -200, 40);
    g_now = 5000;
    m_camera.FocusOn(centre, 10.0f);
    EXPECT_EQ(m_camera.m_target, centre);
    // The view still points along +x, so the end position lies 33 units before the centre on that
    // axis.
    const Vector3 end = centre - Vector3(33, 0, 0);
    g_now = 5250;  // a quarter of the time: it eases in, a sixteenth of the way
    // The move follows the performance counter and not the step given to Update: this single tick
    // of 1/60 second covers a quarter of the way in time. Both samples fit 4t³, as 4 x 0.25³ =
    // 0.0625 and 4 x 0.5³ = 0.5.
    Tick({}, 100, 100);
    ExpectNear(Position(), start + (end - start) * 0.0625f);
    g_now = 5500;  // halfway
    Tick({}, 100, 100);
    ExpectNear(Position(), start + (end - start) * 0.5f);
    // 1200 ms is past the end of the move; the camera has to stop exactly at the end position and
    // not overshoot.
    g_now = 6200;
    Tick({}, 100, 100);
    EXPECT_EQ(m_camera.m_focusing, 0);
    ExpectNear(Position(), end);
    EXPECT_NEAR((Position() - centre).Length(), 33.0f, 1e-3f);
    ExpectNear(Graphics()->m_target, end + Vector3(1, 0, 0));
}

TEST_F(EditorCameraTest, OneWheelNotchDolliesAHundredUnits) {
    Tick({}, 100, 100);
    const Vector3 start = Position();
    // Dolly moves the camera at once, without a tick, and carries the target along. One notch
    // forward and two back leave it 100 units behind the start.
    m_camera.Dolly(1);
    ExpectNear(Position(), start + Vector3(100, 0, 0));
    ExpectNear(m_camera.m_target, Position() + Vector3(1500, 0, 0));
    m_camera.Dolly(-2);
    ExpectNear(Position(), start - Vector3(100, 0, 0));
}

TEST_F(EditorCameraTest, TheCheckpointLayerFollowsItsFlagInTheEditorViewAndNeverInThePreview) {
    struct Case {
        uint8_t preview, checkpoints;
        // The checkpoint flag adds just the bit 0x10000 to 0x203; in the preview the mask is 6
        // whatever the flag says.
        int mask;
    } cases[] = {{0, 1, 0x10203}, {0, 0, 0x203}, {1, 1, 6}, {1, 0, 6}};
    for (const Case& c : cases) {
        m_camera.m_previewMode = c.preview;
        m_camera.m_showCheckpoints = c.checkpoints;
        Tick({}, 100, 100);
        EXPECT_EQ(Graphics()->GetLayerMask(), c.mask);
    }
}

TEST_F(EditorCameraTest, ThePreviewTakesTheFirstVolumeByNameThatHoldsTheCamera) {
    // Each volume is centred on the camera, so both hold it and the name alone decides. The red
    // value tells which one was taken.
    auto volume = [&](const std::string& name, float red) {
        KUTL::KelvoPointer<KENG::Entity> entity = (*m_engine)->CreateEntity(name);
        KUTL::KelvoPointer<KENG::Transform> transform = entity->GetComponent<KENG::Transform>();
        transform->SetTranslation(Position());
        transform->SetScale(Vector3(100, 100, 100));
        KUTL::KelvoPointer<KENG::EnvironmentVolume> v = entity->AddComponent<KENG::EnvironmentVolume>();
        v->m_ambientColor = KMAT::Vector4(red, 0.0f, 0.0f, 1.0f);
        v->m_showSkybox = false;
        return v;
    };
    // Made first on purpose: if the order of creation counted, the preview would show 0.9 instead
    // of 0.3.
    volume("Zeta", 0.9f);
    volume("Alpha", 0.3f);
    {
        testsupport::CaptureStdout quiet;
        m_engine->Step(0.0f);  // the volumes' placements
    }
    m_camera.m_previewMode = 1;
    Tick({}, 100, 100);
    EXPECT_EQ(Graphics()->GetAmbientColor(), KelvoGFX::Color(0.3f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Graphics()->GetSkyboxMask(), 0);
    // Outside every volume: the editor environment.
    m_camera.Dolly(20);
    // The preview is still on, but 20 notches moved the camera 2000 units away from volumes scaled
    // to 100. The tick is what picks the environment again.
    Tick({}, 100, 100);
    EXPECT_EQ(Graphics()->GetAmbientColor(), KelvoGFX::Color(70.0f / 255.0f, 45.0f / 255.0f, 1.0f, 0.4f));
    EXPECT_EQ(Graphics()->GetSkyboxMask(), 128);
}

}  // namespace
