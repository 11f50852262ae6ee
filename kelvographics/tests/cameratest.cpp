/*
 * Checks the matrices, far plane and frustum a camera derives from its eye, target, up vector and
 * settings, and the way it takes render targets from a pool and gives them back. The CameraTest
 * cases pass a null device and are pure arithmetic. The CameraTargetTest cases make a device first
 * and watch the used and free lists of its RenderManager. Eye, target and up are plain public
 * fields, so a transform asked for after changing them follows the new values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "graphicstest/devicefixture.h"
#include "render/rendermanager.h"
#include "resources/rendertarget.h"
#include "scene/camera.h"

namespace {

using KelvoGFX::Camera;

// A view matrix needs a direction and an up vector that is not parallel to it. Without them
// GetTransform returns false, and the caller's matrix must keep its contents; the translation by 7
// is there to show that.
TEST(CameraTest, DegenerateLookAtLeavesTheOutputAlone) {
    Camera camera(nullptr, 0.5235988f, {0, 0, 640, 480});
    // The default eye (0, 0, 3) looks down the default up vector (0, 0, 1).
    KMAT::Matrix4 out = KMAT::Matrix4::Translation(7, 7, 7);
    EXPECT_FALSE(camera.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_VIEW, &out));
    EXPECT_EQ(out(0, 3), 7.0f);
    // With eye and target in one place there is no direction at all.
    camera.m_target = camera.m_position;
    EXPECT_FALSE(camera.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_CLIP, &out));
    EXPECT_FALSE(camera.GetTransform(KelvoGFX::SPACE_WORLD, 3, &out));
    // From a space to itself no look-at is needed, so this succeeds even with the degenerate
    // camera, and the 7 is replaced by the 0 of the identity.
    ASSERT_TRUE(camera.GetTransform(KelvoGFX::SPACE_VIEW, KelvoGFX::SPACE_VIEW, &out));
    EXPECT_EQ(out(0, 3), 0.0f);
}

TEST(CameraTest, LookAtAxesAndProjection) {
    Camera camera(nullptr, 0.5235988f, {0, 0, 640, 480});
    // Moving only the eye leaves the target straight ahead along +y. The right axis is direction
    // cross up: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    camera.m_position = KMAT::Vector3(0, -10, 0);
    EXPECT_EQ(camera.GetDirection(), KMAT::Vector4(0, 1, 0, 0));
    EXPECT_EQ(camera.GetRight(), KMAT::Vector3(1, 0, 0));

    KMAT::Matrix4 worldToClip;
    ASSERT_TRUE(camera.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_CLIP, &worldToClip));
    // Depth 0 at the near plane, 1 at the far plane.
    KMAT::Vector4 nearPoint = worldToClip * KMAT::Vector4(0, -9, 0, 1);
    KMAT::Vector4 farPoint = worldToClip * KMAT::Vector4(0, -10 + camera.GetFarPlane(), 0, 1);
    // Clip coordinates are homogeneous; depth is z only after dividing by w.
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-5f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);

    KMAT::Matrix4 clipToWorld;
    ASSERT_TRUE(camera.GetTransform(KelvoGFX::SPACE_CLIP, KelvoGFX::SPACE_WORLD, &clipToWorld));
    // Going to clip space and back has to return the point, again up to a division by w.
    KMAT::Vector4 back = clipToWorld * (worldToClip * KMAT::Vector4(1, 2, 3, 1));
    EXPECT_NEAR(back.x / back.w, 1.0f, 1e-3f);
    EXPECT_NEAR(back.z / back.w, 3.0f, 1e-3f);
}

// Out-of-range settings are handled in two ways: fog density is clamped to 0..1, while an unusable
// viewport or colour map index is ignored.
TEST(CameraTest, SettingsClampAndIgnoreWhatTheyMust) {
    Camera camera(nullptr, 0.5235988f, {0, 0, 640, 480});
    camera.SetFogDensity(1.5f);
    EXPECT_EQ(camera.GetFogDensity(), 1.0f);
    camera.SetFogDensity(-2.0f);
    EXPECT_EQ(camera.GetFogDensity(), 0.0f);
    camera.SetFogDensity(0.5f);
    // The far plane depends on the fog density, so it has to be read after the density is set.
    EXPECT_FLOAT_EQ(camera.GetFarPlane(), 2500.5f);

    // A width of 0 rejects the whole viewport; the offsets of 10 are not taken over either.
    camera.SetViewport({10, 10, 0, 100});
    EXPECT_EQ(camera.GetViewport(), (KelvoGFX::Viewport{0, 0, 640, 480}));

    camera.SetColorMap(0, "a.png");
    // Only indices 0 and 1 hold a name here. Setting index 2 does nothing, and reading it gives an
    // empty string.
    camera.SetColorMap(2, "b.png");
    EXPECT_EQ(camera.GetColorMap(0), "a.png");
    EXPECT_EQ(camera.GetColorMap(2), "");

    // The 9s show whether a call wrote. Each output pointer may be null on its own, and those
    // given receive the defaults, 2 for red and -2 for blue.
    float red[2] = {9, 9};
    float blue[2] = {9, 9};
    camera.GetChromaticAberration(nullptr, nullptr, blue);
    EXPECT_EQ(blue[0], -2.0f);
    camera.GetChromaticAberration(red, nullptr, nullptr);
    EXPECT_EQ(red[0], 2.0f);
    EXPECT_EQ(red[1], 2.0f);
}

TEST(CameraTest, OrthographicProjectionOfTheLightViews) {
    Camera camera(nullptr, 0.5235988f, {0, 0, 640, 480});
    camera.SetOrthographic(true);
    // The sizes are measured from the centre to the edge: view x = 200 lands on clip 1.
    camera.SetOrthographicSize(200.0f, 100.0f);
    KMAT::Matrix4 viewToClip;
    ASSERT_TRUE(camera.GetTransform(KelvoGFX::SPACE_VIEW, KelvoGFX::SPACE_CLIP, &viewToClip));
    // Scale only, with no offset for the near plane. Y is flipped, so view y = 100 becomes -1, and
    // view z = -1000 becomes depth 1.
    const KMAT::Matrix4 expected(1.0f / 200.0f, 0, 0, 0, 0, -1.0f / 100.0f, 0, 0, 0, 0, -0.001f, 0, 0, 0, 0, 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(viewToClip.data[i], expected.data[i]) << i;
    }
    // The skybox copy's far limit and a near plane move the far plane.
    camera.SetNearPlane(2.0f);
    camera.SetFarPlaneLimit(20000.0f);
    // No fog density was set on this camera, and the far plane is then exactly the limit.
    EXPECT_FLOAT_EQ(camera.GetFarPlane(), 20000.0f);
    EXPECT_EQ(camera.GetNearPlane(), 2.0f);
}

TEST(CameraTest, FrustumPlanesFaceOutwardAndCornersLieOnTheNearAndFarPlanes) {
    Camera camera(nullptr, 0.5235988f, {0, 0, 640, 480});
    camera.m_position = KMAT::Vector3(0, -10, 0);
    const KMAT::Frustum frustum = camera.GetFrustum(KelvoGFX::SPACE_WORLD);
    // The field of view is the full vertical angle, so half of it gives the half height at
    // distance 1, about 0.268; times the aspect of 4/3 the half width is about 0.357. The near
    // plane is at distance 1, so its corners use these as they are, and the far corners multiply
    // them by the far distance.
    const float t = std::tan(0.5235988f / 2.0f);
    const float aspect = 640.0f / 480.0f;
    const float farPlane = camera.GetFarPlane();
    // Looking along +y from y = -10: view x is world x, view y is world z.
    const KMAT::Vector3 corners[8] = {
        {t * aspect, -9, t},   {-t * aspect, -9, t},   {-t * aspect, -9, -t},   {t * aspect, -9, -t},
        {t * aspect * farPlane, -10 + farPlane, t * farPlane},
        {-t * aspect * farPlane, -10 + farPlane, t * farPlane},
        {-t * aspect * farPlane, -10 + farPlane, -t * farPlane},
        {t * aspect * farPlane, -10 + farPlane, -t * farPlane}};
    for (int i = 0; i < 8; ++i) {
        const float tolerance = i < 4 ? 1e-4f : 1e-3f * farPlane;  // float depth at the far plane
        EXPECT_NEAR(frustum.corners[i].x, corners[i].x, tolerance) << i;
        EXPECT_NEAR(frustum.corners[i].y, corners[i].y, tolerance) << i;
        EXPECT_NEAR(frustum.corners[i].z, corners[i].z, tolerance) << i;
    }
    // Left, right, bottom, top, near, far: a point just beyond each plane is
    // outside (positive) of that plane only; the origin is inside them all.
    const KMAT::Vector3 beyond[6] = {{-2 * t * aspect * 10, 0, 0}, {2 * t * aspect * 10, 0, 0},
                                     {0, 0, -2 * t * 10},          {0, 0, 2 * t * 10},
                                     {0, -9.5f, 0},                {0, farPlane, 0}};
    // Testing each point against all six planes pins down their order as well as the way they
    // face.
    for (int p = 0; p < 6; ++p) {
        EXPECT_LT(frustum.planes[p].Evaluate(KMAT::Vector3(0, 0, 0)), 0.0f) << p;
        for (int q = 0; q < 6; ++q) {
            if (q == p) {
                EXPECT_GT(frustum.planes[q].Evaluate(beyond[p]), 0.0f) << p;
            } else {
                EXPECT_LT(frustum.planes[q].Evaluate(beyond[p]), 0.0f) << p << " against " << q;
            }
        }
    }
}

using CameraTargetTest = FakeDeviceTest;

// A copied camera carries over the lens, viewport, fog, colour maps and skybox mask, but its eye,
// target and up start at zero and its layer mask at -1. Code that copies a camera has to place it
// again.
TEST_F(CameraTargetTest, TheCopyKeepsTheSettingsAndTakesItsOwnTarget) {
    ASSERT_NE(MakeDevice(), nullptr);
    KelvoGFX::RenderManager* manager = m_device->GetRenderManager();
    Camera camera(m_device, 0.7f, {10, 20, 320, 240});
    ASSERT_TRUE(camera.IsTargetMade());
    ASSERT_NE(camera.GetRenderTarget().Get(), nullptr);
    EXPECT_EQ(camera.GetRenderTarget()->GetWidth(), 320);
    EXPECT_EQ(camera.GetRenderTarget()->GetHeight(), 240);
    camera.m_position = KMAT::Vector3(0, -10, 0);
    camera.SetLayerMask(4);
    camera.SetFogDensity(0.25f);
    camera.SetColorMap(1, "b.png");
    camera.SetSkyboxMask(128);
    camera.SetOrthographic(true);
    // The cache has to be filled before the copy is made, or there would be nothing in it to
    // compare.
    camera.UpdateTransformCache(true);
    camera.StorePreviousTransforms();

    Camera copy(camera);
    EXPECT_EQ(copy.m_position, KMAT::Vector3(0, 0, 0));
    EXPECT_EQ(copy.m_target, KMAT::Vector3(0, 0, 0));
    EXPECT_EQ(copy.m_up, KMAT::Vector4(0, 0, 0, 0));
    EXPECT_EQ(copy.GetLayerMask(), -1);
    EXPECT_EQ(copy.GetFieldOfView(), 0.7f);
    EXPECT_EQ(copy.GetViewport(), (KelvoGFX::Viewport{10, 20, 320, 240}));
    EXPECT_EQ(copy.GetFogDensity(), 0.25f);
    EXPECT_EQ(copy.GetColorMap(1), "b.png");
    EXPECT_EQ(copy.GetSkyboxMask(), 128);
    EXPECT_TRUE(copy.IsOrthographic());
    // The transform block is the original's, cache included.
    KMAT::Matrix4 mine;
    KMAT::Matrix4 theirs;
    ASSERT_TRUE(camera.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_VIEW, &mine, true));
    ASSERT_TRUE(copy.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_VIEW, &theirs, true));
    EXPECT_TRUE(std::equal(std::begin(mine.data), std::end(mine.data), theirs.data));
    // Also without the last argument the copy returns the original's view matrix, although its own
    // eye and target are both zero and would give no direction.
    ASSERT_TRUE(copy.GetTransform(KelvoGFX::SPACE_WORLD, KelvoGFX::SPACE_VIEW, &theirs));
    EXPECT_TRUE(std::equal(std::begin(mine.data), std::end(mine.data), theirs.data));

    ASSERT_TRUE(copy.IsTargetMade());
    EXPECT_NE(copy.GetRenderTarget().Get(), camera.GetRenderTarget().Get());
    EXPECT_EQ(copy.GetRenderTarget()->GetWidth(), 320);
    // Original and copy each hold a target, and both count as used.
    EXPECT_EQ(manager->GetUsedTargets().size(), 2u);
}

TEST_F(CameraTargetTest, AViewportChangeTakesANewTargetAtUpdateRenderTarget) {
    ASSERT_NE(MakeDevice(), nullptr);
    KelvoGFX::RenderManager* manager = m_device->GetRenderManager();
    // Lives outside the block so that the first target can still be compared after the camera has
    // let go of it.
    KUTL::KelvoPointer<KelvoGFX::RenderTarget> first;
    {
        Camera camera(m_device, 0.5f, {0, 0, 320, 240});
        first = camera.GetRenderTarget();
        camera.UpdateRenderTarget();
        EXPECT_EQ(camera.GetRenderTarget().Get(), first.Get()) << "an unchanged viewport keeps its target";

        // Setting the viewport only records it; the target is exchanged in UpdateRenderTarget, so
        // the two can differ in between.
        camera.SetViewport({0, 0, 640, 480});
        EXPECT_EQ(camera.GetRenderTarget().Get(), first.Get()) << "nothing changes before the update";
        camera.UpdateRenderTarget();
        ASSERT_NE(camera.GetRenderTarget().Get(), nullptr);
        EXPECT_EQ(camera.GetRenderTarget()->GetWidth(), 640);
        EXPECT_EQ(camera.GetRenderTargetViewport(), (KelvoGFX::Viewport{0, 0, 640, 480}));
        ASSERT_EQ(manager->GetFreeTargets().size(), 1u);
        EXPECT_EQ(manager->GetFreeTargets()[0].Get(), first.Get()) << "the old target went back to the pool";
    }
    // The destructor gives the target back.
    EXPECT_EQ(manager->GetFreeTargets().size(), 2u);
    EXPECT_TRUE(manager->GetUsedTargets().empty());

    // Without a size there is no target.
    Camera empty(m_device, 0.5f, {0, 0, 0, 0});
    EXPECT_FALSE(empty.IsTargetMade());
    EXPECT_EQ(empty.GetRenderTarget().Get(), nullptr);
}

}  // namespace
