/*
 * Checks a single rigid body without a world: bodies are made by hand, given velocities, forces or
 * contact events, and stepped directly. The integration tests compare velocity, position and the
 * motion value that decides about sleep with hand-worked results, and show which states stop a
 * body from moving. The next group covers the values derived from the pose and what a reset keeps
 * or clears. The last group records contact events and then rebuilds the flags from them, which is
 * the order the flags need, as they answer only for events recorded before the rebuild.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "physicstest.h"
#include "rigidbody.h"

namespace {

using KMAT::Quaternion;
using KMAT::Vector3;
using KPHY::RigidBody;
using physicstest::ExpectVec;

// 240 of these steps make one second, which the loop counts below rely on.
constexpr float STEP = 1.0f / 240.0f;

// Sets by hand what places a body in a world: its kind and index, which together give the global
// index, and a used slot.
std::unique_ptr<RigidBody> Body(int kind, int index) {
    auto body = std::make_unique<RigidBody>();
    body->m_kind = kind;
    body->m_index = index;
    body->m_slotState = RigidBody::SLOT_USED;
    return body;
}

// A new body has an inverse mass of 0 and counts as immovable, so tests that need movement start
// from here.
std::unique_ptr<RigidBody> Movable() {
    auto body = Body(RigidBody::KIND_DYNAMIC, 0);
    body->m_inverseMass = 1.0f;
    return body;
}

// An inverse mass of 0 stops the whole step. The velocity that was set stays as it is, but neither
// it nor the acceleration or the force changes the pose.
TEST(RigidBodyIntegrate, ImmovableBodyNeverMoves) {
    auto body = Body(RigidBody::KIND_DYNAMIC, 0);
    body->m_velocity = Vector3(1, 2, 3);
    body->m_acceleration = Vector3(0, 0, -200);
    body->AddForceAtPoint(Vector3(100, 0, 0), Vector3(0, 1, 0));
    for (int i = 0; i < 100; ++i) body->Integrate(STEP, false);
    ExpectVec(body->m_position, 0, 0, 0, 0.0f);
    ExpectVec(body->m_velocity, 1, 2, 3, 0.0f);
    EXPECT_EQ(body->m_orientation, Quaternion::Identity());
}

// A time scale of 0 freezes the sleep logic too. The motion value stays at 1.5 and does not decay,
// so a frozen body cannot fall asleep in the meantime.
TEST(RigidBodyIntegrate, TimeScaleZeroKeepsEverything) {
    auto body = Movable();
    body->m_timeScale = 0.0f;
    body->m_velocity = Vector3(5, 0, 0);
    body->m_angularVelocity = Vector3(0, 0, 1);
    body->m_acceleration = Vector3(0, 0, -200);
    body->m_motion = 1.5f;
    for (int i = 0; i < 50; ++i) body->Integrate(STEP, true);
    ExpectVec(body->m_position, 0, 0, 0, 0.0f);
    ExpectVec(body->m_velocity, 5, 0, 0, 0.0f);
    ExpectVec(body->m_angularVelocity, 0, 0, 1, 0.0f);
    EXPECT_FLOAT_EQ(body->m_motion, 1.5f);
    EXPECT_TRUE(body->m_awake);
}

TEST(RigidBodyIntegrate, SpeedCapHoldsAfterEveryStepAndZeroMeansNone) {
    // One second at (3000, 0, -2000) leads to a speed of about 3600 when nothing limits it. With a
    // cap of 500 the limit is reached after a fraction of the second and has to hold from then on.
    for (float cap : {0.0f, 500.0f}) {
        SCOPED_TRACE(cap);
        auto body = Movable();
        body->m_maxLinearSpeed = cap;
        body->m_acceleration = Vector3(3000, 0, -2000);
        float top = 0.0f;
        for (int i = 0; i < 240; ++i) {
            body->Integrate(STEP, true);
            top = std::max(top, body->m_velocity.Length());
            if (cap > 0.0f) {
                // The small factor leaves room for rounding when the velocity is scaled back to
                // the cap.
                ASSERT_LE(body->m_velocity.Length(), cap * 1.0001f);
            }
        }
        if (cap == 0.0f) {
            EXPECT_GT(top, 3000.0f);
        } else {
            EXPECT_NEAR(top, cap, 0.01f);
        }
    }
}

TEST(RigidBodyIntegrate, SemiImplicitStepWithPerAxisDamping) {
    auto body = Movable();
    body->m_canSleep = false;
    body->m_linearDamping = Vector3(0.5f, 1.0f, 1.0f);
    // Along x there is no force, so one second of damping by 0.5 turns 10 into 5, and the body
    // moves by 5 and not by 10.
    body->m_velocity = Vector3(10, 0, 0);
    // The force acts at the body's own position, so it has no lever arm and adds no torque.
    body->AddForceAtPoint(Vector3(0, 0, -4), body->m_position);
    // Set after the force was added: the accumulator holds the plain force, and the mass counts
    // only at the step. -4 x 0.5 gives the -2 expected for the acceleration.
    body->m_inverseMass = 0.5f;
    body->Integrate(1.0f, true);
    // v = (v + t a) x damping^t, and the position moves by the new velocity.
    ExpectVec(body->m_velocity, 5, 0, -2);
    ExpectVec(body->m_position, 5, 0, -2);
    ExpectVec(body->m_lastAcceleration, 0, 0, -2);
    ExpectVec(body->m_forceAccumulator, 0, 0, 0, 0.0f);
}

TEST(RigidBodyIntegrate, TorqueTurnsTheBodyAndAccumulatorsClearOnlyWhenAsked) {
    auto body = Movable();
    body->m_canSleep = false;
    body->m_angularDamping = 1.0f;
    // The torque is arm cross force: (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
    body->AddForceAtPoint(Vector3(0, 1, 0), Vector3(1, 0, 0));
    ExpectVec(body->m_torqueAccumulator, 0, 0, 1, 0.0f);
    // With false the torque stays for the next step, so one force can act over several sub-steps.
    // Half a second of torque 1 gives an angular velocity of 0.5.
    body->Integrate(0.5f, false);
    ExpectVec(body->m_angularVelocity, 0, 0, 0.5f);
    ExpectVec(body->m_torqueAccumulator, 0, 0, 1, 0.0f);
    // Turned about +Z: local +X now leans towards +Y.
    EXPECT_GT(body->m_transform(1, 0), 0.1f);
    EXPECT_NEAR(body->m_orientation.LengthSquared(), 1.0f, 1e-6f);
    body->Integrate(0.5f, true);
    ExpectVec(body->m_torqueAccumulator, 0, 0, 0, 0.0f);
}

TEST(RigidBodyIntegrate, RestingBodyFallsAsleepAfterOneSecond) {
    auto body = Movable();
    float sleptAt = -1.0f;
    // Runs for two seconds at most. A body that never sleeps leaves sleptAt at -1, which fails the
    // check after the loop.
    for (int i = 1; i <= 480 && sleptAt < 0.0f; ++i) {
        body->Integrate(STEP, true);
        if (i == 120) {
            // At rest the motion value halves each second: after half a second 0.6 x sqrt(0.5) =
            // 0.424, and after a full one 0.3, where the body falls asleep.
            EXPECT_NEAR(body->m_motion, 0.6f * std::sqrt(0.5f), 1e-4f);
        }
        if (!body->m_awake) sleptAt = i * STEP;
    }
    EXPECT_NEAR(sleptAt, 1.0f, 0.02f);

    // Ten seconds at rest. A body that may not sleep has its motion held at 0.6, so it would not
    // drop off at once if sleep were allowed again.
    auto restless = Movable();
    restless->m_canSleep = false;
    for (int i = 0; i < 2400; ++i) restless->Integrate(STEP, true);
    EXPECT_TRUE(restless->m_awake);
    EXPECT_FLOAT_EQ(restless->m_motion, 0.6f);
}

TEST(RigidBodyIntegrate, SleepZeroesVelocitiesAndMotionIsCapped) {
    // The cap keeps one fast moment from delaying sleep for long. From 3.0 the value needs between
    // three and four seconds at rest to fall to 0.3.
    auto fast = Movable();
    fast->m_velocity = Vector3(100, 0, 0);
    fast->Integrate(1.0f, true);
    EXPECT_FLOAT_EQ(fast->m_motion, 3.0f);

    auto slow = Movable();
    // Just above the limit: half a second brings 0.31 down to about 0.22, and velocities this
    // small add next to nothing.
    slow->m_motion = 0.31f;
    slow->m_velocity = Vector3(0.01f, 0, 0);
    slow->m_angularVelocity = Vector3(0, 0.01f, 0);
    slow->Integrate(0.5f, true);
    EXPECT_FALSE(slow->m_awake);
    ExpectVec(slow->m_velocity, 0, 0, 0, 0.0f);
    ExpectVec(slow->m_angularVelocity, 0, 0, 0, 0.0f);
    // Asleep or disabled bodies are not integrated; a force wakes them.
    slow->m_acceleration = Vector3(0, 0, -10);
    slow->Integrate(1.0f, true);
    // The 0.005 comes from the step that put the body to sleep, 0.01 x 0.5: the position moved
    // before the velocities were cleared. The acceleration set since then has had no effect.
    ExpectVec(slow->m_position, 0.005f, 0, 0);
    // Even a zero force wakes the body, and the motion goes back to 0.6 so that it does not fall
    // asleep again in the next step.
    slow->AddForceAtPoint(Vector3(), Vector3());
    EXPECT_TRUE(slow->m_awake);
    EXPECT_FLOAT_EQ(slow->m_motion, 0.6f);
    slow->m_enabled = false;
    slow->Integrate(1.0f, true);
    ExpectVec(slow->m_position, 0.005f, 0, 0);
}

TEST(RigidBody, TransformFollowsOrientationAndPosition) {
    auto body = Movable();
    body->m_position = Vector3(1, 2, 3);
    body->m_orientation = physicstest::AxisAngle(Vector3(0, 0, 1), 90.0f);
    body->UpdateTransform();
    const KMAT::Matrix4& m = body->m_transform;
    // A turn of 90 degrees about Z takes local x to world y and local y to world -x. Directions
    // ignore the position, and points include it.
    ExpectVec(m.TransformDirection(Vector3(1, 0, 0)), 0, 1, 0);
    ExpectVec(m.TransformDirection(Vector3(0, 1, 0)), -1, 0, 0);
    ExpectVec(m.TransformPoint(Vector3()), 1, 2, 3);
    EXPECT_EQ(m(3, 0), 0.0f);
    EXPECT_EQ(m(3, 3), 1.0f);

    // The same turn swaps the x and y entries of the diagonal, so (1, 2, 3) becomes (2, 1, 3) in
    // world axes while z stays.
    body->m_inverseInertiaLocal = KMAT::Matrix3(1, 0, 0, 0, 2, 0, 0, 0, 3);
    body->UpdateWorldInertia();
    EXPECT_NEAR(body->m_inverseInertiaWorld(0, 0), 2.0f, 1e-5f);
    EXPECT_NEAR(body->m_inverseInertiaWorld(1, 1), 1.0f, 1e-5f);
    EXPECT_NEAR(body->m_inverseInertiaWorld(2, 2), 3.0f, 1e-5f);
    EXPECT_NEAR(body->m_inverseInertiaWorld(0, 1), 0.0f, 1e-5f);
}

TEST(RigidBody, SetOrientationNormalizesWakesAndRefreshesOnlyFrozenBodies) {
    auto immovable = Body(RigidBody::KIND_LEVEL, 3);
    immovable->m_awake = false;
    // A zero quaternion has no length to divide by, so it becomes the identity.
    immovable->SetOrientation(Quaternion(0, 0, 0, 0));
    EXPECT_EQ(immovable->m_orientation, Quaternion::Identity());
    EXPECT_TRUE(immovable->m_awake);
    // (0, 0, 2, 2) normalizes to sqrt(0.5) in k and r, a turn of 90 degrees about Z, which puts 1
    // into entry (1, 0). A level body is not integrated, so its transform has to follow at once.
    immovable->SetOrientation(Quaternion(0, 0, 2, 2));
    EXPECT_NEAR(immovable->m_orientation.k, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(immovable->m_transform(1, 0), 1.0f, 1e-5f);

    // A simulated, enabled body refreshes at its next integration.
    auto movable = Movable();
    movable->SetOrientation(Quaternion(0, 0, 2, 2));
    EXPECT_EQ(movable->m_transform(1, 0), 0.0f);
    // Integrate skips a disabled body, so waiting for the next step would leave the transform
    // stale. The setter refreshes it here as it does for the level body.
    movable->m_enabled = false;
    movable->SetOrientation(Quaternion(0, 0, 2, 2));
    EXPECT_NEAR(movable->m_transform(1, 0), 1.0f, 1e-5f);
}

TEST(RigidBody, ResetKeepsPoseInertiaKindAndShapeName) {
    auto body = Movable();
    body->m_position = Vector3(1, 2, 3);
    // Stored normalized, so the check after the reset expects sqrt(0.5) and not 1.
    body->SetOrientation(Quaternion(0, 0, 1, 1));
    body->UpdateTransform();
    body->m_lastAcceleration = Vector3(0, 0, -9);
    body->m_inverseInertiaLocal = KMAT::Matrix3(2, 0, 0, 0, 2, 0, 0, 0, 2);
    body->m_shapeName = "rock";
    body->m_velocity = Vector3(4, 0, 0);
    body->m_angularVelocity = Vector3(0, 4, 0);
    body->m_acceleration = Vector3(0, 0, -200);
    body->m_friction = 0.5f;
    body->m_restitution = 0.5f;
    body->m_maxLinearSpeed = 10.0f;
    body->m_linearDamping = Vector3(0.5f, 0.5f, 0.5f);
    body->m_timeScale = 0.0f;
    body->m_awake = false;
    body->m_canSleep = false;
    body->m_enabled = false;
    body->m_outOfWorld = true;
    body->m_bodyShapes = {4, 5};
    body->AddForceAtPoint(Vector3(1, 0, 0), Vector3(0, 1, 0));
    auto other = Body(RigidBody::KIND_LEVEL, 7);
    // Leaves both an event and a flag behind, so the reset has to clear the map, the list count
    // and the flag.
    body->RecordContactEvent({other.get(), {}, {}, 0, 0, 1});
    body->RebuildContactFlags();
    // A copy taken before the reset. It is compared byte by byte afterwards, so even a transform
    // worked out anew with other rounding would fail.
    const KMAT::Matrix4 transform = body->m_transform;

    body->Reset();
    ExpectVec(body->m_position, 1, 2, 3, 0.0f);
    EXPECT_EQ(body->m_orientation, Quaternion(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
    EXPECT_EQ(std::memcmp(&body->m_transform, &transform, sizeof transform), 0);
    ExpectVec(body->m_lastAcceleration, 0, 0, -9, 0.0f);
    EXPECT_EQ(body->m_inverseInertiaLocal(1, 1), 2.0f);
    EXPECT_EQ(body->m_kind, RigidBody::KIND_DYNAMIC);
    EXPECT_EQ(body->m_shapeName, "rock");

    // The body no longer has a slot index after a reset, so whoever uses it again must set one.
    EXPECT_EQ(body->m_index, -1);
    EXPECT_EQ(body->m_inverseMass, 0.0f);
    ExpectVec(body->m_velocity, 0, 0, 0, 0.0f);
    ExpectVec(body->m_angularVelocity, 0, 0, 0, 0.0f);
    ExpectVec(body->m_acceleration, 0, 0, 0, 0.0f);
    ExpectVec(body->m_forceAccumulator, 0, 0, 0, 0.0f);
    ExpectVec(body->m_torqueAccumulator, 0, 0, 0, 0.0f);
    ExpectVec(body->m_linearDamping, 0.999f, 0.999f, 0.999f, 0.0f);
    EXPECT_EQ(body->m_friction + body->m_restitution + body->m_maxLinearSpeed, 0.0f);
    EXPECT_EQ(body->m_timeScale, 1.0f);
    EXPECT_TRUE(body->m_awake && body->m_canSleep && body->m_enabled);
    EXPECT_FALSE(body->m_outOfWorld);
    EXPECT_FLOAT_EQ(body->m_motion, 0.6f);
    EXPECT_TRUE(body->m_bodyShapes.empty());
    EXPECT_TRUE(body->m_contactEvents.empty());
    EXPECT_EQ(body->m_contactListCount, 0);
    EXPECT_FALSE(body->HasContactFlag(other->GetGlobalIndex()));
}

TEST(RigidBodyContacts, StaticAndSimulatedBodiesOfOneIndexKeepSeparateEvents) {
    auto self = Body(RigidBody::KIND_DYNAMIC, 0);
    auto staticFive = Body(RigidBody::KIND_LEVEL, 5);
    auto dynamicFive = Body(RigidBody::KIND_DYNAMIC, 5);
    // Static bodies follow the 64 simulated ones in the global numbering: 64 + 5 = 69. Without
    // this offset the two bodies with index 5 would share keys and flags.
    EXPECT_EQ(staticFive->GetGlobalIndex(), 69);
    EXPECT_EQ(dynamicFive->GetGlobalIndex(), 5);

    KPHY::ContactEvent event;
    event.m_otherBody = staticFive.get();
    event.m_penetration = 1.0f;
    self->RecordContactEvent(event);
    event.m_penetration = 2.0f;  // same body, same kind: the first stays
    self->RecordContactEvent(event);
    event.m_kind = KPHY::ContactEvent::CONTINUING_CONTACT;  // a continuing one is kept beside it
    self->RecordContactEvent(event);
    event.m_otherBody = dynamicFive.get();
    event.m_kind = KPHY::ContactEvent::NEW_CONTACT;
    self->RecordContactEvent(event);

    // Four events were recorded and three remain: new and continuing for body 69, and new for body
    // 5. The key joins the global index and the kind, and an existing key is not overwritten, so
    // the penetration stays 1.
    ASSERT_EQ(self->m_contactEvents.size(), 3u);
    EXPECT_EQ(self->m_contactEvents.at(RigidBody::ContactKey(69, 1)).m_penetration, 1.0f);
    EXPECT_EQ(self->m_contactEvents.count(RigidBody::ContactKey(69, 2)), 1u);
    EXPECT_EQ(self->m_contactEvents.at(RigidBody::ContactKey(5, 1)).m_otherBody, dynamicFive.get());
    EXPECT_EQ(RigidBody::ContactKey(5, 1), 22);

    self->RebuildContactFlags();
    // The list counts events and not bodies, so body 69 is in it twice.
    EXPECT_EQ(self->m_contactListCount, 3);
    EXPECT_TRUE(self->HasContactFlag(69));
    EXPECT_TRUE(self->HasContactFlag(5));
    EXPECT_FALSE(self->HasContactFlag(6));
    self->ClearContactFlags();
    EXPECT_FALSE(self->HasContactFlag(69) || self->HasContactFlag(5));
}

TEST(RigidBodyContacts, FlagsStayExactWhenTheContactListOverflows) {
    auto self = Body(RigidBody::KIND_DYNAMIC, 0);
    std::vector<std::unique_ptr<RigidBody>> others;
    // Ten more contacts than the list can hold, each with a different body.
    for (int i = 0; i < RigidBody::CONTACT_LIST_SIZE + 10; ++i) {
        others.push_back(Body(RigidBody::KIND_LEVEL, i));
        self->RecordContactEvent({others.back().get(), {}, {}, 0, 0, 2});
    }
    self->RebuildContactFlags();
    // Static body 137 has the global index 201. Its flag must be set whether or not its contact
    // found room in the list.
    EXPECT_TRUE(self->HasContactFlag(64 + 137));
    self->ClearContactFlags();
    // Clearing only the bodies in the list would leave the flags of those that did not fit, so the
    // whole range of global indices is checked.
    for (int i = 0; i < RigidBody::GLOBAL_BODY_COUNT; ++i) ASSERT_FALSE(self->HasContactFlag(i)) << i;
}

}  // namespace
