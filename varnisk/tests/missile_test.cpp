/*
 * Runs missiles on a test track and checks target scoring and selection, aim points, steering,
 * obstacle avoidance, speed cap, detonation, blast and debug labels. Most tests set up a race,
 * place ships, turrets or bare markers, then call one missile method directly and read the
 * missile's fields or its body's force accumulator, so no frame loop blurs the result. The label
 * tests do step the engine, since labels appear during a step, and they share one global camera
 * that the editor hook returns. A race has to be started before anything is placed.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "racetest/weapontest.h"
#include "testsupport/capture.h"

#include "device/dxdevice.h"
#include "game/editorcamerahook.h"
#include "graphicstest/fontfiles.h"
#include "scene/camera.h"
#include "scene/itext.h"
#include "scene/scenemanager.h"
#include "systems/physics.h"

namespace {

using racetest::TrackLayout;
using racetest::WeaponTest;

// Compares axis by axis, so a failure shows which component is off. The default tolerance absorbs
// float error from rotations; the steering test tightens it to 1e-4.
void ExpectNear(const KMAT::Vector3& actual, const KMAT::Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A rotation by angle about the unit axis.
KMAT::Quaternion About(const KMAT::Vector3& axis, float angle) {
    // A quaternion holds the half angle, with the cosine last. A quarter turn about Z gives (0, 0,
    // 0.707, 0.707) and takes +Y, the forward axis, to -X. An axis that isn't of unit length would
    // give a quaternion that isn't either.
    const float s = std::sin(angle / 2.0f);
    return KMAT::Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f));
}

class MissileTest : public WeaponTest {
protected:
    // A marker is an entity made just for its transform, which is enough to serve as a target. The
    // reference belongs to the entity, not to the test.
    KENG::Transform& Marker(const std::string& name, KMAT::Vector3 at) { return *MakeEntity(name, at)->GetTransform(); }
    KPHY::RigidBody& Rigid(VRN::Missile& missile) { return *missile.GetBody()->GetRigidBody(); }
    // Sets the lock directly and so bypasses SelectTarget: a test can aim at a transform whatever
    // its score would be.
    void Target(VRN::Missile& missile, KENG::Transform& target) {
        missile.m_target = KUTL::KelvoPointer<KENG::Transform>(target.m_self);
    }
    float Health(VRN::Missile& missile) { return missile.GetComponent<KENG::Destructible>()->m_health; }
};

TEST_F(MissileTest, ScoresWeighDistanceAndAngleAndWallsHideTargets) {
    RaceWithShips(0);
    // Ahead at 1500: half the distance part, no angle.
    VRN::Missile& open = AddMissile("Open", KMAT::Vector3(0, 100, 50));
    // The two flags are the line-of-sight check and the exemption from it for near targets, as the
    // wall cases below show by switching them one at a time.
    EXPECT_NEAR(open.ScoreTarget(Marker("Ahead", KMAT::Vector3(0, 1600, 50)), true, true), 1.0f / 6.0f, 1e-6f);
    // A target at the missile's own position has no direction to measure an angle to. It gets
    // FLT_MAX, the same score as a hidden one, so it loses to a target with a real score.
    EXPECT_EQ(open.ScoreTarget(Marker("Here", KMAT::Vector3(0, 100, 50)), true, true), FLT_MAX);
    // Moving sideways faster than 75, the heading is the velocity: 90 degrees off.
    Rigid(open).m_velocity = KMAT::Vector3(100, 0, 0);
    // Side is as far away as Ahead was, which accounts for 1/6. The remaining 1/3 of the 0.5 comes
    // from the 90 degrees between the velocity along +X and the target along +Y.
    EXPECT_NEAR(open.ScoreTarget(Marker("Side", KMAT::Vector3(0, 1600, 50)), true, true), 0.5f, 1e-5f);

    // The wall across the slab's end hides what lies behind it.
    const float wall = TrackLayout::kSlabEnd;
    // From 700 before the wall, a marker 100 behind it is exactly 800 away and one at 100.1 just
    // over. The pair pins the near exemption to 800 inclusive.
    VRN::Missile& missile = AddMissile("Missile", KMAT::Vector3(0, wall - 700, 50));
    KENG::Transform& at800 = Marker("At800", KMAT::Vector3(0, wall + 100, 50));
    KENG::Transform& past800 = Marker("Past800", KMAT::Vector3(0, wall + 100.1f, 50));
    EXPECT_LT(missile.ScoreTarget(at800, true, true), 1.0f);  // near exemption
    EXPECT_EQ(missile.ScoreTarget(at800, true, false), FLT_MAX);
    EXPECT_EQ(missile.ScoreTarget(past800, true, true), FLT_MAX);
    // With the line-of-sight flag off the wall doesn't matter, so this marker's score is finite.
    // That proves the FLT_MAX above came from the wall and not from the distance.
    EXPECT_LT(missile.ScoreTarget(past800, false, false), 1.0f);
    m_physics->m_paused = true;  // no ray: everything is in sight
    EXPECT_LT(missile.ScoreTarget(past800, true, false), 1.0f);
}

TEST_F(MissileTest, AimPointsOfAShipATurretAndACheckpoint) {
    RaceWithShips(1);
    VRN::Ship& ship = ShipOf(0);
    Place(ship, KMAT::Vector3(0, 500, 3));
    ship.GetBody()->SetOrientation(About(KMAT::Vector3(0, 0, 1), 3.14159265f / 2.0f));  // forward is -X
    // The expected point is built from the transform as it stands after this step of no time, not
    // from the numbers given to Place, so the check holds wherever the step leaves the ship.
    Step(0.0f);
    VRN::Missile& missile = AddMissile("Missile", KMAT::Vector3(0, 0, 50));
    const KMAT::Vector3 at = ship.GetTransform()->GetTranslation();
    Target(missile, *ship.GetTransform());
    // The aim point lies 60 along the ship's forward axis and 10 up. Turning the ship first shows
    // that the 60 follows its heading: unturned, it would be added to y.
    ExpectNear(missile.GetAimPoint(), at + KMAT::Vector3(-60, 0, 10));
    VRN::Turret& turret = AddTurret("Turret", KMAT::Vector3(300, 0, 0));
    Target(missile, *turret.GetTransform());
    // For a turret the point is offset by (0, -37.5, 75) from where it was added. The blast test
    // relies on the same offset.
    EXPECT_EQ(missile.GetAimPoint(), KMAT::Vector3(300, -37.5f, 75));
    KENG::Transform& checkPoint = Marker("Point", KMAT::Vector3(1, 2, 3));
    Target(missile, checkPoint);
    EXPECT_EQ(missile.GetAimPoint(), KMAT::Vector3(1, 2, 3));
}

TEST_F(MissileTest, WithoutAgentsItFollowsTheCheckpoints) {
    RaceWithShips(0);
    DropPlayerZero();
    Step();
    VRN::Missile& missile = AddMissile("Missile", KMAT::Vector3(0, 100, 10));
    VRN::TrackManager& track = Track();
    KENG::Transform* first = nullptr;
    for (const auto& point : track.m_checkPoints)
        if (point->GetTransform()->GetTranslation().y == TrackLayout::CheckPoint(0).y) first = point->GetTransform().Get();
    ASSERT_NE(first, nullptr);
    missile.SelectTarget();
    ASSERT_EQ(missile.m_target.Get(), first);  // the best-scoring one ahead, not the finish line behind

    // Within 200 of it the missile switches to its first next checkpoint.
    KENG::CheckPoint* next = first->GetOwner()->GetComponent<VRN::VeyCheckPoint>()->m_nextCheckPoints.at(0).Get();
    missile.GetBody()->SetPosition(TrackLayout::CheckPoint(0) - KMAT::Vector3(0, 150, 0));
    std::string printed;
    {
        // The capture lives just for this block, and its text is copied out before it ends, so the
        // checks below report to the real output.
        testsupport::CaptureStdout out;
        missile.SelectTarget();
        printed = out.Text();
    }
    EXPECT_EQ(missile.m_target.Get(), next->GetTransform().Get());
    EXPECT_FALSE(missile.m_waypointReached);
    EXPECT_EQ(printed.rfind("TP: ", 0), 0u) << printed;
    EXPECT_EQ(printed.back(), '\r');
}

TEST_F(MissileTest, ALockOnAShipIsNeverReleasedAndTheShooterIsNoCandidate) {
    RaceWithShips(2);
    KENG::Controller* shooter = Game().GetController(0).Get();
    // Ship 0 is 200 from the missile and ship 1 is 800, both straight ahead. By distance alone
    // ship 0 would win, so choosing ship 1 shows that the shooter's ship was left out.
    Place(ShipOf(0), KMAT::Vector3(0, 300, 3));  // nearer, but the shooter's
    Place(ShipOf(1), KMAT::Vector3(0, 900, 3));
    VRN::Missile& missile = AddMissile("Missile", KMAT::Vector3(0, 100, 10), KMAT::Quaternion(), shooter);
    missile.SelectTarget();
    ASSERT_EQ(missile.m_target.Get(), ShipOf(1).GetTransform().Get());
    Place(ShipOf(1), KMAT::Vector3(0, -3000, 3));  // far behind: it would score above 1
    missile.SelectTarget();
    EXPECT_EQ(missile.m_target.Get(), ShipOf(1).GetTransform().Get());
}

TEST_F(MissileTest, TheFuseArmsAfterAQuarterSecondCloseAndBurnsThreeQuarters) {
    RaceWithShips(1);
    VRN::Ship& ship = ShipOf(0);
    VRN::Missile& missile = AddMissile("Missile", KMAT::Vector3(0, 0, 0));
    Target(missile, *ship.GetTransform());
    KENG::Body& body = *missile.GetBody();
    // The sphere around the aim point has a radius of 50, so 49 is inside and 51 outside.
    // Positions are taken from GetAimPoint rather than from the ship, whose aim point is offset.
    body.SetPosition(missile.GetAimPoint() + KMAT::Vector3(0, 0, 49));
    testsupport::CaptureStdout out;
    missile.CheckDetonation(0.1f);
    missile.CheckDetonation(0.1f);
    // Leaving the sphere before the fuse is armed starts the timing over.
    body.SetPosition(missile.GetAimPoint() + KMAT::Vector3(0, 0, 51));
    missile.CheckDetonation(0.1f);
    // The timer counts down from 0.25. Two checks had brought it to about 0.05, and the one
    // outside puts it back, so the next two checks can't arm the fuse but a third can.
    EXPECT_EQ(missile.m_proximityTimer, 0.25f);
    body.SetPosition(missile.GetAimPoint() + KMAT::Vector3(0, 0, 49));
    missile.CheckDetonation(0.1f);
    missile.CheckDetonation(0.1f);
    EXPECT_FALSE(missile.m_fuseArmed);
    missile.CheckDetonation(0.1f);
    ASSERT_TRUE(missile.m_fuseArmed);
    // The check that arms the fuse doesn't burn any of it: the full 0.75 is left.
    EXPECT_EQ(missile.m_fuseTime, 0.75f);
    // The ship escapes; the fuse burns on.
    body.SetPosition(missile.GetAimPoint() + KMAT::Vector3(0, 0, 500));
    // Seven checks burn 0.7 and leave about 0.05, so health is untouched. The eighth passes zero
    // and detonates by taking all the missile's health.
    for (int i = 0; i < 7; ++i) missile.CheckDetonation(0.1f);
    EXPECT_EQ(Health(missile), 100.0f);
    missile.CheckDetonation(0.1f);
    EXPECT_EQ(Health(missile), 0.0f);
    EXPECT_NE(out.Text().find("Fuse detonation\n"), std::string::npos);
}

TEST_F(MissileTest, NearATurretItDetonatesAtOnce) {
    RaceWithShips(0);
    VRN::Turret& turret = AddTurret("Turret", KMAT::Vector3(300, 0, 0));
    VRN::Missile& missile = AddMissile("Missile", turret.GetPosition() + KMAT::Vector3(0, -45, 0));
    testsupport::CaptureStdout out;
    missile.SelectTarget();
    ASSERT_EQ(missile.m_target.Get(), turret.GetTransform().Get());
    // One check of a sixtieth of a second is far below the 0.25 a ship target needs, so a turret
    // can't be going through the fuse timing.
    missile.CheckDetonation(1.0f / 60.0f);
    EXPECT_EQ(Health(missile), 0.0f);
    EXPECT_NE(out.Text().find("Proximity detonation\n"), std::string::npos);
}

TEST_F(MissileTest, TheBlastDisablesShipsAndWrecksTurretsWithin200) {
    RaceWithShips(4);
    const KMAT::Vector3 p(0, 2000, 10);
    Place(ShipOf(0), p + KMAT::Vector3(0, -150, 0));  // the shooter's
    Place(ShipOf(1), p + KMAT::Vector3(100, 0, 0));
    Place(ShipOf(2), p + KMAT::Vector3(0, 200, 0));   // not within
    Place(ShipOf(3), p + KMAT::Vector3(0, 199, 0));
    ShipOf(3).Disable(1.0f);                          // keeps its time
    // The first offset cancels the turret's aim point offset of (0, -37.5, 75). The point measured
    // is therefore exactly 199 above the blast, and 200 for the far one, which is already out of
    // reach.
    VRN::Turret& near = AddTurret("Near", p + KMAT::Vector3(0, 37.5f, -75) + KMAT::Vector3(0, 0, 199));
    VRN::Turret& far = AddTurret("Far", p + KMAT::Vector3(0, 37.5f, -75) + KMAT::Vector3(0, 0, 200));
    VRN::Missile& missile = AddMissile("Missile", p, KMAT::Quaternion(), Game().GetController(0).Get());
    KENG::Destructible& destructible = *missile.GetComponent<KENG::Destructible>();
    // The blast hangs on the kill signal, so invoking it is enough and no damage has to be dealt.
    // The killer passed is null, which the handler has to accept.
    destructible.m_killSignal.Invoke(KUTL::KelvoPointer<KENG::Destructible>(destructible.m_self),
                                     KUTL::KelvoPointer<KENG::Controller>());
    // Ship 0 belongs to the shooter and is disabled like ship 1: the blast doesn't spare its
    // owner.
    for (int n : {0, 1}) {
        EXPECT_TRUE(ShipOf(n).m_isDisabled) << n;
        EXPECT_EQ(ShipOf(n).m_disableTime, 2.5f) << n;
    }
    EXPECT_FALSE(ShipOf(2).m_isDisabled);
    EXPECT_EQ(ShipOf(3).m_disableTime, 1.0f);
    EXPECT_TRUE(near.m_destroyed);
    EXPECT_FALSE(far.m_destroyed);
}

TEST_F(MissileTest, TurnsAtTheFullRateTowardsATargetStraightBehind) {
    RaceWithShips(0);
    // Straight behind, the cross product of heading and target direction is zero and gives no axis
    // to turn about, so a substitute is needed. Heading +Y, h x Z is +X, and 0.2 radians about it
    // gives (0, 0.980, 0.199).
    struct Case {
        KMAT::Quaternion rotation;  // the missile's
        KMAT::Vector3 behind;       // the target, relative
        KMAT::Vector3 turnedForward;
    };
    const float step = 0.1f * 2.0f;  // dt x the rotation speed
    const KMAT::Vector3 x(1, 0, 0);
    for (const Case& c : {Case{KMAT::Quaternion(), KMAT::Vector3(0, -1000, 0),
                               KMAT::Vector3(0, std::cos(step), std::sin(step))},
                          // Heading up: the axis is h x X instead of h x Z.
                          Case{About(x, 3.14159265f / 2.0f), KMAT::Vector3(0, 0, -1000),
                               KMAT::Vector3(std::sin(step), 0, std::cos(step))}}) {
        const KMAT::Vector3 at(0, 1000, 500);
        VRN::Missile& missile = AddMissile("Missile", at, c.rotation);
        Target(missile, Marker("Behind", at + c.behind));
        missile.SteerToTarget(0.1f);
        ExpectNear(missile.GetBody()->GetOrientation().Rotate(KMAT::Vector3(0, 1, 0)), c.turnedForward, 1e-4f);
        ExpectNear(Rigid(missile).m_forceAccumulator, KMAT::Vector3());  // facing away: no thrust
        // Both cases use the same entity names, so the finished pair is renamed to free them for
        // the next round.
        Engine().FindEntity("Missile")->m_name = "Done";
        Engine().FindEntity("Behind")->m_name = "DoneBehind";
    }
}

TEST_F(MissileTest, FeelersPushAwayFromAWall) {
    RaceWithShips(0);
    // Flying along +X beside the wall, which lies on its local -X side.
    VRN::Missile& missile = AddMissile("Missile", KMAT::Vector3(0, TrackLayout::kSlabEnd - 30, 100),
                                       About(KMAT::Vector3(0, 0, 1), -3.14159265f / 2.0f));
    missile.AvoidObstacles(0.1f);
    // Turned by -90 degrees, the missile's local -X points along world +Y, where the wall is 30
    // away. The push is along -Y, off the wall, with no part along the flight direction.
    ExpectNear(Rigid(missile).m_forceAccumulator, KMAT::Vector3(0, -4, 0));
    // The accumulator is cleared by hand because no step runs here to use it up. Otherwise the
    // earlier push would hide that a paused world, which casts no rays, adds none.
    Rigid(missile).m_forceAccumulator = KMAT::Vector3();
    m_physics->m_paused = true;
    missile.AvoidObstacles(0.1f);
    ExpectNear(Rigid(missile).m_forceAccumulator, KMAT::Vector3());
}

TEST_F(MissileTest, NearAMovingShipTheSpeedCapFollowsIt) {
    RaceWithShips(1);
    VRN::Ship& ship = ShipOf(0);
    VRN::Missile& missile = AddMissile("Missile", KMAT::Vector3(0, 0, 0));
    Target(missile, *ship.GetTransform());
    struct Case {
        float offset;  // from the aim point
        float speed;   // the ship's
        float cap;
    };
    // At 310 the cap stays at 700 despite the ship's speed; at 290 it depends on that speed. A
    // ship at 400 gives 500, while 40, 0.05 and standstill all end at 80, so a slow or stopped
    // ship can't stall the missile.
    for (const Case& c : {Case{310, 400, 700}, Case{290, 400, 500}, Case{290, 40, 80}, Case{290, 0.05f, 80},
                          Case{290, 0.0f, 80}}) {
        ship.GetBody()->GetRigidBody()->m_velocity = KMAT::Vector3(0, c.speed, 0);
        missile.GetBody()->SetPosition(missile.GetAimPoint() + KMAT::Vector3(0, 0, c.offset));
        missile.UpdateSpeedCap();
        EXPECT_FLOAT_EQ(Rigid(missile).m_maxLinearSpeed, c.cap) << c.offset << " " << c.speed;
    }
}

}  // namespace

namespace {

// The camera the editor hook answers in the label tests.
KUTL::KelvoPointer<KelvoGFX::iCamera> g_labelCamera;
// The hook takes a plain function pointer, which can't carry the fixture, so the camera has to be
// a global.
KUTL::KelvoPointer<KelvoGFX::iCamera> LabelCamera() { return g_labelCamera; }

class MissileLabelTest : public MissileTest {
protected:
    void SetUp() override {
        MissileTest::SetUp();
        RaceWithShips(0);
        DropPlayerZero();
        Step();
        KelvoGFX::DXDevice* device = m_engine->GetDevice();
        // The recording stand-in loads no picture: the font's atlas is cached
        // as a render target of its size, and the font, which the game loaded
        // without it, loaded again.
        graphicstest::AddAtlas(device, "MeiryoUI", 256, 256);
        device->GetResourceManager()->Remove("_FONT_MeiryoUI_");
        g_labelCamera = device->CreateCamera(KelvoGFX::Viewport{0, 0, device->GetWindowWidth(), device->GetWindowHeight()});
        Look(KMAT::Vector3(0, 0, 10), KMAT::Vector3(0, 1, 0));
        VRN::SetEditorCameraHook(&LabelCamera);
    }
    void TearDown() override {
        // The hook goes first so nothing can ask for a camera being destroyed, and the camera goes
        // while the engine still has its device. The global outlives the test, so it is emptied
        // too.
        VRN::SetEditorCameraHook(nullptr);
        if (g_labelCamera) m_engine->GetDevice()->DestroyCamera(g_labelCamera);
        g_labelCamera = KUTL::KelvoPointer<KelvoGFX::iCamera>();
        MissileTest::TearDown();
    }
    // The fields are written directly, so the cached transforms must be refreshed by force before
    // anything projects through them. Up is Z, so the view direction must not be parallel to it.
    void Look(KMAT::Vector3 from, KMAT::Vector3 along) {
        auto* camera = dynamic_cast<KelvoGFX::Camera*>(g_labelCamera.Get());
        camera->m_position = from;
        camera->m_target = from + along;
        camera->m_up = KMAT::Vector4(0, 0, 1, 0);
        camera->UpdateTransformCache(true);
    }
    // The index of the track's checkpoint at that point.
    std::size_t PointAt(const KMAT::Vector3& at) {
        const auto& points = Track().m_checkPoints;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i]->GetTransform()->GetTranslation() == at) return i;
        ADD_FAILURE() << "no checkpoint there";
        return 0;
    }
    std::size_t TextCount() { return m_engine->GetDevice()->GetSceneManager()->GetTexts().size(); }
};

TEST_F(MissileLabelTest, EachCheckpointGetsALabelShowingItsScoreWhereTheEditorCameraSeesIt) {
    Engine().m_launchOptions.openEditor = true;
    const std::size_t textsBefore = TextCount();
    VRN::Missile& missile = AddMissile("Missile", KMAT::Vector3(0, 100, 10));
    Step();
    const auto& points = Track().m_checkPoints;
    ASSERT_EQ(missile.m_scoreLabels.size(), points.size());
    EXPECT_EQ(TextCount(), textsBefore + points.size());
    // 1000 ahead: shown at the middle of the 2D space with its score; 2000
    // and more away: hidden.
    const std::size_t near = PointAt(TrackLayout::CheckPoint(0));
    const std::size_t far = PointAt(TrackLayout::CheckPoint(1));
    KelvoGFX::iText* label = missile.m_scoreLabels[near].Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLayerMask(), 1);
    EXPECT_EQ(label->m_x, 640.0f);
    EXPECT_EQ(label->m_y, 360.0f);
    EXPECT_EQ(label->m_color, KelvoGFX::Color(0, 0, 0, 1));
    char expected[64];
    // The label shows the score without the near exemption, so the same flags are needed here to
    // get the same text.
    std::snprintf(expected, sizeof expected, "%.4f", missile.ScoreTarget(*points[near]->GetTransform(), true, false));
    EXPECT_EQ(label->m_text, expected);
    EXPECT_EQ(missile.m_scoreLabels[far]->GetLayerMask(), 0);

    // A checkpoint in the camera's eye plane has no place on screen.
    Look(TrackLayout::CheckPoint(0) - KMAT::Vector3(500, 0, 0), KMAT::Vector3(0, 1, 0));
    Step();
    EXPECT_EQ(missile.m_scoreLabels[near]->GetLayerMask(), 0);
    // Without the editor's camera every label is hidden.
    Look(KMAT::Vector3(0, 0, 10), KMAT::Vector3(0, 1, 0));
    Step();
    EXPECT_EQ(missile.m_scoreLabels[near]->GetLayerMask(), 1);
    VRN::SetEditorCameraHook(nullptr);
    Step();
    for (const auto& each : missile.m_scoreLabels) EXPECT_EQ(each->GetLayerMask(), 0);

    // A copy starts with no labels and leaves the source's at its shutdown.
    auto copy = std::make_unique<VRN::Missile>(missile);
    // The texts belong to the missile that made them. If a copy took the pointers along, its
    // shutdown would destroy labels the source still uses, which the unchanged count rules out.
    EXPECT_TRUE(copy->m_scoreLabels.empty());
    copy->Shutdown();
    copy.reset();
    EXPECT_EQ(TextCount(), textsBefore + points.size());
    missile.Shutdown();
    EXPECT_TRUE(missile.m_scoreLabels.empty());
    EXPECT_EQ(TextCount(), textsBefore);
}

TEST_F(MissileLabelTest, OutsideTheEditorNoLabelIsMade) {
    // SetUp has installed both camera and hook, so the launch option alone keeps the labels away.
    Engine().m_launchOptions.openEditor = false;
    VRN::Missile& missile = AddMissile("Missile", KMAT::Vector3(0, 100, 10));
    const std::size_t textsBefore = TextCount();
    Step();
    EXPECT_TRUE(missile.m_scoreLabels.empty());
    EXPECT_EQ(TextCount(), textsBefore);
}

TEST_F(MissileLabelTest, TheMissilesRemovalDestroysItsLabels) {
    Engine().m_launchOptions.openEditor = true;
    const std::size_t textsBefore = TextCount();
    AddMissile("Missile", KMAT::Vector3(0, 100, 10));
    Step();
    // Makes sure there were labels to destroy; without it the final check would pass even if none
    // had been made.
    EXPECT_GT(TextCount(), textsBefore);
    Engine().RemoveEntity("Missile");
    Step();
    EXPECT_EQ(TextCount(), textsBefore);
}

}  // namespace
