// Whole sub-steps and frames of the world: a sphere under gravity falls on a
// static hull read from a shape file and comes to rest on it.

#include <algorithm>
#include <cmath>

#include "physicstest.h"

namespace {

using KMAT::Vector3;
using KPHY::RigidBody;

constexpr float STEP = 1.0f / 240.0f;

// A wedge-topped hull: a box whose top face is tilted by moving two corners down.
KPHY::ShapeFile::Hull Ramp() {
    KPHY::ShapeFile::Hull hull = physicstest::BoxHull("ramp", {10, 10, 2}, {0, 0, -2});
    hull.m_points[7].z = -1.0f;  // +x +y top corner
    hull.m_points[5].z = -1.0f;  // +x -y top corner
    return hull;
}

class DropScenarioTest : public physicstest::WorldTest {
protected:
    static void SetUpTestSuite() {
        MakeWorld({{"ground.kshp", physicstest::ShapeBytes({physicstest::BoxHull("ground", {20, 20, 2}, {0, 0, -2})})},
                   {"ramp.kshp", physicstest::ShapeBytes({Ramp()})}});
    }

    static RigidBody* Drop(Vector3 from, float radius) {
        RigidBody* ball = physicstest::SphereBody(World(), RigidBody::KIND_DYNAMIC, radius, from);
        ball->ComputeInertiaFromShapes();
        ball->UpdateWorldInertia();
        ball->m_acceleration = Vector3(0, 0, -200);
        return ball;
    }
};

TEST_F(DropScenarioTest, SphereComesToRestOnAHullWithoutTunnelling) {
    RigidBody* ground = World().CreateBody("ground");
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->m_kind, RigidBody::KIND_LEVEL);
    physicstest::Place(*ground, {0, 0, 0});
    RigidBody* ball = Drop({1, 2, 30}, 1.0f);
    ball->m_restitution = 0.3f;

    float lowest = ball->m_position.z;
    bool touched = false;
    for (int i = 0; i < 480; ++i) {
        World().RefreshGrids();
        World().Step(STEP, true);
        lowest = std::min(lowest, ball->m_position.z);
        touched = touched || !ball->m_contactEvents.empty();
    }
    EXPECT_TRUE(touched);
    EXPECT_GT(lowest, 0.5f);  // never sank through the top face at z = 0
    EXPECT_NEAR(ball->m_position.z, 1.0f, 0.05f);
    EXPECT_NEAR(ball->m_position.x, 1.0f, 0.05f);
    EXPECT_NEAR(ball->m_position.y, 2.0f, 0.05f);
    EXPECT_LT(ball->m_velocity.Length(), 1.0f);
    // The ground was never moved.
    physicstest::ExpectVec(ground->m_position, 0, 0, 0);
}

// Frames of a game's length run their sub-steps the same way.
TEST_F(DropScenarioTest, FramesOfSubStepsSettleTheSphereToo) {
    RigidBody* ground = World().CreateBody("ground");
    physicstest::Place(*ground, {0, 0, 0});
    RigidBody* ball = Drop({-3, 0, 10}, 2.0f);

    float lowest = ball->m_position.z;
    for (int frame = 0; frame < 120; ++frame) {
        World().StepFrame(1.0f / 60.0f, 1.0f / 240.0f, 1.0f / 15.0f);
        lowest = std::min(lowest, ball->m_position.z);
    }
    EXPECT_GT(lowest, 1.5f);
    EXPECT_NEAR(ball->m_position.z, 2.0f, 0.05f);
    EXPECT_LT(ball->m_velocity.Length(), 1.0f);
}

// A tilted dynamic box lands on a static box corner first and turns flat:
// box-box contacts with angular corrections.
TEST_F(DropScenarioTest, TiltedBoxSettlesFlatOnABox) {
    RigidBody* floor = physicstest::BoxBody(World(), RigidBody::KIND_LEVEL, {20, 20, 1}, {0, 0, -1});
    RigidBody* crate = physicstest::BoxBody(World(), RigidBody::KIND_DYNAMIC, {1, 1, 1}, {0, 0, 6},
                                            physicstest::AxisAngle({1, 1, 0}, 25));
    crate->ComputeInertiaFromShapes();
    crate->UpdateWorldInertia();
    crate->m_acceleration = Vector3(0, 0, -200);
    crate->m_friction = 0.5f;
    floor->m_friction = 0.5f;

    float lowest = crate->m_position.z;
    for (int i = 0; i < 720; ++i) {
        World().RefreshGrids();
        World().Step(STEP, true);
        lowest = std::min(lowest, crate->m_position.z);
    }
    EXPECT_GT(lowest, 0.8f);
    EXPECT_NEAR(crate->m_position.z, 1.0f, 0.05f);
    // Its up axis points up again: the box lies on a face.
    const Vector3 up = crate->m_orientation.Rotate(Vector3(0, 0, 1));
    const float flat = std::max({std::fabs(up.x), std::fabs(up.y), std::fabs(up.z)});
    EXPECT_NEAR(flat, 1.0f, 0.01f);
    // With one contact per pair and step the box keeps rocking on an edge of its
    // lowest face: slowly, far below its landing speed of about 40, and without
    // leaving the spot it landed on.
    EXPECT_LT(crate->m_velocity.Length(), 2.0f);
    EXPECT_LT(std::fabs(crate->m_position.x) + std::fabs(crate->m_position.y), 3.0f);
    physicstest::ExpectVec(floor->m_position, 0, 0, -1);
}

// On a slope the contact normal is the tilted face's, so the ball is pushed
// down the slope instead of resting where it landed.
TEST_F(DropScenarioTest, SphereOnATiltedFaceMovesDownhill) {
    RigidBody* ramp = World().CreateBody("ramp");
    ASSERT_NE(ramp, nullptr);
    physicstest::Place(*ramp, {0, 0, 0});
    RigidBody* ball = Drop({0, 0, 5}, 1.0f);
    ball->m_canSleep = false;

    Vector3 normal;
    for (int i = 0; i < 120; ++i) {
        World().RefreshGrids();
        World().Step(STEP, true);
        for (const auto& [key, event] : ball->m_contactEvents) normal = event.m_contactNormal;
        ball->m_contactEvents.clear();
    }
    // Top face falls by 1 over 20 along x.
    const float slope = 1.0f / std::sqrt(1.0f + 400.0f);
    physicstest::ExpectVec(normal, slope, 0, 20.0f * slope, 2e-3f);
    EXPECT_GT(ball->m_position.x, 0.1f);
    EXPECT_GT(ball->m_position.z, -0.5f);
}

}  // namespace
