// Ship movement and its hover points on the race fixture's track, with the
// real physics world stepping itself.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "mathconstants.h"
#include "matrix4.h"
#include "racetest/shiptest.h"
#include "scene/inode.h"
#include "testroad/scriptedinput.h"
#include "testsupport/capture.h"

#include "components/follow.h"
#include "components/model.h"
#include "engine/collisioninfo.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"
#include "systems/physics.h"

namespace {

using KMAT::Quaternion;
using KMAT::Vector3;
using racetest::TrackLayout;

// The hand-driven calls use the same sixtieth of a second by which the comments below convert
// steps to time.
constexpr float kDt = 1.0f / 60.0f;

// Compares component by component, so a failure names the axis that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A quaternion holds the half angle, hence 360 and not 180 in the conversion: 60 degrees give a
// half of 0.5236 and a w of 0.866. The axis is a copy and may have any length except zero.
Quaternion AboutAxis(Vector3 axis, float degrees) {
    axis.Normalize();
    const float half = degrees * KMAT::PI / 360.0f;
    return Quaternion(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
}

class ShipMovementTest : public racetest::ShipTest {
protected:
    KENG::Input& Input() { return *Engine().GetSystem<KENG::Input>().Get(); }
    KENG::Agent& AgentOf(int n = 0) { return ShipOf(n); }
    // Follow sits on the camera entity, not on the ship. The lookup isn't checked, so the camera
    // for that number must already exist.
    VRN::Follow& FollowOf(int n = 0) {
        return *Engine().FindEntity("Camera" + std::to_string(n))->GetComponent<VRN::Follow>().Get();
    }
    KENG::Body* LevelBody(const std::string& name) { return Engine().FindEntity(name)->GetBody().Get(); }
};

TEST_F(ShipMovementTest, TheShipSettlesAtHoverHeightOnItsSprings) {
    SpawnShips();
    Go();
    // Five seconds, long enough for the springs to come to rest.
    Steps(300);
    const VRN::ShipMovement& movement = Movement();
    // Weight 10 x 200 on four springs of 200 per unit below their rest length
    // of 5: each is 2.5 long, and the mounts sit 3 below the centre.
    EXPECT_NEAR(Rigid().m_position.z, 5.5f, 0.05f);
    EXPECT_LT(Rigid().m_velocity.Length(), 0.1f);
    EXPECT_TRUE(movement.m_isGrounded);
    EXPECT_EQ(movement.m_timeSinceGrounded, 0.0f);
    for (const VRN::HoverPoint& point : movement.m_hoverPoints) {
        EXPECT_TRUE(point.m_hasContact);
        EXPECT_NEAR(point.m_springLength, 2.5f, 0.05f);
        EXPECT_NEAR(point.m_springForce, 500.0f, 10.0f);
    }
    ExpectNear(movement.m_groundNormal, Vector3(0, 0, 1));
    // The body's acceleration holds gravity alone. The spring forces balance it but are not part
    // of this value, so it isn't zero at rest.
    ExpectNear(Rigid().m_acceleration, Vector3(0, 0, -200));
}

TEST_F(ShipMovementTest, SpringForceWithDampingAndItsLimit) {
    SpawnShips();
    VRN::ShipMovement& movement = Movement();
    struct Case {
        const char* name;
        float height;  // of the centre over the slab
        float rise;    // vertical speed
        bool disabled;
        bool contact;
        float length;
        float force;
    };
    // The length is the height less the 3 units to the mounts, and the force is 200 * (5 - length)
    // less 10 times the rise. At 3.5 and falling at 50 that makes 900 + 500 = 1400, cut to 1000.
    // At 7.9 and rising at 30 it makes 20 - 300 = -280, so damping can turn the spring into a
    // pull.
    const Case cases[] = {
        {"half way at rest", 5.5f, 0.0f, false, true, 2.5f, 500.0f},
        {"compressed while falling: the limit", 3.5f, -50.0f, false, true, 0.5f, 1000.0f},
        {"near full length while rising: pulled down", 7.9f, 30.0f, false, true, 4.9f, 20.0f - 300.0f},
        {"out of reach", 9.0f, 0.0f, false, false, 5.0f, 0.0f},
        {"disabled: computed, not applied", 5.5f, 0.0f, true, true, 2.5f, 500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(Vector3(0, 300, c.height));
        Rigid().m_velocity = Vector3(0, 0, c.rise);
        ShipOf().m_isDisabled = c.disabled;
        movement.UpdateHoverPoints(kDt);
        for (const VRN::HoverPoint& point : movement.m_hoverPoints) {
            EXPECT_EQ(point.m_hasContact, c.contact);
            EXPECT_NEAR(point.m_springLength, c.length, 1e-3f);
            EXPECT_NEAR(point.m_springForce, c.force, 0.1f);
            // A miss must leave no body behind from the case before, as later steps work relative
            // to it.
            EXPECT_EQ(point.m_hitBody.Get() != nullptr, c.contact);
        }
        // A disabled ship still knows its springs and its ground, but gets no lift from them.
        const float applied = c.disabled ? 0.0f : 4.0f * c.force;
        EXPECT_NEAR(Rigid().m_forceAccumulator.z, applied, 0.5f);
        // Equal forces on four evenly placed mounts cancel out as torque; a sign error in one
        // mount would show here.
        EXPECT_NEAR(Rigid().m_torqueAccumulator.Length(), 0.0f, 0.5f);
        EXPECT_EQ(movement.m_isGrounded, c.contact);
    }
}

TEST_F(ShipMovementTest, GroundNormalSlopesAndTheAirTimer) {
    SpawnShips();
    VRN::ShipMovement& movement = Movement();
    const float ramp = 30.0f * KMAT::PI / 180.0f;
    // The ramp rises along +Y, so its normal leans back: (0, -0.5, 0.866).
    const Vector3 rampNormal(0, -std::sin(ramp), std::cos(ramp));

    // Front points over the 30 degree ramp, rear points over the flat slab:
    // the mean of the four normals, normalized, and gravity along it.
    Place(Vector3(100, TrackLayout::kRampStart + 3.0f, 3.0f + 6.0f * std::tan(ramp) + 1.0f));
    // Not zero, so that landing visibly resets the timer.
    movement.m_timeSinceGrounded = 0.3f;
    movement.UpdateHoverPoints(kDt);
    ExpectNear(movement.m_hoverPoints[0].m_hitNormal, rampNormal);
    ExpectNear(movement.m_hoverPoints[1].m_hitNormal, rampNormal);
    ExpectNear(movement.m_hoverPoints[2].m_hitNormal, Vector3(0, 0, 1));
    // Two normals at 30 degrees and two upright ones give a mean that leans 15 degrees. Gravity
    // keeps its strength of 200 but pulls along this mean, which holds the ship to the slope.
    Vector3 mean = rampNormal * 2.0f + Vector3(0, 0, 2);
    mean.Normalize();
    EXPECT_TRUE(movement.m_isGrounded);
    ExpectNear(movement.m_groundNormal, mean);
    ExpectNear(Rigid().m_acceleration, mean * -200.0f, 1e-2f);
    EXPECT_EQ(movement.m_timeSinceGrounded, 0.0f);

    // All four over the 50 degree bank, the ship turned to it: no ground,
    // gravity straight down and the air timer runs.
    const float bank = 50.0f * KMAT::PI / 180.0f;
    const Vector3 bankNormal(std::sin(bank), 0, std::cos(bank));
    // Starts at a point on the bank's surface and goes 5.5 out along its normal, the usual hover
    // height, with the ship turned so that its own up axis is that normal. The points therefore
    // reach the surface as they do on flat ground.
    Place(Vector3(-200, 1000, 50.0f * std::tan(bank)) + bankNormal * 5.5f, AboutAxis(Vector3(0, 1, 0), 50.0f));
    movement.UpdateHoverPoints(kDt);
    for (const VRN::HoverPoint& point : movement.m_hoverPoints) {
        EXPECT_TRUE(point.m_hasContact);
        ExpectNear(point.m_hitNormal, bankNormal);
    }
    // Contact and ground are different things: four points touch, but the slope is too steep to
    // count, so the ship can't hang on it.
    EXPECT_FALSE(movement.m_isGrounded);
    ExpectNear(Rigid().m_acceleration, Vector3(0, 0, -200));
    EXPECT_FLOAT_EQ(movement.m_timeSinceGrounded, kDt);
}

TEST_F(ShipMovementTest, PointVelocityIsRelativeToAMovingBodyBelow) {
    SpawnShips();
    VRN::ShipMovement& movement = Movement();
    // A sphere of radius 20 centred at -10 has its top at z = 10, so the mounts of a ship at 15
    // are about 2.5 above its surface.
    KUTL::KelvoPointer<KENG::Entity> carrier = MakeEntity("Carrier", Vector3(0, 2000, -10));
    KUTL::KelvoPointer<KENG::Body> carrierBody = AddDynamicSphere(carrier, 20.0f);
    ASSERT_NE(carrierBody.Get(), nullptr);
    KPHY::RigidBody& under = *carrierBody->GetRigidBody();
    under.m_velocity = Vector3(0, 50, 0);
    under.m_angularVelocity = Vector3(0, 0, 0.5f);
    // The test steps no world of its own before casting rays, so the grids are brought up to date
    // by hand for the new body.
    World().RefreshGrids();
    // The hover rays' layer sees level geometry only; let it see simulated
    // bodies too, as another ship under this one would be.
    World().m_layerMasks[KPHY::PhysicsWorld::RAY_MASKS + 1] |= 1 << KPHY::RigidBody::KIND_DYNAMIC;

    Place(Vector3(0, 2000, 15.0f));
    // The same velocity as the carrier, so the straight motion cancels and only the carrier's spin
    // is left. For a hit 3 to the right and 3 ahead of its centre the spin moves the surface by
    // (-1.5, 1.5, 0), and the point moves against it by (1.5, -1.5, 0).
    Rigid().m_velocity = Vector3(0, 50, 0);
    movement.UpdateHoverPoints(kDt);
    for (const VRN::HoverPoint& point : movement.m_hoverPoints) {
        ASSERT_TRUE(point.m_hasContact);
        EXPECT_EQ(point.m_hitBody.Get(), carrierBody.Get());
        const Vector3 spin = under.m_angularVelocity.Cross(point.m_hitPoint - under.m_position);
        ExpectNear(point.m_pointVelocity, -spin);
    }
    // Over the static slab the point moves with the ship.
    Place(Vector3(0, 300, 5.5f));
    Rigid().m_velocity = Vector3(0, 50, 0);
    movement.UpdateHoverPoints(kDt);
    ExpectNear(movement.m_hoverPoints[0].m_pointVelocity, Vector3(0, 50, 0));
}

TEST_F(ShipMovementTest, ShortHopsNeverCountAsAirborne) {
    SpawnShips();
    Go();
    // 'W' and Space held from the first frame: full thrust with boost.
    ASSERT_TRUE(m_engine->LoadScript("1 key down 0x57\n1 key down 0x20\n"));
    Steps(60);
    VRN::ShipMovement& movement = Movement();
    ASSERT_TRUE(movement.m_isBoosting);
    // Paused physics casts no rays: the ship has no ground.
    KENG::Physics& physics = *Engine().GetSystem<KENG::Physics>().Get();
    // Pausing stands in for a hop: it takes the ground away at a known frame without the ship
    // having to leave the track.
    physics.m_paused = true;
    Steps(24);  // 0.4 s
    EXPECT_FALSE(movement.m_isGrounded);
    EXPECT_TRUE(movement.m_isBoosting);
    // Still the damping of the ground, because the 0.5 s limit applies to the damping as well as
    // to the boost.
    EXPECT_EQ(Rigid().m_linearDamping, Vector3(0.8f, 0.8f, 0.8f));
    physics.m_paused = false;
    Steps(2);
    EXPECT_TRUE(movement.m_isGrounded);
    EXPECT_TRUE(movement.m_isBoosting);

    // The landing reset the air timer, so this counts from zero: 31 steps are 0.517 s. The 0.4 s
    // of the first pause don't add to it.
    physics.m_paused = true;
    Steps(31);  // past 0.5 s
    EXPECT_FALSE(movement.m_isBoosting);
    EXPECT_EQ(Rigid().m_linearDamping, Vector3(0.999f, 0.999f, 0.999f));
}

TEST_F(ShipMovementTest, BoostStartsAndStopsOnItsConditions) {
    SpawnShips();
    VRN::ShipMovement& movement = Movement();
    KENG::Agent& agent = AgentOf();
    KENG::Controller& controller = PlayerOf();
    struct Case {
        const char* name;
        bool boosting;  // before
        bool grounded;
        float airTime;
        bool fly;
        bool boost;
        float thrust;
        float brake;
        bool expected;
    };
    // Starting is stricter than going on: a start needs full thrust and ground, while a running
    // boost stands 0.8 thrust and up to 0.5 s of air. Both limits are inclusive, which is why 0.79
    // and 0.51 are the failing rows. A brake of two millionths is already enough to prevent or end
    // a boost.
    const Case cases[] = {
        {"start on the ground", false, true, 0.0f, false, true, 1.0f, 0.0f, true},
        {"no start in the air", false, false, 0.0f, false, true, 1.0f, 0.0f, false},
        {"start in the air in fly mode", false, false, 0.0f, true, true, 1.0f, 0.0f, true},
        {"no start at 80 % thrust", false, true, 0.0f, false, true, 0.8f, 0.0f, false},
        {"no start with the brake touched", false, true, 0.0f, false, true, 1.0f, 2e-6f, false},
        {"no start without the button", false, true, 0.0f, false, false, 1.0f, 0.0f, false},
        {"goes on at 80 % thrust", true, true, 0.0f, false, true, 0.8f, 0.0f, true},
        {"stops below 80 % thrust", true, true, 0.0f, false, true, 0.79f, 0.0f, false},
        {"stops with the brake", true, true, 0.0f, false, true, 1.0f, 2e-6f, false},
        {"stops without the button", true, true, 0.0f, false, false, 1.0f, 0.0f, false},
        {"goes on after 0.5 s of air", true, false, 0.5f, false, true, 1.0f, 0.0f, true},
        {"stops once airborne", true, false, 0.51f, false, true, 1.0f, 0.0f, false},
        {"goes on airborne in fly mode", true, false, 2.0f, true, true, 1.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movement.m_isBoosting = c.boosting;
        // A value that a new boost would not have tells the two apart afterwards: 7000 goes on to
        // 6950, while a fresh start begins at 20000 and ends the step at 19950.
        movement.m_boostRumble = c.boosting ? 7000 : 0;
        movement.m_isGrounded = c.grounded;
        movement.m_timeSinceGrounded = c.airTime;
        controller.m_debugMode = controller.m_debugFlight = c.fly;
        agent.m_boost = c.boost;
        agent.m_thrust = c.thrust;
        agent.m_brake = c.brake;
        Rigid().m_maxLinearSpeed = c.boosting ? 600.0f : 500.0f;
        // A leftover speed, so that the zero expected without a boost must have been written by
        // the call.
        Input().m_rightMotorSpeed[0] = 123;
        movement.UpdateBoost(kDt);
        EXPECT_EQ(movement.m_isBoosting, c.expected);
        if (c.expected) {
            // A new boost raises the cap and starts the rumble, less one decay step.
            EXPECT_EQ(Rigid().m_maxLinearSpeed, 600.0f);
            EXPECT_EQ(movement.m_boostRumble, c.boosting ? 6950 : 19950);
            EXPECT_EQ(Input().m_rightMotorSpeed[0], movement.m_boostRumble);
        } else {
            EXPECT_EQ(movement.m_boostRumble, 0);
            EXPECT_EQ(Input().m_rightMotorSpeed[0], 0);
            // The zero is sent with an unlimited duration, so the motor's stop doesn't expire.
            EXPECT_EQ(Input().m_rightMotorDuration[0], FLT_MAX);
            // Off the boost the raised cap falls back by the fraction dt.
            EXPECT_FLOAT_EQ(Rigid().m_maxLinearSpeed, c.boosting ? 600.0f - 100.0f * kDt : 500.0f);
        }
    }
}

TEST_F(ShipMovementTest, BoostToTheRaisedCapAndBackWhenTheThrustDrops) {
    SpawnShips();
    Go();
    // Only Space is released at frame 400. 'W' stays down, so it is the missing boost button that
    // ends the boost.
    ASSERT_TRUE(m_engine->LoadScript("1 key down 0x57\n1 key down 0x20\n400 key up 0x20\n"));
    Steps(390);
    EXPECT_TRUE(Movement().m_isBoosting);
    EXPECT_GT(Rigid().m_velocity.Length(), 550.0f);
    EXPECT_EQ(Rigid().m_maxLinearSpeed, 600.0f);
    // About 110 of these steps run after the release. Losing a sixtieth of the excess each time
    // leaves roughly 16 of the 100, well below the 50 that is checked.
    Steps(120);
    EXPECT_FALSE(Movement().m_isBoosting);
    EXPECT_LT(Rigid().m_maxLinearSpeed, 600.0f - 50.0f);
    EXPECT_LT(Rigid().m_velocity.Length(), Rigid().m_maxLinearSpeed + 1.0f);
}

TEST_F(ShipMovementTest, SteeringBrakeDriveAndGrip) {
    SpawnShips();
    VRN::ShipMovement& movement = Movement();
    KENG::Agent& agent = AgentOf();
    KPHY::RigidBody& rigid = Rigid();
    // Brings the ship to hover height with the given velocity and lets the hover points find the
    // ground, which steering, brake and drive all rely on. The springs' own force and torque are
    // cleared afterwards, so what a test then reads comes from the step under test alone. Call it
    // again before each measurement, as forces add up.
    auto ground = [&](const Vector3& velocity) {
        Place(Vector3(0, 300, 5.5f));
        rigid.m_velocity = velocity;
        movement.UpdateHoverPoints(kDt);
        rigid.m_forceAccumulator = Vector3();
        rigid.m_torqueAccumulator = Vector3();
        ASSERT_TRUE(movement.m_isGrounded);
    };

    // Yaw about the ground normal; reversing turns the other way.
    struct Steer {
        const char* name;
        float thrust;
        float vy;
        float yaw;
    };
    // The turn flips only when thrust and travel both point backwards. In the last row the ship is
    // still rolling forward, so the steering must not reverse as soon as the throttle does.
    const Steer steers[] = {{"forward", 1.0f, 100.0f, 8.0f * kDt},
                            {"reversing backwards", -1.0f, -100.0f, -8.0f * kDt},
                            {"reverse thrust while still going forward", -1.0f, 100.0f, 8.0f * kDt}};
    for (const Steer& c : steers) {
        SCOPED_TRACE(c.name);
        ground(Vector3(0, c.vy, 0));
        agent.m_steer = 1.0f;
        agent.m_thrust = c.thrust;
        movement.UpdateSteering(kDt);
        ExpectNear(rigid.m_angularVelocity, Vector3(0, 0, c.yaw), 1e-5f);
    }
    agent.m_steer = 0.0f;

    // The brake pushes back along the axis, weighted by how well the travel follows it.
    ground(Vector3(30, 40, 0));
    agent.m_brake = 0.5f;
    movement.UpdateBrake();
    EXPECT_TRUE(movement.m_isDrifting);
    ExpectNear(rigid.m_forceAccumulator, Vector3(0, -1000.0f * 0.5f * 0.8f, 0), 1e-2f);
    // Travelling straight back the share is -1, so the same brake pushes forward with 500: it
    // always works against the motion.
    ground(Vector3(0, -40, 0));
    movement.UpdateBrake();
    ExpectNear(rigid.m_forceAccumulator, Vector3(0, 500.0f, 0), 1e-2f);
    agent.m_brake = 0.0f;
    movement.UpdateBrake();
    EXPECT_FALSE(movement.m_isDrifting);

    // Drive falls off with the square of the speed fraction; four points drive.
    ground(Vector3(0, 250, 0));
    agent.m_thrust = 1.0f;
    movement.UpdateDriveAndGrip(kDt);
    for (const VRN::HoverPoint& point : movement.m_hoverPoints) EXPECT_NEAR(point.m_driveForce, 375.0f, 1e-2f);
    ExpectNear(rigid.m_forceAccumulator, Vector3(0, 4.0f * 375.0f, 0), 0.05f);
    // At the same speed a boost drives with 4000 in all. The ship is put back first so that the
    // 1500 from before is not counted in.
    movement.m_isBoosting = true;
    ground(Vector3(0, 250, 0));
    movement.UpdateDriveAndGrip(kDt);
    ExpectNear(rigid.m_forceAccumulator, Vector3(0, 4000.0f, 0), 0.05f);
    movement.m_isBoosting = false;

    // Sideways motion is gripped against; drifting grips less at the rear.
    agent.m_thrust = 0.0f;
    ground(Vector3(10, 0, 0));
    movement.UpdateDriveAndGrip(kDt);
    // Serves as the yardstick for the drift, which is checked as a share of it and not as a number
    // of its own.
    const float full = rigid.m_forceAccumulator.x;
    EXPECT_LT(full, 0.0f);
    EXPECT_NEAR(rigid.m_forceAccumulator.y, 0.0f, 1e-3f);
    movement.m_isDrifting = true;
    ground(Vector3(10, 0, 0));
    movement.UpdateDriveAndGrip(kDt);
    // Each point carries a quarter of the grip. While drifting the front points keep 0.5 and the
    // rear ones 0.3, a mean of 0.4.
    EXPECT_NEAR(rigid.m_forceAccumulator.x, full * (0.5f + 0.5f + 0.3f + 0.3f) / 4.0f, std::fabs(full) * 1e-4f);
    // Halted physics takes no grip.
    movement.m_isDrifting = false;
    ground(Vector3(10, 0, 0));
    Engine().GetSystem<KENG::Physics>()->m_paused = true;
    movement.UpdateDriveAndGrip(kDt);
    EXPECT_EQ(rigid.m_forceAccumulator, Vector3());
}

TEST_F(ShipMovementTest, JumpLaunchesAndSpinsUnlessDisabled) {
    SpawnShips();
    VRN::ShipMovement& movement = Movement();
    for (bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "disabled" : "driven");
        ShipOf().m_isDisabled = disabled;
        movement.m_isBoosting = true;
        movement.m_spinTimer = 0.0f;
        movement.m_isJumping = false;
        // A sideways velocity that must be gone afterwards: the jump replaces the velocity instead
        // of adding to it.
        Rigid().m_velocity = Vector3(100, 0, 0);
        movement.Jump(Vector3(0, 1, 0), 1.5f);
        EXPECT_TRUE(movement.m_isJumping);
        EXPECT_FALSE(movement.m_isBoosting);
        EXPECT_EQ(Rigid().m_maxLinearSpeed, 600.0f);
        // The launch speed is 600 * 1.5 = 900 at 45 degrees, so 636.4 goes forward and as much
        // goes up.
        const float each = 600.0f * 1.5f / std::sqrt(2.0f);
        ExpectNear(Rigid().m_velocity, Vector3(0, each, each), 1e-2f);
        // A disabled ship is thrown just as far but doesn't spin.
        EXPECT_EQ(movement.m_spinTimer, disabled ? 0.0f : 1.5f);
    }
    // The spin eases out to two full turns, then the jump is over.
    movement.m_spinTimer = 1.5f;
    movement.UpdateSpin(0.75f);
    // At half time the remaining half is cubed, 0.125, so seven eighths of the two turns are
    // already done and the spin slows down towards its end.
    EXPECT_NEAR(movement.m_spinAngle, -(1.0f - 0.125f) * 4.0f * KMAT::PI, 1e-4f);
    movement.UpdateSpin(0.75f);
    EXPECT_NEAR(movement.m_spinAngle, -4.0f * KMAT::PI, 1e-4f);
    // The timer has just run out, but the jump only ends with the next update, which also sets the
    // angle back from two full turns to 0. Both look the same, so the hull doesn't jump.
    EXPECT_TRUE(movement.m_isJumping);
    movement.UpdateSpin(kDt);
    EXPECT_FALSE(movement.m_isJumping);
    EXPECT_EQ(movement.m_spinAngle, 0.0f);
}

TEST_F(ShipMovementTest, AJumpOnTheTrackLandsUpright) {
    SpawnShips();
    Go();
    Steps(60);
    Movement().Jump(Vector3(0, 1, 0), 0.5f);
    // A fifth of a second into the flight, while the ship is still climbing at about 200 per
    // second.
    Steps(12);
    EXPECT_GT(Rigid().m_position.z, 20.0f);
    EXPECT_FALSE(Movement().m_isGrounded);
    Steps(300);
    EXPECT_TRUE(Movement().m_isGrounded);
    EXPECT_FALSE(Movement().m_isJumping);
    EXPECT_NEAR(Rigid().m_position.z, 5.5f, 0.1f);
    const Vector3 up = ShipEntity().GetTransform()->GetRotation().Rotate(Vector3(0, 0, 1));
    EXPECT_LT(up.AngleTo(Vector3(0, 0, 1)), 2.0f);
}

TEST_F(ShipMovementTest, SelfRightingBeyondSixtyDegrees) {
    SpawnShips();
    VRN::ShipMovement& movement = Movement();
    for (float degrees : {59.0f, 61.0f}) {
        SCOPED_TRACE(degrees);
        Place(Vector3(0, 300, 50), AboutAxis(Vector3(0, 1, 0), degrees));
        // A spin of its own, to tell an untouched value below the limit from a replaced one above
        // it.
        Rigid().m_angularVelocity = Vector3(0.25f, 0, 0);
        movement.SelfRight();
        if (degrees < 60.0f) {
            EXPECT_EQ(Rigid().m_angularVelocity, Vector3(0.25f, 0, 0));
        } else {
            const Vector3 up = ShipEntity().GetTransform()->GetRotation().Rotate(Vector3(0, 0, 1));
            // The cross product of the ship's up and world up is the axis of the shortest way
            // back. For a tilt about +Y it is -Y. Righting sets the spin to 2 about it, and the
            // earlier 0.25 is dropped.
            Vector3 axis = up.Cross(Vector3(0, 0, 1));
            axis.Normalize();
            ExpectNear(Rigid().m_angularVelocity, axis * 2.0f);
            // A sleeping body would ignore the new spin, so righting has to wake it.
            EXPECT_TRUE(Rigid().m_awake);
        }
    }
}

TEST_F(ShipMovementTest, HullBanksTowardsItsLimitAndCarriesTheSpin) {
    SpawnShips();
    VRN::ShipMovement& movement = Movement();
    KENG::Agent& agent = AgentOf();
    // About 51 degrees, negative because steering to the positive side banks the hull the other
    // way.
    const float limit = -KMAT::PI / 3.5f;
    // Standing still the hull banks towards half the limit, at speed to all of it.
    for (float speed : {0.0f, 250.0f}) {
        SCOPED_TRACE(speed);
        movement.m_bankAngle = 0.0f;
        Rigid().m_velocity = Vector3(0, speed, 0);
        agent.m_steer = 1.0f;
        movement.UpdateHullVisuals(kDt);
        const float goal = speed > 0.0f ? limit : limit * 0.5f;
        // The first step covers 2 * dt, a thirtieth of the way from level to the goal.
        EXPECT_NEAR(movement.m_bankAngle, goal * 2.0f * kDt, 1e-5f);
        // Ten seconds bring the angle to the goal for any practical purpose, and show that it
        // doesn't run past it.
        for (int i = 0; i < 600; ++i) movement.UpdateHullVisuals(kDt);
        EXPECT_NEAR(movement.m_bankAngle, goal, 1e-4f);
    }
    movement.m_spinAngle = 1.0f;
    movement.UpdateHullVisuals(kDt);
    KelvoGFX::iNode* hull = ShipEntity().GetModel()->m_node->FindNode("hull", false);
    ASSERT_NE(hull, nullptr);
    // The jump's spin is added to the bank in the same rotation, so a spinning hull keeps its
    // lean. The quarter turn on the pitch is part of the model node's rest position, and it makes
    // the roll a turn about the node's Z axis.
    const KMAT::Matrix4 expected = KMAT::Matrix4::RotationX(movement.m_pitchAngle + KMAT::HALF_PI) *
                                   KMAT::Matrix4::RotationZ(-(movement.m_bankAngle + 1.0f));
    const KMAT::Matrix4 actual = hull->GetTransform(false, false);
    // Compares the rotation part alone; the node's translation is not a matter of bank or spin.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) EXPECT_NEAR(actual(row, column), expected(row, column), 1e-5f);
}

TEST_F(ShipMovementTest, AZeroStepOnlySwitchesTheMotorsOff) {
    SpawnShips();
    Go();
    // Empties the log, so that what is read later was sent by the update under test.
    Platform::ScriptedInput::TakeMotorLog(0);
    Input().m_leftMotorSpeed[0] = 900;
    Input().m_rightMotorSpeed[0] = 800;
    const Vector3 before = Rigid().m_position;
    // Velocity and thrust give the update something to work with, so the unchanged state below
    // shows that it stopped early.
    Rigid().m_velocity = Vector3(0, 30, 0);
    AgentOf().m_thrust = 1.0f;
    Movement().Update(0.0f);
    EXPECT_EQ(Input().m_leftMotorSpeed[0], 0);
    EXPECT_EQ(Input().m_rightMotorSpeed[0], 0);
    const std::vector<XINPUT_VIBRATION> sent = Platform::ScriptedInput::TakeMotorLog(0);
    // Both motors go out together in a single message, and the zeros must reach the pad itself,
    // not just the stored speeds.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wLeftMotorSpeed, 0);
    EXPECT_EQ(sent[0].wRightMotorSpeed, 0);
    EXPECT_EQ(Rigid().m_position, before);
    EXPECT_EQ(Rigid().m_velocity, Vector3(0, 30, 0));
    EXPECT_EQ(Rigid().m_forceAccumulator, Vector3());
}

TEST_F(ShipMovementTest, FrozenWhileTheRaceWaitsThenFree) {
    SpawnShips();
    // The throttle is held from the start, so it is the waiting race and not a lack of input that
    // keeps the ship in place.
    ASSERT_TRUE(m_engine->LoadScript("1 key down 0x57\n"));
    Steps(30);
    EXPECT_FALSE(Rigid().m_enabled);
    EXPECT_EQ(Rigid().m_velocity, Vector3());
    const float y = Rigid().m_position.y;
    Go();
    Steps(30);
    EXPECT_TRUE(Rigid().m_enabled);
    EXPECT_GT(Rigid().m_position.y, y + 10.0f);
    // The end of the race freezes the ship again within one step and drops the speed it had.
    Race().m_gameEnded = true;
    Steps(1);
    EXPECT_FALSE(Rigid().m_enabled);
    EXPECT_EQ(Rigid().m_velocity, Vector3());
}

TEST_F(ShipMovementTest, FlyModeSetsTheVelocityAndDropsGravity) {
    SpawnShips();
    Go();
    KENG::Controller& controller = PlayerOf();
    controller.m_debugMode = controller.m_debugFlight = true;
    VRN::ShipMovement& movement = Movement();
    KENG::Agent& agent = AgentOf();
    // High above the slab, out of reach of the springs, so no spring force takes part.
    Place(Vector3(0, 300, 80));
    agent.m_thrust = 0.5f;
    movement.UpdateHoverPoints(kDt);
    // Gravity is dropped in the hover step, so that one has to run in fly mode too.
    EXPECT_EQ(Rigid().m_acceleration, Vector3());
    movement.UpdateFlyMode();
    // Fly mode writes the velocity directly: half the cap of 500 times a thrust of 0.5 gives 125.
    ExpectNear(Rigid().m_velocity, Vector3(0, 500.0f * 0.5f * 0.5f, 0));

    struct Case {
        const char* name;
        int key;
        int viewMode;
        float vertical;  // of the velocity, in units of half the cap
    };
    const Case cases[] = {{"Q goes down", 0x51, 0, -1.0f},
                          {"E goes up", 0x45, 0, 1.0f},
                          {"keys unread beside the editor", 0x51, 2, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine().GetSystem<KENG::Graphics>()->m_viewMode = c.viewMode;
        Platform::ScriptedInput::SetKey(c.key, true);
        // The scripted key becomes visible to the ship only once the input system has polled it.
        Input().Update(kDt);
        // Cleared after the poll, so no forward part mixes with the vertical speed.
        agent.m_thrust = 0.0f;
        movement.UpdateFlyMode();
        ExpectNear(Rigid().m_velocity, Vector3(0, 0, 250.0f * c.vertical));
        // Released before the next row; otherwise Q and E would be held together.
        Platform::ScriptedInput::SetKey(c.key, false);
    }
    Engine().GetSystem<KENG::Graphics>()->m_viewMode = 0;
    // The pad's shoulders do the same.
    Platform::ScriptedInput::SetPadConnected(0, true);
    // This shoulder goes up, like E. The agent's thrust is still 0 from the last row.
    Platform::ScriptedInput::SetPadButtons(0, 0x0200, true);
    Input().Update(kDt);
    movement.UpdateFlyMode();
    ExpectNear(Rigid().m_velocity, Vector3(0, 0, 250.0f));
}

TEST_F(ShipMovementTest, WallHitsShakeTheCameraAndRumbleClamped) {
    // The second ship is needed as the body that must not count as a wall.
    SpawnShips(2);
    VRN::ShipMovement& movement = Movement();
    VRN::Follow& follow = FollowOf();
    struct Case {
        const char* name;
        const char* other;
        float closingSpeed;
        int motor;  // -1: nothing
        float strength;
        float frequency;
    };
    // The motor speed is 65535 times the closing speed over 500, cut to whole numbers: 250 gives
    // 32767. At 1000 the product would no longer fit into 16 bits, so it is limited first. The
    // shake's strength is limited at 5 where 6 would follow, while its frequency goes on to 100.
    const Case cases[] = {
        {"another ship counts for nothing", "Ship1", 500.0f, -1, 0.0f, 10.0f},
        {"half the cap", "TrackWall", 250.0f, 32767, 1.5f, 25.0f},
        {"at the cap", "TrackWall", 500.0f, 65535, 3.0f, 50.0f},
        {"above the cap: full strength, not wrapped", "TrackWall", 1000.0f, 65535, 5.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        follow.m_shakeStrength = 0.0f;
        // A start value that no wall row ends with, so the first row shows an untouched frequency
        // as 10.
        follow.m_shakeFrequency = 10.0f;
        for (int pad = 0; pad < 4; ++pad) Input().m_leftMotorSpeed[pad] = Input().m_rightMotorSpeed[pad] = 0;
        KENG::CollisionInfo info;
        KUTL::KelvoPointer<KENG::Entity> other = Engine().FindEntity(c.other);
        if (other.Get()) info.m_other = other->GetBody();
        info.m_closingSpeed = c.closingSpeed;
        movement.OnCollisionEnter(info);
        EXPECT_EQ(Input().m_leftMotorSpeed[0], c.motor < 0 ? 0 : c.motor);
        // A wall hit drives both motors alike, unlike the boost, which uses the right one alone.
        EXPECT_EQ(Input().m_rightMotorSpeed[0], c.motor < 0 ? 0 : c.motor);
        if (c.motor >= 0) {
            EXPECT_FLOAT_EQ(Input().m_leftMotorDuration[0], 0.3f);
            EXPECT_FLOAT_EQ(Input().m_rightMotorDuration[0], 0.3f);
        }
        EXPECT_FLOAT_EQ(follow.m_shakeStrength, c.strength);
        EXPECT_FLOAT_EQ(follow.m_shakeFrequency, c.frequency);
    }
}

TEST_F(ShipMovementTest, InitializeOverwritesStoredTuning) {
    KUTL::KelvoPointer<KENG::Entity> entity = MakeEntity("Stored");
    // The lambda puts in odd values, as if they had been stored with the level. Each must be gone
    // afterwards, so changing the tuning there has no effect on a ship.
    KUTL::KelvoPointer<VRN::ShipMovement> movement =
        Add<VRN::ShipMovement>(entity, "ShipMovement", [](VRN::ShipMovement& m) {
            m.m_forwardForce = 7.0f;
            m.m_springMax = 1.0f;
            m.m_boostSpeedCap = 2.0f;
            m.m_frictionFrontRollCoef = 3.0f;
        });
    ASSERT_NE(movement.Get(), nullptr);
    EXPECT_EQ(movement->m_forwardForce, 500.0f);
    EXPECT_EQ(movement->m_springMax, 5.0f);
    EXPECT_EQ(movement->m_boostSpeedCap, 600.0f);
    EXPECT_EQ(movement->m_frictionFrontRollCoef, 0.0f);
    // The last point is right, rear and below. Together with the flags this fixes the order:
    // points 0 and 1 are in front, 2 and 3 behind, which the drift's grip and the slope test
    // depend on.
    EXPECT_EQ(movement->m_hoverPoints[3].m_localPosition, Vector3(3, -3, -3));
    EXPECT_EQ(movement->m_hoverPoints[1].m_isFront, 1);
    EXPECT_EQ(movement->m_hoverPoints[2].m_isFront, 0);
}

}  // namespace
