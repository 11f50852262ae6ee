// The worst-first position and velocity passes on hand-made contacts between a
// dynamic sphere and a static ground.

#include <cmath>

#include "contact.h"
#include "contactresolver.h"
#include "physicstest.h"

namespace {

using KMAT::Vector3;
using KPHY::Contact;
using KPHY::RigidBody;
using physicstest::ExpectVec;

constexpr float DT = 1.0f / 240.0f;

// Fills the resolver's contact list directly, without a collision test, so the expected numbers
// follow from the body and contact values set here.
class ContactResolverTest : public physicstest::WorldTest {
protected:
    static void SetUpTestSuite() { MakeWorld({}); }

    void SetUp() override {
        // The world outlives a single test, and contacts left in it would point at bodies of an
        // earlier one.
        World().m_contactResolver.m_contactCount = 0;
        World().m_contactResolver.m_touchedCount = 0;
    }

    // A unit-mass sphere of radius 1 resting at z = 1 minus `penetration`.
    static RigidBody* Ball(float penetration, Vector3 velocity, Vector3 xy = {}) {
        RigidBody* ball =
            physicstest::SphereBody(World(), RigidBody::KIND_DYNAMIC, 1.0f, {xy.x, xy.y, 1.0f - penetration});
        ball->ComputeInertiaFromShapes();
        ball->UpdateWorldInertia();
        ball->m_velocity = velocity;
        return ball;
    }

    static RigidBody* Ground(int kind = RigidBody::KIND_LEVEL) {
        return physicstest::BoxBody(World(), kind, {50, 50, 1}, {0, 0, -1});
    }

