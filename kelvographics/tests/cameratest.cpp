#include <gtest/gtest.h>

#include "scene/camera.h"

namespace {

using KelvoGFX::Camera;

TEST(CameraTest, DegenerateLookAtLeavesTheOutputAlone) {
    Camera camera(nullptr, 0.5235988f, {0, 0, 640, 480});
    // The default eye (0, 0, 3) looks down the default up vector (0, 0, 1).
    KMAT::Matrix4 out = KMAT::Matrix4::Translation(7, 7, 7);
    EXPECT_FALSE(camera.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_VIEW, &out));
    EXPECT_EQ(out(0, 3), 7.0f);
    camera.m_target = camera.m_position;
    EXPECT_FALSE(camera.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_CLIP, &out));
    EXPECT_FALSE(camera.GetTransform(KelvoGFX::SPACE_WORLD, 3, &out));
    ASSERT_TRUE(camera.GetTransform(KelvoGFX::SPACE_VIEW, KelvoGFX::SPACE_VIEW, &out));
    EXPECT_EQ(out(0, 3), 0.0f);
}

TEST(CameraTest, LookAtAxesAndProjection) {
    Camera camera(nullptr, 0.5235988f, {0, 0, 640, 480});
    camera.m_position = KMAT::Vector3(0, -10, 0);
    EXPECT_EQ(camera.GetDirection(), KMAT::Vector4(0, 1, 0, 0));
    EXPECT_EQ(camera.GetRight(), KMAT::Vector3(1, 0, 0));

    KMAT::Matrix4 worldToClip;
    ASSERT_TRUE(camera.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_CLIP, &worldToClip));
    // Depth 0 at the near plane, 1 at the far plane.
    KMAT::Vector4 nearPoint = worldToClip * KMAT::Vector4(0, -9, 0, 1);
    KMAT::Vector4 farPoint = worldToClip * KMAT::Vector4(0, -10 + camera.GetFarPlane(), 0, 1);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-5f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);

    KMAT::Matrix4 clipToWorld;
    ASSERT_TRUE(camera.GetTransform(KelvoGFX::SPACE_CLIP, KelvoGFX::SPACE_WORLD, &clipToWorld));
    KMAT::Vector4 back = clipToWorld * (worldToClip * KMAT::Vector4(1, 2, 3, 1));
    EXPECT_NEAR(back.x / back.w, 1.0f, 1e-3f);
    EXPECT_NEAR(back.z / back.w, 3.0f, 1e-3f);
}

TEST(CameraTest, SettingsClampAndIgnoreWhatTheyMust) {
    Camera camera(nullptr, 0.5235988f, {0, 0, 640, 480});
    camera.SetFogDensity(1.5f);
    EXPECT_EQ(camera.GetFogDensity(), 1.0f);
    camera.SetFogDensity(-2.0f);
    EXPECT_EQ(camera.GetFogDensity(), 0.0f);
    camera.SetFogDensity(0.5f);
    EXPECT_FLOAT_EQ(camera.GetFarPlane(), 2500.5f);

    camera.SetViewport({10, 10, 0, 100});
    EXPECT_EQ(camera.GetViewport(), (KelvoGFX::Viewport{0, 0, 640, 480}));

    camera.SetColorMap(0, "a.png");
    camera.SetColorMap(2, "b.png");
    EXPECT_EQ(camera.GetColorMap(0), "a.png");
    EXPECT_EQ(camera.GetColorMap(2), "");

    float red[2] = {9, 9};
    float blue[2] = {9, 9};
    camera.GetChromaticAberration(nullptr, nullptr, blue);
    EXPECT_EQ(blue[0], -2.0f);
    EXPECT_EQ(red[0], 9.0f);
}

}  // namespace
