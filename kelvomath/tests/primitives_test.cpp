#include "cone.h"
#include "frustum.h"
#include "mathexpect.h"
#include "orientedbox.h"
#include "plane.h"
#include "ray.h"
#include "sphere.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

using namespace KMAT;

TEST(Primitives, LayoutMatchesStoredRecords)
{
    EXPECT_EQ(offsetof(Sphere, radius), 16u);
    EXPECT_EQ(offsetof(Cone, startRadius), 32u);
    EXPECT_EQ(offsetof(Frustum, corners), 96u);
    EXPECT_EQ(offsetof(OrientedBox, size), 96u);
    EXPECT_EQ(offsetof(OrientedBox, inverse), 176u);
    const Sphere sphere;
    EXPECT_EQ(sphere.radius, 1.0f);
}

TEST(Plane, IntersectRay)
{
    const float far = std::numeric_limits<float>::max();
    struct Case
    {
        Plane plane;
        Ray ray;
        Vector3 hit;
    } cases[] = {
        {{0, 1, 0, 0}, {{0, 5, 0}, {0, -1, 0}}, {0, 0, 0}},
        {{0, 1, 0, 0}, {{0, 5, 0}, {0, 1, 0}}, {0, 0, 0}},  // behind the origin
        {{0, 1, 0, 0}, {{0, 5, 0}, {1, 0, 0}}, {far, far, far}},
        {{0, 1, 0, 0}, {{0, 5, 0}, {1, 5e-7f, 0}}, {far, far, far}},  // within epsilon of parallel
        {{0, 0, 2, -4}, {{1, 1, 0}, {0, 0, 3}}, {1, 1, 2}},           // unnormalized plane z = 2
    };
    for (const Case& c : cases)
    {
        const Vector3 hit = c.plane.IntersectRay(c.ray, 1e-6f);
        EXPECT_EQ(hit.x, c.hit.x);
        EXPECT_EQ(hit.y, c.hit.y);
        EXPECT_EQ(hit.z, c.hit.z);
        EXPECT_EQ(hit.w, 1.0f);
    }
}

namespace
{
// Axis-aligned cube |x|, |y|, |z| <= 10 as six outward planes, scaled by `scale`.
Frustum Cube(float scale)
{
    Frustum f;
    const Plane planes[6] = {{-1, 0, 0, -10}, {1, 0, 0, -10}, {0, -1, 0, -10},
                             {0, 1, 0, -10},  {0, 0, -1, -10}, {0, 0, 1, -10}};
    for (int n = 0; n < 6; ++n)
        f.planes[n] = Plane(planes[n].a * scale, planes[n].b * scale, planes[n].c * scale, planes[n].d * scale);
    return f;
}
}

TEST(Frustum, SphereCulling)
{
    struct Case
    {
        Vector3 center;
        bool visible;
    } cases[] = {
        {{11.5f, 0, 0}, false},  // 1.5 outside a face
        {{10.5f, 0, 0}, true},   // straddling
        {{11, 0, 0}, true},      // touching from outside
        {{0, 0, -12}, false},
        {{0, 0, 0}, true},
    };
    for (float scale : {1.0f, 4.0f, 0.25f})
    {
        const Frustum frustum = Cube(scale);
        for (const Case& c : cases)
            EXPECT_EQ(frustum.Intersects(Sphere(c.center, 1.0f)), c.visible)
                << "scale " << scale << " centre " << c.center.x << "," << c.center.z;
    }
}

TEST(OrientedBox, PlanesFaceOutwardInFixedOrder)
{
    const OrientedBox box(2, 4, 6);
    const Plane expected[6] = {{0, 1, 0, -2}, {0, -1, 0, -2}, {-1, 0, 0, -1},
                               {1, 0, 0, -1}, {0, 0, 1, -3},  {0, 0, -1, -3}};
    for (int n = 0; n < 6; ++n)
    {
        EXPECT_FLOAT_EQ(box.planes[n].a, expected[n].a) << n;
        EXPECT_FLOAT_EQ(box.planes[n].b, expected[n].b) << n;
        EXPECT_FLOAT_EQ(box.planes[n].c, expected[n].c) << n;
        EXPECT_FLOAT_EQ(box.planes[n].d, expected[n].d) << n;
    }
    EXPECT_VEC3_NEAR(box.size, 2, 4, 6, 0);
    EXPECT_EQ(box.size.w, 0.0f);
}

TEST(OrientedBox, Classify)
{
    OrientedBox box(2, 2, 2);
    struct Case
    {
        Vector3 point;
        int side;
    } identity[] = {{{1, 1, 1}, -1}, {{1.01f, 0, 0}, 1}, {{0, 0, 0}, -1}, {{0, 0, -1.5f}, 1}};
    for (const Case& c : identity)
        EXPECT_EQ(box.Classify(c.point), c.side) << c.point.x << "," << c.point.z;

    ASSERT_TRUE(box.SetTransform(Matrix4::Translation(10, 0, 0)));
    EXPECT_EQ(box.Classify({10, 0, 0}), -1);
    EXPECT_EQ(box.Classify({0, 0, 0}), 1);

    ASSERT_TRUE(box.SetTransform(Matrix4::RotationY(QUARTER_PI)));
    EXPECT_EQ(box.Classify({1.3f, 0, 0}), -1);  // inside along the rotated diagonal
    EXPECT_EQ(box.Classify({1, 0, 1}), 1);
}

TEST(OrientedBox, SingularTransformLeavesIdentityInverse)
{
    OrientedBox box(2, 2, 2);
    ASSERT_TRUE(box.SetTransform(Matrix4::Translation(5, 0, 0)));
    EXPECT_FALSE(box.SetTransform(Matrix4::Scale(1, 0, 1)));
    EXPECT_TRUE(Near(box.inverse, Matrix4(), 0));
    EXPECT_TRUE(Near(box.transform, Matrix4::Scale(1, 0, 1), 0));
}

TEST(Cone, Contains)
{
    const Cone cone{{0, 0, 0}, {0, 0, 10}, 0.0f, 5.0f};
    struct Case
    {
        Vector3 point;
        bool inside;
        float distance;
    } cases[] = {
        {{2, 0, 5}, true, 2.0f},
        {{0, 0, 0}, true, 0.0f},
        {{2.5f, 0, 5}, true, 2.5f},  // on the surface
        {{3, 0, 5}, false, 0},
        {{0, 0, -0.1f}, false, 0},
        {{0, 0, 10.1f}, false, 0},
    };
    for (const Case& c : cases)
    {
        float distance = -7.0f;
        EXPECT_EQ(cone.Contains(c.point, &distance), c.inside) << c.point.x << "," << c.point.z;
        EXPECT_FLOAT_EQ(distance, c.inside ? c.distance : -7.0f);
        EXPECT_EQ(cone.Contains(c.point, nullptr), c.inside);
    }
}