    // A contact of the ball's lowest point with the ground below it.
    static Contact& Touch(RigidBody* ball, RigidBody* ground, float penetration) {
        Contact* c = World().m_contactResolver.NewContact();
        c->m_bodies[0] = ball;
        c->m_bodies[1] = ground;
        c->m_contactPoint = ball->m_position - Vector3(0, 0, 1);
        // The normal points from the second body to the first, so a push along it lifts the ball
        // off the ground.
        c->m_contactNormal = Vector3(0, 0, 1);
        c->m_penetration = penetration;
        // Both coefficients are averaged at this moment, so a test has to set them on the bodies
        // before it calls Touch.
        c->m_friction = (ball->m_friction + ground->m_friction) * 0.5f;
        c->m_restitution = (ball->m_restitution + ground->m_restitution) * 0.5f;
        return *c;
    }
};

TEST_F(ContactResolverTest, RestitutionAboveTheClosingSpeedThresholdOnly) {
    struct Case {
        float m_speed;
        float m_leaving;
    };
    // Restitution averages to 0.5: closing at 10 leaves at 5 and 0.3 at 0.15, while 0.2 falls
    // under the threshold and is only stopped.
    const Case cases[] = {{10.0f, 5.0f}, {0.2f, 0.0f}, {0.3f, 0.15f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_speed);
        RigidBody* ball = Ball(0.0f, {0, 0, -c.m_speed});
        RigidBody* ground = Ground();
        ball->m_restitution = 0.5f;
        ground->m_restitution = 0.5f;
        Touch(ball, ground, 0.0f);
        World().ResolveContacts(DT);
        ExpectVec(ball->m_velocity, 0, 0, c.m_leaving);
        ExpectVec(ball->m_angularVelocity, 0, 0, 0);
        ExpectVec(ground->m_velocity, 0, 0, 0);
        // Emptied before the bodies go, so that the next round has only its own contact and no
        // pointers to destroyed bodies.
        World().m_contactResolver.m_contactCount = 0;
        World().DestroyBody(ball, true);
        World().DestroyBody(ground, true);
    }
}

TEST_F(ContactResolverTest, ShallowPenetrationIsNotMovedButApproachIsStopped) {
    RigidBody* ball = Ball(0.005f, {0, 0, -1});
    Touch(ball, Ground(), 0.005f);
    World().ResolveContacts(DT);
    // A depth of 0.005 is within the position pass's tolerance, so z stays 0.995; the velocity
    // pass still cancels the approach.
    EXPECT_EQ(World().m_contactResolver.m_positionIterationsUsed, 0u);
    EXPECT_FLOAT_EQ(ball->m_position.z, 0.995f);
    EXPECT_NEAR(ball->m_velocity.z, 0.0f, 1e-5f);
}

TEST_F(ContactResolverTest, DeepPenetrationIsPushedOutAlongTheNormal) {
    RigidBody* ball = Ball(0.5f, {});
    RigidBody* ground = Ground();
    Contact& contact = Touch(ball, ground, 0.5f);
    World().ResolveContacts(DT);
    ExpectVec(ball->m_position, 0, 0, 1.0f);
    ExpectVec(ground->m_position, 0, 0, -1.0f);
    // The remaining depth is written back into the contact. The level body does not move, so the
    // ball takes the whole 0.5 in one step, from z = 0.5 to 1.
    EXPECT_NEAR(contact.m_penetration, 0.0f, 1e-5f);
    EXPECT_EQ(World().m_contactResolver.m_positionIterationsUsed, 1u);
}

TEST_F(ContactResolverTest, BudgetsAreSixteenIterationsPerContact) {
    RigidBody* ground = Ground();
    for (int i = 0; i < 3; ++i) Touch(Ball(0.0f, {}, {float(5 * i), 0, 0}), ground, 0.0f);
    World().ResolveContacts(DT);
    EXPECT_EQ(World().m_contactResolver.m_positionIterations, 48u);
    EXPECT_EQ(World().m_contactResolver.m_velocityIterations, 48u);
}

// Response masks leave a dynamic body against a kind-4 body alone, though the
// contact is still recorded.
TEST_F(ContactResolverTest, KindFourContactIsNeverResolved) {
    RigidBody* ball = Ball(0.5f, {0, 0, -3});
    RigidBody* post = Ground(RigidBody::KIND_PROCEDURAL);
    Touch(ball, post, 0.5f);
    World().ResolveContacts(DT);
    // An inactive contact leaves depth and velocity as they were, yet both bodies get an event,
    // with the closing speed as a positive 3.
    EXPECT_FALSE(World().m_contactResolver.m_active[0]);
    ExpectVec(ball->m_position, 0, 0, 0.5f);
    ExpectVec(ball->m_velocity, 0, 0, -3);
    ASSERT_EQ(ball->m_contactEvents.size(), 1u);
    EXPECT_NEAR(ball->m_contactEvents.begin()->second.m_closingSpeed, 3.0f, 1e-5f);
    EXPECT_EQ(post->m_contactEvents.size(), 1u);
}

TEST_F(ContactResolverTest, SleepingBodyHitByAnAwakeOneIsWoken) {
    RigidBody* sleeper = Ball(0.0f, {});
    sleeper->m_awake = false;
    sleeper->m_motion = 0.1f;
    RigidBody* hitter = physicstest::SphereBody(World(), RigidBody::KIND_DYNAMIC, 1.0f, {0, 0, 2.8f});
    hitter->ComputeInertiaFromShapes();
    hitter->UpdateWorldInertia();
    hitter->m_velocity = Vector3(0, 0, -2);

    Contact* c = World().m_contactResolver.NewContact();
    c->m_bodies[0] = hitter;
    c->m_bodies[1] = sleeper;
    c->m_contactPoint = Vector3(0, 0, 1.9f);
    c->m_contactNormal = Vector3(0, 0, 1);
    c->m_penetration = 0.2f;
    World().ResolveContacts(DT);

    EXPECT_TRUE(sleeper->m_awake);
    EXPECT_FLOAT_EQ(sleeper->m_motion, RigidBody::WAKE_MOTION);
    // Equal masses share the push and the impulse.
    EXPECT_NEAR(hitter->m_position.z, 2.9f, 1e-4f);
    // Each takes half of the 0.2: 2.8 becomes 2.9 and 1 becomes 0.9. An impulse of 1 cancels the
    // closing speed of 2 and leaves both at -1.
    EXPECT_NEAR(sleeper->m_position.z, 0.9f, 1e-4f);
    EXPECT_NEAR(hitter->m_velocity.z, -1.0f, 1e-4f);
    EXPECT_NEAR(sleeper->m_velocity.z, -1.0f, 1e-4f);
}

TEST_F(ContactResolverTest, FrictionlessImpulseActsAlongTheNormalOnly) {
    RigidBody* ball = Ball(0.0f, {3, -2, -4});
    Touch(ball, Ground(), 0.0f);
    World().ResolveContacts(DT);
    ExpectVec(ball->m_velocity, 3, -2, 0);
    ExpectVec(ball->m_angularVelocity, 0, 0, 0);
}

// A ball of unit mass and inverse inertia 2 hits the ground at 4 while sliding:
// fast sliding exceeds the friction cone and slides on with mu times the normal
// impulse taken off; slow sliding is stopped at the contact point (the ball rolls).
TEST_F(ContactResolverTest, FrictionSlidesOutsideTheConeAndSticksInsideIt) {
    struct Case {
        float m_slide;
        float m_mu;
        float m_leavingX;   // centre velocity
        float m_spinY;      // angular velocity
    };
    // One unit of tangential impulse changes the slide at the contact point by 1 + 2 = 3, inverse
    // mass plus inverse inertia at radius 1. Stopping a slide of 3 needs an impulse of 1, above
    // the cone's 0.05 x 4 = 0.2, so 0.2 is applied and gives a spin of 0.2 x 2 = 0.4. Stopping 0.5
    // needs about 0.167, below 0.5 x 4 = 2, so it sticks, with x velocity and spin both 1/3.
    const Case cases[] = {
        {3.0f, 0.05f, 3.0f - 0.2f, 0.4f},              // tangential impulse 0.05 x 4
        {0.5f, 0.5f, 0.5f - 0.5f / 3.0f, 1.0f / 3.0f},  // sticks: 1/3 of the slide goes into spin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_slide);
        RigidBody* ball = Ball(0.0f, {c.m_slide, 0, -4});
        RigidBody* ground = Ground();
        ball->m_friction = c.m_mu;
        ground->m_friction = c.m_mu;
        Touch(ball, ground, 0.0f);
        World().ResolveContacts(DT);
        ExpectVec(ball->m_velocity, c.m_leavingX, 0, 0, 1e-3f);
        ExpectVec(ball->m_angularVelocity, 0, c.m_spinY, 0, 1e-3f);
        World().m_contactResolver.m_contactCount = 0;
        World().DestroyBody(ball, true);
        World().DestroyBody(ground, true);
    }
}

TEST_F(ContactResolverTest, WorstContactIsCorrectedFirstAndSharedBodiesUpdated) {
    // One ball on two contacts: correcting the deeper one lifts it out of both.
    RigidBody* ball = Ball(0.3f, {});
    RigidBody* ground = Ground();
    // The shallow contact is added first, so working in list order would take two steps: 0.1, then
    // the remaining 0.2.
    Contact& shallow = Touch(ball, ground, 0.1f);
    Contact& deep = Touch(ball, ground, 0.3f);
    World().ResolveContacts(DT);
    EXPECT_EQ(World().m_contactResolver.m_positionIterationsUsed, 1u);
    EXPECT_NEAR(ball->m_position.z, 1.0f, 1e-5f);
    EXPECT_NEAR(deep.m_penetration, 0.0f, 1e-5f);
    // The lift of 0.3 also comes off the ball's other contact: 0.1 - 0.3 = -0.2, where negative
    // means apart and needs no step.
    EXPECT_NEAR(shallow.m_penetration, -0.2f, 1e-5f);
}

}  // namespace
