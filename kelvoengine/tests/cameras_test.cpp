// Cameras, environment volumes and rails on the engine fixture: the real
// DXDevice over the recording Direct3D stand-in, read back through the
// graphics cameras and the scene manager's light records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "device/dxdevice.h"
#include "enginetest/headlessengine.h"
#include "scene/camera.h"
#include "scene/lights.h"
#include "scene/scenemanager.h"
#include "testsupport/capture.h"

#include "components/camera.h"
#include "components/editorcamera.h"
#include "components/environmentvolume.h"
#include "components/playercamera.h"
#include "components/rail.h"
#include "components/splinecamera.h"
#include "components/transform.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "framework/controller.h"
#include "testroad/scriptedinput.h"
#include "systems/graphics.h"

namespace {

using KMAT::Vector3;
using KUTL::KelvoPointer;

// Gives each test its own engine on the recording device. Tests build entities with the helpers
// below, run frames with Step, and then read the graphics cameras and lights that the components
// drive.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::HeadlessOptions options;
        options.device = enginetest::Device::Recording;
        testsupport::CaptureStdout quiet;
        m_engine = std::make_unique<enginetest::HeadlessEngine>(options);
        // Borrowed from the engine, so it is good until TearDown resets m_engine.
        m_graphics = (*m_engine)->GetSystem<KENG::Graphics>().Get();
        ASSERT_NE(m_graphics->m_device, nullptr);
        Step(0.0f);  // the device's first reset
    }
    void TearDown() override {
        testsupport::CaptureStdout quiet;
        m_engine.reset();
    }
    // Entities run in name order: volumes are named to run before the camera.
    KelvoPointer<KENG::Camera> MakeCamera(const Vector3& at, const std::string& name = "Camera") {
        KelvoPointer<KENG::Entity> entity = (*m_engine)->CreateEntity(name);
        // Placed before the component is added, so the camera finds its position from the start.
        entity->GetComponent<KENG::Transform>()->SetTranslation(at);
        return entity->AddComponent<KENG::Camera>();
    }
    KelvoPointer<KENG::EnvironmentVolume> MakeVolume(const std::string& name, const Vector3& at, const Vector3& scale,
                                                     const std::string& colorMap = "") {
        // The scale is the full edge length of the volume's box, not half of it: in InsideTests a
        // scale of 4 around x = 10 ends at 12.
        KelvoPointer<KENG::Entity> entity = (*m_engine)->CreateEntity(name);
        KelvoPointer<KENG::Transform> transform = entity->GetComponent<KENG::Transform>();
        transform->SetTranslation(at);
        transform->SetScale(scale);
        KelvoPointer<KENG::EnvironmentVolume> volume = entity->AddComponent<KENG::EnvironmentVolume>();
        volume->m_colorMap = colorMap;
        return volume;
    }
    // Runs one frame and returns what it printed, for the tests that check warnings. With the
    // default of 0.1 s, ten frames make up the one second that a full environment fade takes.
    std::string Step(float dt = 0.1f) {
        testsupport::CaptureStdout out;
        m_engine->Step(dt);
        return out.Text();
    }
    KelvoPointer<KENG::Rail> MakeRail(const std::string& name, const Vector3& at, const std::string& next = "") {
        // The next rail is given by name and looked up during a later frame, so a rail may name
        // one that is made after it.
        KelvoPointer<KENG::Entity> entity = (*m_engine)->CreateEntity(name);
        entity->GetComponent<KENG::Transform>()->SetTranslation(at);
        KelvoPointer<KENG::Rail> rail = entity->AddComponent<KENG::Rail>();
        rail->nextRailName = next;
        return rail;
    }
    void SetControllers(int count) {
        KENG::Game& game = *(*m_engine)->GetGame();
        // Emptied first, so that a later call can also lower the number of controllers. Each
        // controller carries the same number as its map key, counted from 0.
        game.m_controllers.clear();
        for (int number = 0; number < count; ++number) {
            auto controller = (*m_engine)->m_factory.Create("Controller").DynamicCast<KENG::Controller>();
            controller->m_number = number;
            game.m_controllers[number] = controller;
        }
    }
    static KelvoGFX::Camera* Graphic(const KelvoPointer<KENG::Camera>& camera) {
        // Gets at the concrete camera, whose position, target and up fields the tests read
        // directly. The result would be null for another implementation of the interface.
        return dynamic_cast<KelvoGFX::Camera*>(camera->m_camera.Get());
    }

    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
    KENG::Graphics* m_graphics = nullptr;
};

