/*
 * Drives the chase camera of a spawned ship: each follow test sets the ship's state by hand, calls
 * the follow component's PostUpdate directly, and compares the camera's place, view and shake with
 * worked-out values. The engine is not stepped in those tests, so positions and velocities stay as
 * written while the camera settles. The shake reads its time from a global counter that the
 * fixture installs, which makes the noise samples repeatable. The last test is of another kind: it
 * steps the engine and checks the menu camera against the graphics view modes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "noise.h"
#include "racetest/shiptest.h"
#include "scene/icamera.h"

#include "components/environmenteffects.h"
#include "components/menucamera.h"
#include "systems/graphics.h"

namespace {

using racetest::ExpectVectorNear;
using racetest::SpawnedShip;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kHalfPi = 1.5707964f;

// Stands still unless a test moves it, so any number of settling updates passes without time going
// by for the shake.
int64_t g_counter = 0;
int64_t TestCounter() { return g_counter; }

class FollowTest : public racetest::ShipTest {
protected:
    void SetUp() override {
        // The global outlives a single test, so it is put back to 1000 here; the shake test
        // expects exactly that as its start count.
        g_counter = 1000;
        VRN::Follow::s_counterSource = &TestCounter;
        racetest::ShipTest::SetUp();
    }
    void TearDown() override {
        // The base goes down first, while the counter is still installed. The source is a static
        // pointer, so leaving it set would carry the test counter into whatever runs next in the
        // process.
        racetest::ShipTest::TearDown();
        VRN::Follow::s_counterSource = nullptr;
    }
    // The default 900 updates are 15 seconds of camera time, enough for the eased values to reach
    // their goals within the tolerances below.
    static void Settle(SpawnedShip& s, int updates = 900) {
        for (int i = 0; i < updates; ++i) s.follow->PostUpdate(kDt);
    }
    static KMAT::Vector3 Eye(const SpawnedShip& s) { return s.cameraEntity->GetTransform()->GetTranslation(); }
    // The camera's local +Y in the world.
    static KMAT::Vector3 View(const SpawnedShip& s) {
        return s.cameraEntity->GetTransform()->GetRotation().Rotate(KMAT::Vector3(0, 1, 0));
    }
};

TEST_F(FollowTest, AtRestTheCameraSettlesBehindAndAboveTheShipAlongItsHeading) {
    // Heading +X: the ship turned a quarter turn clockwise.
    SpawnedShip s = Spawn(0, KMAT::Vector3(10, 20, 10), -kHalfPi);
    ASSERT_NE(s.follow, nullptr);
    ExpectVectorNear(s.Forward(), KMAT::Vector3(1, 0, 0));
    Settle(s);
    const KMAT::Vector3 lift(0, 0, 5);
    const KMAT::Vector3 look = KMAT::Vector3(10, 20, 10) + lift;
    // The camera aims 5 above the ship, at (10, 20, 15). The offset (0, -20, 5) turned to heading
    // +X becomes (-20, 0, 5), so the eye rests at (-10, 20, 20), at a distance of sqrt(400 + 25) =
    // 20.6.
    ExpectVectorNear(Eye(s), look + KMAT::Vector3(-20, 0, 5));
    EXPECT_NEAR((Eye(s) - look).Length(), std::sqrt(425.0f), 1e-3f);
    KMAT::Vector3 toShip = look - Eye(s);
    toShip.Normalize();
    ExpectVectorNear(View(s), toShip);
    // Local +Z is world up made perpendicular to the view.
    const KMAT::Vector3 up = s.cameraEntity->GetTransform()->GetRotation().Rotate(KMAT::Vector3(0, 0, 1));
    EXPECT_NEAR(up.Dot(toShip), 0.0f, 1e-4f);
    // Looking slightly down, the up vector tilts a little: its z is 20 / 20.6 = 0.97.
    EXPECT_GT(up.z, 0.9f);
    EXPECT_NEAR(s.camera->m_targetFov, kQuarterPi, 1e-6f);
    EXPECT_EQ(s.camera->m_fovRate, 1.0f);
    EXPECT_NEAR(s.follow->m_followRate, 8.0f, 1e-3f);
    EXPECT_NEAR(s.follow->m_distanceFactor, 1.0f, 1e-4f);
}

TEST_F(FollowTest, FullForwardPullsInWidensAndShakesWhileFullReverseBacksOff) {
    SpawnedShip s = Spawn(0);
    s.rigid->m_velocity = s.Forward() * s.rigid->m_maxLinearSpeed;
    Settle(s);
    EXPECT_NEAR(s.follow->m_speedFraction, 1.0f, 1e-5f);
    // The distance factor falls with signed speed: 1 at rest, 0.5 at full forward and 1.5 at full
    // reverse.
    EXPECT_NEAR(s.follow->m_distanceFactor, 0.5f, 1e-4f);
    EXPECT_NEAR(s.camera->m_targetFov, kHalfPi, 1e-5f);
    // Raised to 0.3 by the speed and faded once in each update.
    EXPECT_NEAR(s.follow->m_shakeStrength, 0.3f * (1.0f - 5.0f * kDt), 1e-5f);
    // Boosting leaves the target angle at its full-speed value and only raises the rate of
    // approach from 1 to 5.
    s.movement->m_isBoosting = true;
    s.follow->PostUpdate(kDt);
    EXPECT_NEAR(s.camera->m_targetFov, kHalfPi, 1e-5f);
    EXPECT_EQ(s.camera->m_fovRate, 5.0f);

    s.movement->m_isBoosting = false;
    s.rigid->m_velocity = s.Forward() * -s.rigid->m_maxLinearSpeed;
    Settle(s);
    EXPECT_NEAR(s.follow->m_speedFraction, -1.0f, 1e-5f);
    EXPECT_NEAR(s.follow->m_distanceFactor, 1.5f, 1e-4f);
    // Reversing does not narrow the view below its angle at rest.
    EXPECT_NEAR(s.camera->m_targetFov, kQuarterPi, 1e-6f);
    // Fading by a twelfth in each update would still leave about 1e-34 after 900 updates, so exact
    // zero holds only if a tiny strength is cut off.
    EXPECT_EQ(s.follow->m_shakeStrength, 0.0f);
    ExpectVectorNear(s.follow->m_shakeOffset, KMAT::Vector3(0, 0, 0), 0.0f);
}

TEST_F(FollowTest, ADisabledShipIsWatchedAlongItsVelocityFromHighWithTheLooseRate) {
    SpawnedShip s = Spawn(0);
    Settle(s, 60);
    s.ship->m_isDisabled = true;
    s.rigid->m_velocity = KMAT::Vector3(30, 0, 0);  // sliding sideways
    // A strong bank is set to show that it has no effect on the up vector once the ship is
    // disabled.
    s.movement->m_bankAngle = 0.8f;
    s.follow->PostUpdate(kDt);
    // One update is enough: the rate drops to 1 without easing.
    EXPECT_EQ(s.follow->m_followRate, 1.0f);
    ExpectVectorNear(s.follow->m_lastDirection, KMAT::Vector3(1, 0, 0));
    // The loose rate of 1 settles far more slowly than the grounded 8, hence the longer run.
    Settle(s, 1200);
    const float D = s.follow->m_distanceFactor;
    // The factor is 1.5 although the ship has no speed along its heading, which would otherwise
    // give 1.
    EXPECT_NEAR(D, 1.5f, 1e-3f);
    const KMAT::Vector3 look = KMAT::Vector3(0, 0, 10);
    // The height part is 10 here instead of 5. It changes only the direction, since the length
    // stays sqrt(425) * D: with D = 1.5 the eye ends near (-27.7, 0, 28.8).
    KMAT::Vector3 goal = KMAT::Vector3(-20.0f * D, 0, 10.0f * D);
    goal.Normalize();
    ExpectVectorNear(Eye(s), look + goal * (std::sqrt(425.0f) * D) + KMAT::Vector3(0, 0, 5), 1e-2f);
    ExpectVectorNear(s.follow->m_up, KMAT::Vector3(0, 0, 1), 1e-3f);  // the bank is not followed

    // Standing still, the last direction is kept.
    s.rigid->m_velocity = KMAT::Vector3(0, 0, 0);
    s.follow->PostUpdate(kDt);
    ExpectVectorNear(s.follow->m_lastDirection, KMAT::Vector3(1, 0, 0));
}

TEST_F(FollowTest, AirborneDropsTheRateAtOnceAndStraightensUpAndLandingEasesBack) {
    SpawnedShip s = Spawn(0);
    s.movement->m_bankAngle = 0.6f;
    Settle(s);
    // Grounded, the view leans by half the bank about the travel direction.
    ExpectVectorNear(s.follow->m_up, KMAT::Vector3(0, 0, 1).RotateAboutAxis(KMAT::Vector3(0, 1, 0), 0.3f), 1e-3f);
    EXPECT_NEAR(s.follow->m_followRate, 8.0f, 1e-3f);

    s.movement->m_timeSinceGrounded = 1.0f;
    s.follow->PostUpdate(kDt);
    EXPECT_EQ(s.follow->m_followRate, 1.0f);
    Settle(s);
    ExpectVectorNear(s.follow->m_up, KMAT::Vector3(0, 0, 1), 1e-3f);
    // Airborne the eye sits at the airborne height.
    EXPECT_NEAR(Eye(s).z, 10.0f + 5.0f + std::sqrt(425.0f) * 10.0f / std::sqrt(500.0f), 1e-2f);

    s.movement->m_timeSinceGrounded = 0.0f;
    s.follow->PostUpdate(kDt);
    // Landing eases the rate towards 8 at 5 per second: 1 + 7 * 5 / 60 = 1.583 after one update.
    EXPECT_NEAR(s.follow->m_followRate, 1.0f + 7.0f * 5.0f * kDt, 1e-4f);
}

TEST_F(FollowTest, AShakeOfThreeRunsOnTheCounterAndDecaysAtRateFive) {
    SpawnedShip s = Spawn(0);
    Settle(s, 60);
    const int64_t start = s.follow->m_startCount;
    EXPECT_EQ(start, 1000);
    s.follow->m_shakeStrength = 3.0f;
    s.follow->m_shakeFrequency = 50.0f;
    g_counter = start + 500000000;  // half a second on the 1e9 counter
    s.follow->PostUpdate(kDt);
    // Noise time is seconds times frequency, here 25. The axes sample at 25, 125 and 225 so that
    // they do not move together, and subtracting 0.5 centres each one. The offset uses the
    // strength from before this update's fade, 3 and not 2.75.
    const float tau = 0.5f * 50.0f;
    ExpectVectorNear(s.follow->m_shakeOffset,
                     KMAT::Vector3(3.0f * (KMAT::Noise1D(tau) - 0.5f), 3.0f * (KMAT::Noise1D(tau + 100.0f) - 0.5f),
                                   3.0f * (KMAT::Noise1D(tau + 200.0f) - 0.5f)),
                     1e-5f);
    EXPECT_NEAR(s.follow->m_shakeStrength, 3.0f * (1.0f - 5.0f * kDt), 1e-5f);
    // The frequency eases towards 10 at rate 10: 50 - 40 / 6 = 43.33.
    EXPECT_NEAR(s.follow->m_shakeFrequency, 50.0f - 40.0f * 10.0f * kDt, 1e-4f);
    // The cap turns a shake that does not end into a failed check below instead of an endless
    // loop.
    for (int i = 0; i < 2000 && s.follow->m_shakeStrength > 0.0f; ++i) {
        const float before = s.follow->m_shakeStrength;
        // One sixtieth of a second on the counter, in step with kDt.
        g_counter += 16666667;
        s.follow->PostUpdate(kDt);
        ASSERT_LE(s.follow->m_shakeStrength, before);
        ASSERT_LE(std::fabs(s.follow->m_shakeOffset.x), before * 0.5f + 1e-6f);
    }
    EXPECT_EQ(s.follow->m_shakeStrength, 0.0f);
    ExpectVectorNear(s.follow->m_shakeOffset, KMAT::Vector3(0, 0, 0), 0.0f);
    EXPECT_EQ(s.follow->m_shakeFrequency, 10.0f);
}

TEST_F(FollowTest, NoTimeNoFollowAndAZeroOffsetLeaveThePlacementAsItIs) {
    SpawnedShip s = Spawn(0);
    Settle(s, 30);
    // The ship is moved and sped up first, so that an ordinary update would change the snapshot;
    // otherwise equality would prove nothing.
    s.rigid->m_velocity = s.Forward() * 200.0f;
    s.transform->SetTranslation(KMAT::Vector3(5, 50, 10));
    struct Snapshot {
        KMAT::Vector3 eye;
        KMAT::Quaternion rotation;
        float distance;
        KMAT::Vector3 offset;
        float rate;
    };
    auto take = [&]() {
        return Snapshot{Eye(s), s.cameraEntity->GetTransform()->GetRotation(), s.follow->m_distanceFactor,
                        s.follow->m_cameraOffset, s.follow->m_followRate};
    };
    auto same = [](const Snapshot& a, const Snapshot& b) {
        return a.eye == b.eye && a.rotation == b.rotation && a.distance == b.distance && a.offset == b.offset &&
               a.rate == b.rate;
    };
    const Snapshot before = take();
    s.follow->PostUpdate(0.0f);
    EXPECT_TRUE(same(take(), before));
    s.follow->m_follow = false;
    s.follow->PostUpdate(kDt);
    EXPECT_TRUE(same(take(), before));

    // Not set up by a spawner: the placement stays, and nothing turns NaN.
    s.follow->m_follow = true;
    // A zero offset has no direction to normalize. Only eye and rotation are compared afterwards,
    // as the eased values may still move.
    s.follow->m_offset = KMAT::Vector3(0, 0, 0);
    s.follow->m_offsetLength = 0.0f;
    s.follow->m_cameraOffset = KMAT::Vector3(0, 0, 0);
    s.follow->PostUpdate(kDt);
    EXPECT_EQ(Eye(s), before.eye);
    EXPECT_TRUE(s.cameraEntity->GetTransform()->GetRotation() == before.rotation);

    // A target gone: nothing.
    s.follow->m_offset = KMAT::Vector3(0, -20, 5);
    s.follow->m_offsetLength = std::sqrt(425.0f);
    s.follow->m_target = KUTL::KelvoPointer<KENG::Transform>();
    s.follow->PostUpdate(kDt);
    EXPECT_EQ(Eye(s), before.eye);
}

TEST_F(FollowTest, TheMenuCameraFillsTheGameViewportInEveryViewModeAndDrawsTheWorldOnly) {
    KUTL::KelvoPointer<KENG::Entity> entity = MakeEntity("MenuCamera");
    VRN::MenuCamera* camera = entity->AddComponent<VRN::MenuCamera>().Get();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->m_camera.Get(), nullptr);
    EXPECT_EQ(camera->GetLayerMask(), 2);
    KENG::Graphics& graphics = *Engine().GetSystem<KENG::Graphics>().Get();
    // Mode 0 comes again after mode 1, so the camera must also switch itself back on, and the
    // width check after the loop sees the single full-width view.
    for (int mode : {0, 2, 1, 0}) {
        graphics.m_viewMode = mode;
        Step();
        if (mode == 1) {  // the editor's view alone: no game viewport
            EXPECT_FALSE(camera->m_camera->IsEnabled());
            continue;
        }
        EXPECT_TRUE(camera->m_camera->IsEnabled()) << mode;
        EXPECT_EQ(camera->m_camera->GetViewport(), graphics.m_gameViewport) << mode;
    }
    EXPECT_EQ(camera->m_camera->GetViewport().width, graphics.m_width);
    // The test itself made only the MenuCamera entity; the effects and the sky ring must come
    // along with it.
    KENG::Entity* effects = Engine().FindEntity("EnvironmentEffects").Get();
    ASSERT_NE(effects, nullptr);
    EXPECT_NE(effects->GetComponent<VRN::EnvironmentEffects>().Get(), nullptr);
    EXPECT_NE(Engine().FindEntity("SkyRing").Get(), nullptr);
}

}  // namespace