TEST_F(CameraTest, InitializeRegistersTagsAndMakesAnUnseenLight) {
    KelvoPointer<KENG::Camera> camera = MakeCamera({0, 0, 0});
    ASSERT_TRUE(camera->m_camera);
    ASSERT_NE(camera->m_light, nullptr);
    // Mask 0 puts the new light on no layer. Player and editor cameras give it one, as their own
    // tests below show.
    EXPECT_EQ(camera->m_light->GetLayerMask(), 0);
    EXPECT_EQ(camera->m_camera->GetViewport(), (KelvoGFX::Viewport{0, 0, 640, 480}));
    ASSERT_EQ(m_graphics->m_cameras.size(), 1u);
    EXPECT_EQ(m_graphics->m_cameras[0].Get(), camera.Get());
    EXPECT_TRUE(camera->GetOwner()->HasTag("camera"));
    EXPECT_TRUE(camera->GetOwner()->HasTag("noserialize"));
    const auto& lights = m_engine->GetDevice()->GetSceneManager()->GetDirectionalLights();
    EXPECT_NE(std::find(lights.begin(), lights.end(), camera->m_light), lights.end());

    // Called directly, without removing the entity, so that what it undoes can still be read from
    // the component: the registration, the light and the graphics camera.
    camera->Shutdown();
    EXPECT_TRUE(m_graphics->m_cameras.empty());
    EXPECT_EQ(camera->m_light, nullptr);
    EXPECT_FALSE(camera->m_camera);
    EXPECT_EQ(m_engine->GetDevice()->GetSceneManager()->GetDirectionalLights().size(), lights.size());
    EXPECT_TRUE(std::find(lights.begin(), lights.end(), camera->m_light) == lights.end() || lights.empty());
}

TEST_F(CameraTest, WithoutVolumesTheDefaultEnvironmentFromTheFirstFrame) {
    KelvoPointer<KENG::Camera> camera = MakeCamera({0, 0, 0});
    Step();
    KelvoGFX::iCamera* view = camera->m_camera.Get();
    EXPECT_EQ(view->GetSkyboxMask(), 128);
    EXPECT_EQ(view->GetColorMap(0), "");
    EXPECT_EQ(view->GetColorMap(1), "");
    EXPECT_FLOAT_EQ(view->GetColorMapBlend(), 0.0f);
    // 0.2745098 is 70 / 255, and the light's green of 0.7058824 below is 180 / 255.
    EXPECT_FLOAT_EQ(view->GetAmbientColor().r, 0.2745098f);
    EXPECT_FLOAT_EQ(view->GetAmbientColor().a, 0.4f);
    EXPECT_FLOAT_EQ(view->GetFogColor().g, 0.25f);
    EXPECT_FLOAT_EQ(view->GetFogDensity(), 0.001f);
    EXPECT_FLOAT_EQ(view->GetFogFallOff(), 1.0f);
    // The size of each component, about 0.577, in a unit vector whose three components are equally
    // large.
    const float third = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(camera->m_light->m_direction.x, third, 1e-5f);
    EXPECT_NEAR(camera->m_light->m_direction.z, -third, 1e-5f);
    EXPECT_FLOAT_EQ(camera->m_light->m_color.g, 0.7058824f);
}

TEST_F(CameraTest, OneVolumeFadesInOverOneSecond) {
    KelvoPointer<KENG::EnvironmentVolume> volume = MakeVolume("A", {0, 0, 0}, {10, 10, 10}, "fog.dds");
    volume->m_fogDensity = 0.5f;
    KelvoPointer<KENG::Camera> camera = MakeCamera({1, 1, 1});
    Step(0.0f);  // entities start
    // Five frames of 0.1 s take the volume's weight from 0 to 0.5, while the level's own weight
    // falls from 1 to 0.5.
    for (int frame = 0; frame < 5; ++frame) Step(0.1f);
    ASSERT_EQ(camera->m_volumes.size(), 1u);
    EXPECT_NEAR(camera->m_volumes[0].weight, 0.5f, 1e-5f);
    EXPECT_NEAR(camera->m_levelWeight, 0.5f, 1e-5f);
    KelvoGFX::iCamera* view = camera->m_camera.Get();
    EXPECT_EQ(view->GetColorMap(0), "");
    EXPECT_EQ(view->GetColorMap(1), "fog.dds");
    EXPECT_NEAR(view->GetColorMapBlend(), 0.5f, 1e-5f);
    // The volume's density 0.5 and the level's default 0.001 count half each, which gives 0.2505.
    EXPECT_NEAR(view->GetFogDensity(), (0.5f + 0.001f) / 2.0f, 1e-5f);
    // Makes 1.1 s in all. The extra frame covers rounding in the sum of the 0.1 steps, and the
    // weight stops at 1.
    for (int frame = 0; frame < 6; ++frame) Step(0.1f);
    EXPECT_FLOAT_EQ(view->GetColorMapBlend(), 1.0f);
    EXPECT_NEAR(view->GetFogDensity(), 0.5f, 1e-6f);

    // dt 0 (a paused engine) changes nothing.
    (*m_engine)->m_paused = true;
    const float blend = view->GetColorMapBlend();
    Step(0.1f);
    EXPECT_FLOAT_EQ(view->GetColorMapBlend(), blend);
    EXPECT_FLOAT_EQ(camera->m_volumes[0].weight, 1.0f);
}

TEST_F(CameraTest, TwoVolumesInsideThenLeavingBoth) {
    MakeVolume("A", {0, 0, 0}, {10, 10, 10}, "first.dds");
    Step();
    KelvoPointer<KENG::Camera> camera = MakeCamera({1, 1, 1});
    Step(0.0f);
    // Gives the first volume a lead of 0.3 before the second exists, so the two weights differ and
    // the maps show which volume is which.
    Step(0.3f);
    MakeVolume("B", {0, 0, 0}, {20, 20, 20}, "second.dds");
    Step(0.0f);
    Step(0.1f);
    KelvoGFX::iCamera* view = camera->m_camera.Get();
    ASSERT_EQ(camera->m_volumes.size(), 2u);
    EXPECT_TRUE(camera->m_volumes[0].inside && camera->m_volumes[1].inside);
    EXPECT_EQ(view->GetColorMap(0), "first.dds");
    EXPECT_EQ(view->GetColorMap(1), "second.dds");
    // The weights are 0.4 and 0.1 by now, so the second map gets 0.1 / 0.5 = 0.2. While the camera
    // is inside both volumes the level takes neither slot.
    EXPECT_NEAR(view->GetColorMapBlend(), 0.1f / (0.4f + 0.1f), 1e-5f);

    // Brings the weights to 0.5 and 0.2. The next frame, outside both, takes 0.1 off each again
    // and raises the level from 0.5 to 0.6.
    Step(0.1f);
    camera->GetTransform()->SetTranslation({100, 100, 100});
    Step(0.1f);
    ASSERT_EQ(camera->m_volumes.size(), 2u);
    EXPECT_FALSE(camera->m_volumes[0].inside || camera->m_volumes[1].inside);
    // First at 0.4, second at 0.1, the level at 0.6.
    EXPECT_EQ(view->GetColorMap(0), "");
    EXPECT_EQ(view->GetColorMap(1), "first.dds");
    // The level and the first volume now hold the slots, and the second volume, the lightest of
    // the three, is left out: 0.4 / 1.0 = 0.4.
    EXPECT_NEAR(view->GetColorMapBlend(), 0.4f / (0.4f + 0.6f), 1e-5f);
    // Long enough for the first volume's 0.4 to run out. Its entry is dropped and the level alone
    // remains.
    for (int frame = 0; frame < 5; ++frame) Step(0.1f);
    EXPECT_TRUE(camera->m_volumes.empty());
    EXPECT_FLOAT_EQ(view->GetColorMapBlend(), 0.0f);
}

TEST_F(CameraTest, ThreeVolumesWarnAndClearTheMaps) {
    for (const char* name : {"A", "B", "C"}) MakeVolume(name, {0, 0, 0}, {10, 10, 10}, std::string(name) + ".dds");
    KelvoPointer<KENG::Camera> camera = MakeCamera({0, 0, 0});
    Step(0.0f);
    Step(0.1f);
    // Holds the text of this frame alone, so the warning has to be printed in this very frame.
    const std::string out = Step(0.1f);
    EXPECT_NE(out.find("Camera is in more than 2 environment volumes. Interpolation between 3 volumes is not supported.\n"),
              std::string::npos);
    EXPECT_EQ(camera->m_camera->GetColorMap(0), "");
    EXPECT_EQ(camera->m_camera->GetColorMap(1), "");
    EXPECT_FLOAT_EQ(camera->m_camera->GetColorMapBlend(), 0.0f);
}

TEST_F(CameraTest, ASkyboxHidingVolumeHidesItUntilItsEntryIsDropped) {
    KelvoPointer<KENG::EnvironmentVolume> volume = MakeVolume("A", {0, 0, 0}, {10, 10, 10});
    volume->m_showSkybox = false;
    KelvoPointer<KENG::Camera> camera = MakeCamera({0, 0, 0});
    Step(0.0f);
    Step(0.0f);  // entered, weight still 0
    EXPECT_EQ(camera->m_camera->GetSkyboxMask(), 0);
    // Raises the weight to 0.2. Once outside, two frames of 0.1 s take it back to 0, and the
    // skybox stays hidden through both.
    Step(0.2f);
    camera->GetTransform()->SetTranslation({50, 0, 0});
    Step(0.1f);
    EXPECT_EQ(camera->m_camera->GetSkyboxMask(), 0);
    Step(0.1f);  // faded to 0: dropped after the mask was taken
    EXPECT_EQ(camera->m_camera->GetSkyboxMask(), 0);
    EXPECT_TRUE(camera->m_volumes.empty());
    // The entry was gone before this frame began, so the mask returns to the default of 128.
    Step(0.1f);
    EXPECT_EQ(camera->m_camera->GetSkyboxMask(), 128);
}

TEST_F(CameraTest, ANearZeroBlendedLightDirectionPointsUp) {
    KelvoPointer<KENG::EnvironmentVolume> volume = MakeVolume("A", {0, 0, 0}, {10, 10, 10});
    // The reverse of the default light direction. At equal weights of 0.5 the two cancel out and
    // leave nothing to normalise, and the light then gets (0, 0, 1).
    volume->m_lightDirection = Vector3(-1.0f, -1.0f, 1.0f);
    KelvoPointer<KENG::Camera> camera = MakeCamera({0, 0, 0});
    Step(0.0f);
    for (int frame = 0; frame < 5; ++frame) Step(0.1f);
    EXPECT_NEAR(camera->m_volumes[0].weight, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(camera->m_light->m_direction.x, 0.0f);
    EXPECT_FLOAT_EQ(camera->m_light->m_direction.z, 1.0f);
}

TEST_F(CameraTest, InsideTests) {
    // The box spans 8 to 12 on X and -2 to 2 on the other axes. Its faces belong to it, so 12 and
    // the edge point (10, -2, 2) are inside, while 12.01 and -2.5 are not. No frame is needed, as
    // Contains can be asked straight away.
    KelvoPointer<KENG::EnvironmentVolume> volume = MakeVolume("A", {10, 0, 0}, {4, 4, 4});
    struct Case {
        Vector3 point;
        bool inside;
    };
    for (const Case& c : {Case{{10, 0, 0}, true}, Case{{12, 0, 0}, true}, Case{{10, -2, 2}, true},
                          Case{{12.01f, 0, 0}, false}, Case{{10, 0, -2.5f}, false}})
        EXPECT_EQ(volume->Contains(c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
    // With no extent along X, not even the centre counts as inside.
    volume->GetTransform()->SetScale({0, 4, 4});
    EXPECT_FALSE(volume->Contains({10, 0, 0}));
}

TEST_F(CameraTest, DestroyedVolumesAreDroppedNotMerged) {
    KelvoPointer<KENG::EnvironmentVolume> first = MakeVolume("A", {0, 0, 0}, {10, 10, 10}, "a.dds");
    KelvoPointer<KENG::EnvironmentVolume> second = MakeVolume("B", {0, 0, 0}, {10, 10, 10}, "b.dds");
    KelvoPointer<KENG::Camera> camera = MakeCamera({0, 0, 0});
    Step(0.0f);
    Step(0.1f);
    ASSERT_EQ(camera->m_volumes.size(), 2u);
    (*m_engine)->RemoveEntity(first->GetOwner()->m_name);
    (*m_engine)->RemoveEntity(second->GetOwner()->m_name);
    Step(0.1f);
    Step(0.1f);
    EXPECT_TRUE(camera->m_volumes.empty());
    // A null volume must not create an entry, even when it is reported as entered.
    camera->SetInEnvironmentVolume(true, KelvoPointer<KENG::EnvironmentVolume>());
    EXPECT_TRUE(camera->m_volumes.empty());
}

TEST_F(CameraTest, PlacingFromTheTransformOrALookAtTarget) {
    KelvoPointer<KENG::Camera> camera = MakeCamera({1, 2, 3});
    Step(0.0f);
    KelvoGFX::Camera* view = Graphic(camera);
    EXPECT_FLOAT_EQ(view->m_position.x, 1.0f);
    // Unrotated, the camera looks along +Y with +Z up: the target lies one unit ahead of (1, 2,
    // 3), at (1, 3, 3).
    EXPECT_FLOAT_EQ(view->m_target.y, 3.0f);
    EXPECT_FLOAT_EQ(view->m_target.z, 3.0f);
    EXPECT_FLOAT_EQ(view->m_up.z, 1.0f);

    // Turned a quarter about Z: looking along -X.
    camera->GetTransform()->SetRotationFromDirections(Vector3(-1, 0, 0), Vector3(0, 0, 1));
    Step(0.0f);
    const Vector3 direction = view->m_target - view->m_position;
    EXPECT_NEAR(direction.x, -1.0f, 1e-5f);
    EXPECT_NEAR(direction.y, 0.0f, 1e-5f);

    KelvoPointer<KENG::Entity> target = (*m_engine)->CreateEntity("Target");
    target->GetComponent<KENG::Transform>()->SetTranslation({7, 8, 9});
    // From here on the target comes from the other Transform, while the camera's own Transform
    // still supplies the position.
    camera->m_lookAtTarget = target->GetComponent<KENG::Transform>();
    Step(0.0f);
    EXPECT_FLOAT_EQ(view->m_position.x, 1.0f);
    EXPECT_FLOAT_EQ(view->m_target.x, 7.0f);
    EXPECT_FLOAT_EQ(view->m_target.z, 9.0f);
    EXPECT_FLOAT_EQ(view->m_up.x, 0.0f);
    EXPECT_FLOAT_EQ(view->m_up.z, 1.0f);
}

TEST_F(CameraTest, SetViewportAndTheFieldOfViewEasing) {
    KelvoPointer<KENG::Camera> camera = MakeCamera({0, 0, 0});
    camera->SetViewport({10, 20, 300, 200});
    EXPECT_TRUE(camera->m_camera->IsEnabled());
    EXPECT_EQ(camera->m_camera->GetViewport(), (KelvoGFX::Viewport{10, 20, 300, 200}));
    // A rectangle without width switches the camera off and leaves the last usable viewport in
    // place, so no empty one is passed on.
    camera->SetViewport({0, 0, 0, 200});
    EXPECT_FALSE(camera->m_camera->IsEnabled());
    EXPECT_EQ(camera->m_camera->GetViewport(), (KelvoGFX::Viewport{10, 20, 300, 200}));

    // The target is 1 above the starting 0.5235988, and a rate of 2 over 0.25 s covers 0.5 of that
    // gap.
    camera->m_targetFov = 1.5235988f;
    camera->m_fovRate = 2.0f;
    Step(0.25f);
    EXPECT_NEAR(camera->m_currentFov, 0.5235988f + 0.5f, 1e-5f);
    EXPECT_NEAR(camera->m_camera->GetFieldOfView(), camera->m_currentFov, 1e-5f);
}

TEST(PlayerCameraSplit, RectanglesByControllersAndIndexOffsetByTheArea) {
    using KelvoGFX::Viewport;
    // The odd size shows that halves are whole numbers, 641 / 2 = 320 and 481 / 2 = 240. Added to
    // the corner they give 420 and 290, and the last odd column or row stays unused where the area
    // is split.
    const Viewport area{100, 50, 641, 481};
    struct Case {
        int count;
        int index;
        Viewport rect;
    };
    // Two players are stacked. With three, the first has the full width on top and the others
    // share the bottom; four get a quarter each. A count of 0 or 5, or index 1 with one
    // controller, gives an empty rectangle.
    const Case cases[] = {
        {0, -1, {}},
        {1, 0, {100, 50, 641, 481}},
        {1, 1, {}},
        {2, 0, {100, 50, 641, 240}},
        {2, 1, {100, 290, 641, 240}},
        {3, 0, {100, 50, 641, 240}},
        {3, 1, {100, 290, 320, 240}},
        {3, 2, {420, 290, 320, 240}},
        {4, 0, {100, 50, 320, 240}},
        {4, 1, {420, 50, 320, 240}},
        {4, 2, {100, 290, 320, 240}},
        {4, 3, {420, 290, 320, 240}},
        {5, 0, {}},
        {5, 4, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KENG::PlayerCamera::SplitRectangle(area, c.count, c.index), c.rect) << c.count << " " << c.index;
}

TEST_F(CameraTest, PlayerCamerasShareTheGameView) {
    KelvoPointer<KENG::PlayerCamera> first = (*m_engine)->CreateEntity("P0")->AddComponent<KENG::PlayerCamera>();
    KelvoPointer<KENG::PlayerCamera> second = (*m_engine)->CreateEntity("P1")->AddComponent<KENG::PlayerCamera>();
    second->SetPlayerNumber(1);
    bool reflections = false;

    SetControllers(1);  // player 1 matches nothing: the last slot, overlapping player 0
    Step();
    EXPECT_EQ(first->m_camera->GetViewport(), (KelvoGFX::Viewport{0, 0, 640, 480}));
    EXPECT_EQ(second->m_camera->GetViewport(), (KelvoGFX::Viewport{0, 0, 640, 480}));
    EXPECT_TRUE(second->m_camera->IsEnabled());

    SetControllers(2);
    Step();
    EXPECT_EQ(second->m_camera->GetViewport(), (KelvoGFX::Viewport{0, 240, 640, 240}));
    // The answer comes back through the pointer. The variable starts as false, so true here shows
    // that it was written; with three controllers the same call has to turn it back to false.
    first->m_camera->GetReflectionsEnabled(&reflections);
    EXPECT_TRUE(reflections);

    SetControllers(3);
    Step();
    first->m_camera->GetReflectionsEnabled(&reflections);
    EXPECT_FALSE(reflections);
    EXPECT_EQ(second->m_camera->GetViewport(), (KelvoGFX::Viewport{0, 240, 320, 240}));

    // There is no layout for five controllers, so the rectangle is empty and the camera goes off,
    // as it does for a viewport of zero width.
    SetControllers(5);
    Step();
    EXPECT_FALSE(first->m_camera->IsEnabled());

    // Both views side by side: the game view is the right half.
    SetControllers(1);
    m_graphics->m_viewMode = 2;
    Step();
    EXPECT_EQ(first->m_camera->GetViewport(), (KelvoGFX::Viewport{320, 0, 320, 480}));
    // The editor view alone: the game view is empty.
    m_graphics->m_viewMode = 1;
    Step();
    EXPECT_FALSE(first->m_camera->IsEnabled());
}

TEST_F(CameraTest, PlayerNumbersSetTheirLayerBits) {
    KelvoPointer<KENG::PlayerCamera> camera = (*m_engine)->CreateEntity("P0")->AddComponent<KENG::PlayerCamera>();
    EXPECT_EQ(camera->GetLayerMask(), 2 | 4 | 0x1000);
    EXPECT_EQ(camera->m_light->GetLayerMask(), 4);
    struct Case {
        int number;
        int mask;
        int light;
    };
    // For numbers 0 to 3 the mask is 2 plus 4 and 0x1000, both shifted left by the number: number
    // 2 gives 16 and 0x4000. The light gets the shifted 4 alone. Numbers outside that range, here
    // 4 and -1, leave just 2 and put the light on no layer.
    for (const Case& c : {Case{0, 2 | 4 | 0x1000, 4}, Case{1, 2 | 8 | 0x2000, 8}, Case{2, 2 | 16 | 0x4000, 16},
                          Case{3, 2 | 32 | 0x8000, 32}, Case{4, 2, 0}, Case{-1, 2, 0}}) {
        camera->SetPlayerNumber(c.number);
        EXPECT_EQ(camera->GetLayerMask(), c.mask) << c.number;
        EXPECT_EQ(camera->m_light->GetLayerMask(), c.light) << c.number;
    }
    camera->SetPlayerNumber(2);
    // Takes the 0x4000 bit away in the next frame and keeps 16; setting it to true again brings
    // the bit back.
    m_graphics->m_showPrivateLayers = false;
    Step();
    EXPECT_EQ(camera->GetLayerMask(), 2 | 16);
    m_graphics->m_showPrivateLayers = true;
    Step();
    EXPECT_EQ(camera->GetLayerMask(), 2 | 16 | 0x4000);
}

TEST_F(CameraTest, DHeldAndBPressedTogglesTheDebugLayer) {
    namespace scripted = Platform::ScriptedInput;
    KelvoPointer<KENG::PlayerCamera> camera = (*m_engine)->CreateEntity("P0")->AddComponent<KENG::PlayerCamera>();
    SetControllers(1);
    Step();
    scripted::SetKey('B', true);  // B alone does nothing
    Step();
    EXPECT_EQ(camera->GetLayerMask() & 1, 0);
    scripted::SetKey('B', false);
    scripted::SetKey('D', true);
    Step();
    // D has been down since the frame before, so this press of B is the one that toggles the
    // layer.
    scripted::SetKey('B', true);
    Step();
    EXPECT_EQ(camera->GetLayerMask() & 1, 1);
    Step();  // B still held: no new press
    EXPECT_EQ(camera->GetLayerMask() & 1, 1);
    // B has to be seen up for a frame before it can count as pressed again.
    scripted::SetKey('B', false);
    Step();
    scripted::SetKey('B', true);
    Step();
    EXPECT_EQ(camera->GetLayerMask() & 1, 0);
    // The scripted keys are not held by the fixture, so one left down could reach the next test.
    scripted::SetKey('B', false);
    scripted::SetKey('D', false);
}

TEST_F(CameraTest, TheEditorCameraTakesTheEditorView) {
    KelvoPointer<KENG::EditorCamera> camera = (*m_engine)->CreateEntity("Editor")->AddComponent<KENG::EditorCamera>();
    // 515 is 512 + 2 + 1. The bit 1 that D and B toggle on a player camera is set here from the
    // start, and the light has the 512 layer to itself in its mask.
    EXPECT_EQ(camera->GetLayerMask(), 515);
    EXPECT_EQ(camera->m_light->GetLayerMask(), 512);
    m_graphics->m_viewMode = 2;
    Step();
    EXPECT_TRUE(camera->m_camera->IsEnabled());
    // The left half of the window. The game view takes the other half, from x = 320, in
    // PlayerCamerasShareTheGameView.
    EXPECT_EQ(camera->m_camera->GetViewport(), (KelvoGFX::Viewport{0, 0, 320, 480}));
    m_graphics->m_viewMode = 0;
    Step();
    EXPECT_FALSE(camera->m_camera->IsEnabled());
}

void ExpectNear(const Vector3& a, const Vector3& b, const char* label) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << label;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << label;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << label;
}

TEST_F(CameraTest, TwoRailsGetInnerSamplesFromOneHundredApart) {
    KelvoPointer<KENG::Rail> near = MakeRail("NearA", {0, 0, 0}, "NearB");
    MakeRail("NearB", {99, 0, 0});
    KelvoPointer<KENG::Rail> far = MakeRail("FarA", {0, 0, 10}, "FarB");
    MakeRail("FarB", {120, 0, 10});
    Step();
    // A link of 99 units has just its two end samples, while 120 units are cut into two stretches
    // of 60. The 200 units in BadLinksWarnOrKeepTheOldLink give 5 samples, which is four stretches
    // of 50.
    ASSERT_EQ(near->m_samples.size(), 2u);
    EXPECT_FLOAT_EQ(near->m_samples[1].distance, 99.0f);
    ASSERT_EQ(far->m_samples.size(), 3u);
    ExpectNear(far->m_samples[1].position, {60, 0, 10}, "midpoint");
    // An inner sample belongs to the rail its link starts from, not to the one it leads to.
    EXPECT_EQ(far->m_samples[1].controlPoint.Get(), far.Get());
    EXPECT_FLOAT_EQ(far->GetLength(), 120.0f);
}

TEST_F(CameraTest, QueriesAlongAChainAreAnsweredByTheHead) {
    KelvoPointer<KENG::Rail> a = MakeRail("RailA", {0, 0, 0}, "RailB");
    KelvoPointer<KENG::Rail> b = MakeRail("RailB", {40, 0, 0}, "RailC");
    KelvoPointer<KENG::Rail> c = MakeRail("RailC", {40, 30, 0});
    a->property0 = "fire";
    b->property1 = "killfire";
    Step();
    // The first rail keeps the samples for the whole chain. The others hold none and answer from
    // the head's, so all three rails must give the same results in the loop below.
    EXPECT_EQ(b->GetHead().Get(), a.Get());
    EXPECT_TRUE(b->m_samples.empty());
    EXPECT_FLOAT_EQ(a->GetLength(), 70.0f);
    EXPECT_FLOAT_EQ(b->GetLength(), 70.0f);
    for (KENG::Rail* rail : {a.Get(), b.Get(), c.Get()}) {
        // Distances are limited to the range from 0 to the length of 70. A distance of 50 is the
        // 40 of the first segment plus 10 on the second, hence (40, 10, 0).
        ExpectNear(rail->GetPointAtDistance(1000.0f), {40, 30, 0}, "beyond the end");
        ExpectNear(rail->GetPointAtDistance(-5.0f), {0, 0, 0}, "below 0");
        ExpectNear(rail->GetPointAtDistance(50.0f), {40, 10, 0}, "on the second segment");
        // The answer is the control point ahead, not the one behind: RailB at 10, RailC at 50. At
        // the very end, 70, it goes round to the head.
        EXPECT_EQ(rail->GetControlPointAtDistance(10.0f).Get(), b.Get());
        EXPECT_EQ(rail->GetControlPointAtDistance(50.0f).Get(), c.Get());
        EXPECT_EQ(rail->GetControlPointAtDistance(70.0f).Get(), a.Get());
    }
    // The text has to match a whole property, including its case: "Fire" and "fir" both fail
    // against "fire".
    struct Case {
        const char* text;
        bool has;
    };
    // Each control point answers with its own tags.
    for (const Case& q : {Case{"fire", true}, Case{"Fire", false}, Case{"fir", false}, Case{"killfire", false}})
        EXPECT_EQ(a->HasProperty(q.text), q.has) << q.text;
    EXPECT_TRUE(b->HasProperty("killfire"));
    EXPECT_FALSE(b->HasProperty("fire"));
    EXPECT_FALSE(c->HasProperty("fire"));
    // RailC was given no properties, and an empty text matches those.
    EXPECT_TRUE(c->HasProperty(""));
    EXPECT_TRUE(a->GetControlPointAtDistance(10.0f)->HasProperty("killfire"));

    // Moving the middle rail rebuilds the chain in that rail's next update.
    b->GetTransform()->SetTranslation({40, 0, 30});
    Step();
    ExpectNear(a->GetPointAtDistance(1000.0f), {40, 30, 0}, "end");
    // From RailA to RailB is now the root of 40 * 40 + 30 * 30, which is 50. From RailB to RailC
    // it is the root of 30 * 30 + 30 * 30, about 42.4.
    EXPECT_FLOAT_EQ(a->GetLength(), 50.0f + std::sqrt(1800.0f));

    // Removing it leaves two single rails.
    (*m_engine)->RemoveEntity(b->GetOwner()->m_name);
    Step();
    Step();
    EXPECT_TRUE(a->m_samples.empty());
    EXPECT_TRUE(c->m_samples.empty());
    EXPECT_EQ(c->GetHead().Get(), c.Get());
    // A rail on its own has length 0 and answers with its own position and itself, though the
    // distance asked for is 10.
    EXPECT_FLOAT_EQ(a->GetLength(), 0.0f);
    ExpectNear(a->GetPointAtDistance(10.0f), {0, 0, 0}, "a single rail");
    EXPECT_EQ(a->GetControlPointAtDistance(10.0f).Get(), a.Get());
}

TEST_F(CameraTest, BadLinksWarnOrKeepTheOldLink) {
    KelvoPointer<KENG::Rail> a = MakeRail("RailA", {0, 0, 0}, "RailB");
    KelvoPointer<KENG::Rail> b = MakeRail("RailB", {200, 0, 0});
    Step();
    ASSERT_EQ(a->m_nextRail.Get(), b.Get());

    a->nextRailName = "Nowhere";
    // The output is empty: a name that matches no rail is not reported, and the former link stays
    // in place.
    EXPECT_EQ(Step(), "");
    EXPECT_EQ(a->m_nextRail.Get(), b.Get());

    b->nextRailName = "RailB";
    EXPECT_EQ(Step(), "Warning: Rail RailB has itself as its next!\n");
    // The bad name is still set, yet the second frame is silent, so the warning is not repeated
    // every frame.
    EXPECT_EQ(Step(), "");
    EXPECT_FALSE(b->m_nextRail);

    // A ring: the closing link is refused, once per change of the name.
    a->nextRailName = "RailB";
    Step();
    ASSERT_EQ(a->m_nextRail.Get(), b.Get());
    b->nextRailName = "RailA";
    EXPECT_EQ(Step(), "Warning: Rail RailB would close a ring!\n");
    EXPECT_EQ(Step(), "");
    EXPECT_FALSE(b->m_nextRail);
    EXPECT_EQ(b->GetHead().Get(), a.Get());
    EXPECT_EQ(a->m_samples.size(), 5u);

    // Links made by hand into a ring: every walk still ends.
    b->m_nextRail = a;
    // Ties the ring in both directions, past the name check that refused it above. The dirty flag
    // then makes the next frame rebuild the samples over it.
    a->m_previousRail = b;
    b->m_samplesDirty = true;
    Step();
    // A ring has no true first rail, so either one will do as the answer. What matters is that the
    // call returns.
    EXPECT_TRUE(a->GetHead().Get() == a.Get() || a->GetHead().Get() == b.Get());
    (void)a->GetLength();
    (void)b->GetPointAtDistance(10.0f);
    // Opens the ring again, so that the engine is not torn down with it in place.
    b->m_nextRail = KelvoPointer<KENG::Rail>();
    a->m_previousRail = KelvoPointer<KENG::Rail>();
}

// Puts an ordinary camera beside the spline camera. One has the view while the other is off, so
// the tests check both to see who holds it.
class SplineCameraTest : public CameraTest {
protected:
    void SetUp() override {
        // Has to come first, because MakeCamera needs the engine that it creates.
        CameraTest::SetUp();
        m_player = MakeCamera({0, 0, 0}, "Camera0");
    }
    // Lays two rails of 300 units parallel to X, one to ride from the given start and one to look
    // at along y = 100. The camera is returned not yet started. The entity names are fixed, so a
    // second ride needs the first one removed.
    KelvoPointer<KENG::SplineCamera> MakeRide(const Vector3& start, float speed) {
        MakeRail("RailM0", start, "RailM1");
        MakeRail("RailM1", start + Vector3(300, 0, 0));
        MakeRail("RailL0", {0, 100, 0}, "RailL1");
        MakeRail("RailL1", {300, 100, 0});
        KelvoPointer<KENG::SplineCamera> camera =
            (*m_engine)->CreateEntity("Spline")->AddComponent<KENG::SplineCamera>();
        camera->mountedRailName = "RailM0";
        camera->lookAtRailName = "RailL0";
        camera->translationSpeed = speed;
        return camera;
    }
    KelvoPointer<KENG::Camera> m_player;
};

TEST_F(SplineCameraTest, SpeedZeroFinishesInTheSecondRidingFrame) {
    struct Case {
        Vector3 start;
        int ridingFrames;
    };
    // At speed 0 a start away from the origin takes two riding frames to finish, and a start at
    // the origin takes one.
    for (const Case& c : {Case{{10, 0, 0}, 2}, Case{{0, 0, 0}, 1}}) {
        KelvoPointer<KENG::SplineCamera> camera = MakeRide(c.start, 0.0f);
        EXPECT_EQ(camera->GetLayerMask(), 2);
        camera->started = true;
        // These are the warm-up frames: the spline camera already has the view and ends up at the
        // start of its rail, but it makes no progress yet.
        for (int frame = 0; frame < 3; ++frame) {
            Step(0.1f);
            EXPECT_FLOAT_EQ(camera->translationProgress, 0.0f);
            EXPECT_TRUE(camera->m_camera->IsEnabled());
            EXPECT_FALSE(m_player->m_camera->IsEnabled());
        }
        EXPECT_EQ(camera->m_warmUpFrames, 3);
        ExpectNear(camera->GetTransform()->GetTranslation(), c.start, "at the start");
        // Runs once for the first case and not at all for the second, which finishes in its first
        // riding frame.
        for (int frame = 1; frame < c.ridingFrames; ++frame) {
            Step(0.1f);
            EXPECT_FALSE(camera->m_finished);
        }
        Step(0.1f);
        EXPECT_TRUE(camera->m_finished);
        // The view goes back to the player's camera in the frame after m_finished is set, not in
        // the same one.
        Step(0.1f);
        EXPECT_FALSE(camera->m_camera->IsEnabled());
        EXPECT_TRUE(m_player->m_camera->IsEnabled());
        // The next pass makes entities with the same names, so these have to go first. The frame
        // that follows has a time step of 0.
        for (const char* name : {"RailM0", "RailM1", "RailL0", "RailL1", "Spline"})
            (*m_engine)->RemoveEntity(name);
        Step(0.0f);
    }
}

TEST_F(SplineCameraTest, RidesLookingAtItsTargetAndWaitsWhilePaused) {
    KelvoPointer<KENG::SplineCamera> camera = MakeRide({0, 0, 0}, 100.0f);
    Step(0.1f);
    EXPECT_FALSE(camera->m_camera->IsEnabled());
    // Starts the ride just as setting started by hand does. An empty CollisionInfo is enough for
    // it.
    camera->OnTriggerEnter(KENG::CollisionInfo());
    EXPECT_TRUE(camera->started);
    // Three warm-up frames and one riding frame, so the progress is 100 * 0.1 = 10. The look-at
    // point moves at a speed of its own and covers 3 in that frame.
    for (int frame = 0; frame < 4; ++frame) Step(0.1f);
    EXPECT_NEAR(camera->translationProgress, 10.0f, 1e-4f);
    EXPECT_NEAR(camera->lookAtProgress, 3.0f, 1e-4f);
    ExpectNear(camera->GetTransform()->GetTranslation(), {10, 0, 0}, "ridden");
    EXPECT_EQ(camera->m_camera->GetViewport(), (KelvoGFX::Viewport{0, 0, 640, 480}));
    KelvoGFX::Camera* view = Graphic(camera.Convert<KENG::Camera>());
    const Vector3 direction = view->m_target - view->m_position;
    // The camera is at (10, 0, 0) and looks at (3, 100, 0), a difference of (-7, 100, 0) with a
    // length of about 100.2, so x is near -0.07. Dividing by the length leaves the target's
    // distance out of the comparison.
    EXPECT_NEAR(direction.x / direction.Length(), (3.0f - 10.0f) / Vector3(-7, 100, 0).Length(), 1e-4f);

    (*m_engine)->m_paused = true;
    // A paused frame hands the view to the player's camera and leaves the progress at 10.
    Step(0.1f);
    EXPECT_FALSE(camera->m_camera->IsEnabled());
    EXPECT_TRUE(m_player->m_camera->IsEnabled());
    EXPECT_NEAR(camera->translationProgress, 10.0f, 1e-4f);
    (*m_engine)->m_paused = false;
    Step(0.1f);
    EXPECT_TRUE(camera->m_camera->IsEnabled());
    // The ride goes on from 10 to 20 in a single frame, so a pause does not bring a second
    // warm-up.
    EXPECT_NEAR(camera->translationProgress, 20.0f, 1e-4f);
}

TEST_F(SplineCameraTest, RailNamesMatchingNothingLeaveItInactiveSilently) {
    KelvoPointer<KENG::SplineCamera> camera = MakeRide({0, 0, 0}, 100.0f);
    camera->mountedRailName = "NoSuchRail";
    camera->started = true;
    // The frame's drawing may print; nothing comes from the rails or the cameras.
    for (int frame = 0; frame < 2; ++frame) {
        const std::string out = Step(0.1f);
        EXPECT_EQ(out.find("Rail"), std::string::npos) << out;
        EXPECT_EQ(out.find("Camera"), std::string::npos) << out;
    }
    // With started set but the mounted rail not found, the player's camera keeps the view and the
    // ride makes no progress.
    EXPECT_FALSE(camera->m_camera->IsEnabled());
    EXPECT_TRUE(m_player->m_camera->IsEnabled());
    EXPECT_FLOAT_EQ(camera->translationProgress, 0.0f);
}

}  // namespace
