/*
 * Drives a spawned ship's visual effects, its rock dust and the sky by hand and checks which
 * particle systems run, where they sit and which layers they are drawn on. The usual path is to
 * write state straight into the ship's components (energy, velocity, boost, a contact), call
 * Update with a chosen time step, then read back the systems and scene nodes. Effects that follow
 * motion compare the place seen by one update with the next, so such tests run one update at the
 * spawn place before moving the ship. Exact comparisons, with a tolerance of zero, stand for "this
 * was not touched".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "delegate.h"
#include "matrix4.h"
#include "racetest/shiptest.h"
#include "scene/inode.h"
#include "scene/particleemitter.h"

#include "components/destructible.h"
#include "components/environmenteffects.h"
#include "systems/graphics.h"

namespace {

using racetest::ExpectMatrixNear;
using racetest::SpawnedShip;

constexpr float kHalfPi = 1.5707964f;

// Products of these matrices act on column vectors, so the rightmost factor applies first; the
// tests read a translation's y at (1, 3).
KMAT::Matrix4 Translation(const KMAT::Vector3& t) { return KMAT::Matrix4::Translation(t.x, t.y, t.z); }
// Takes up first and forward second. The effect tests pass the direction an effect points back
// along as up, so swapping the arguments would still give a valid frame, but the wrong one.
KMAT::Matrix4 Axes(KMAT::Vector3 up, KMAT::Vector3 forward) {
    KMAT::Quaternion q;
    q.FromAxes(up, forward, true);
    return q.ToMatrix();
}

// Spawning, contacts and the Running query come from the base fixture; what is added here reads
// the placement of effects and wings.
class ShipEffectsTest : public racetest::ShipTest {
protected:
    // Reads the transform that was last handed to the particle system, so a placement can be
    // checked without drawing a frame.
    static KMAT::Matrix4 Placed(KelvoGFX::iParticleSystem* system) { return Effect(system)->m_transform; }
    // Dereferences the wing without a check, so it is no use where a wing model is missing and its
    // entry is null.
    static KelvoGFX::iNode* WingNode(const SpawnedShip& s, int i) { return s.effects->m_wings[i]->m_node; }
};

TEST_F(ShipEffectsTest, EachPlayersTrailsAreDrawnForItsOwnCameraOrForTheOthers) {
    struct Case {
        int player;
        int own;
        int other;
    };
    // The own mask is 4 shifted left by the player number. The other mask is 61 minus that bit:
    // player 1 has 8, and 61 - 8 = 53, which is 1 plus the bits 4, 16 and 32 of the three other
    // players. A trail on both masks would be seen twice by its own player.
    for (const Case& c : {Case{0, 4, 57}, Case{1, 8, 53}, Case{2, 16, 45}, Case{3, 32, 29}}) {
        SpawnedShip s = Spawn(c.player, KMAT::Vector3(50.0f * c.player, 0, 10));
        VRN::ShipEffects& e = *s.effects;
        for (KelvoGFX::iParticleSystem* own : {e.m_trailSelf, e.m_trailBoostLeft, e.m_trailBoostRight, e.m_trailLowEnergy}) {
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(own->GetLayerMask(), c.own) << c.player;
        }
        EXPECT_EQ(e.m_trailOther->GetLayerMask(), c.other) << c.player;
        EXPECT_TRUE(Running(e.m_trailOther));
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(e.m_wings[i], nullptr);
            EXPECT_EQ(e.m_wings[i]->m_index, i);
            // The wings are on layer 2 before the first update, unlike the own trails, which get
            // there through Update.
            EXPECT_EQ(WingNode(s, i)->GetLayerMask(), 2);
        }
        // An update shows the hull and hands the normal and boost trails to
        // the world layer; the low-energy trail keeps its player's bit.
        e.Update(0.1f);
        EXPECT_EQ(s.entity->GetModel()->m_node->GetLayerMask(), 7);
        EXPECT_EQ(e.m_trailSelf->GetLayerMask(), 2);
        EXPECT_EQ(e.m_trailBoostRight->GetLayerMask(), 2);
        EXPECT_EQ(e.m_trailLowEnergy->GetLayerMask(), c.own);
        EXPECT_EQ(e.m_trailOther->GetLayerMask(), c.other);
    }
}

TEST_F(ShipEffectsTest, WingsTiltTowardTheStateAndAFrameWithoutTimeLeavesThemButPlacesTheTrails) {
    SpawnedShip s = Spawn(0);
    VRN::ShipEffects& e = *s.effects;
    s.movement->m_isBoosting = true;
    s.movement->m_bankAngle = 0.2f;
    s.movement->m_pitchAngle = 0.1f;
    e.Update(0.1f);  // boosting: rate 5, targets roll 1, pitch 1, yaw 0
    const VRN::ShipEffects::Wing& wing = *e.m_wings[1];
    // The rate times the step is 5 * 0.1 = 0.5, so a factor that starts at 0 and has a target of 1
    // comes to 0.5, while the yaw factor is already at its target.
    EXPECT_FLOAT_EQ(wing.m_rollFactor, 0.5f);
    EXPECT_FLOAT_EQ(wing.m_pitchFactor, 0.5f);
    EXPECT_FLOAT_EQ(wing.m_yawFactor, 0.0f);
    // The hull's lean, pitch about X and then bank about Y, in the ship's frame. Wings and boost
    // trails both hang below it, so it is built once for the two checks.
    const KMAT::Matrix4 tilt =
        s.transform->GetMatrix() * KMAT::Matrix4::RotationX(0.1f) * KMAT::Matrix4::RotationY(0.2f);
    // Read from the right: a half turn about Z, the wing's own roll and pitch scaled by the
    // factors of 0.5 just checked, a yaw of zero, the move out to the mount, and last the hull's
    // lean. Changing the order would swing the wing about the ship's centre instead of its mount.
    const KMAT::Matrix4 expected = tilt * KMAT::Matrix4::RotationY(0.0f) * Translation(KMAT::Vector3(1.0f, 0.5f, 0.7f)) *
                                   KMAT::Matrix4::RotationZ(0.0f) * KMAT::Matrix4::RotationX(-0.1f * 0.5f) *
                                   KMAT::Matrix4::RotationY(0.5f * 0.5f) *
                                   KMAT::Matrix4(-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ExpectMatrixNear(WingNode(s, 1)->GetTransform(false, false), expected);
    // The boost trail takes the same lean but its own offset, 1.2 to the side and 6 behind, and
    // none of the wing's rotation.
    ExpectMatrixNear(Placed(e.m_trailBoostRight), tilt * KMAT::Matrix4::Translation(1.2f, -6.0f, 0.0f));

    // No time: the wings stay, the trails follow the ship.
    const KMAT::Matrix4 wings = WingNode(s, 1)->GetTransform(false, false);
    // Levelling the hull would change the wing's matrix if it were written again, so finding it
    // unchanged proves that the step without time skipped the wings.
    s.movement->m_bankAngle = s.movement->m_pitchAngle = 0.0f;
    s.transform->SetTranslation(KMAT::Vector3(0, 40, 10));
    s.ship->m_thrust = 1.0f;
    e.Update(0.0f);
    ExpectMatrixNear(WingNode(s, 1)->GetTransform(false, false), wings, 0.0f);
    // The ship is at y = 40 and full thrust has had no time to pull the trail back, so the offset
    // is still 0.
    EXPECT_NEAR(Placed(e.m_trailSelf)(1, 3), 40.0f, 1e-3f);

    // The own trail eases back with the throttle, and four times faster when it closes.
    e.Update(0.1f);
    // The offset heads for -8 at full thrust and covers a tenth of the way in 0.1 s, giving -0.8.
    EXPECT_NEAR(e.m_trailOffset, -8.0f * 0.1f, 1e-5f);
    s.ship->m_thrust = 0.0f;
    const float before = e.m_trailOffset;
    e.Update(0.1f);
    // With the throttle closed the goal is 0 and the step covers 0.4 of the way: -0.8 becomes
    // -0.48, which puts the trail at y = 39.52.
    EXPECT_NEAR(e.m_trailOffset, before * (1.0f - 0.4f), 1e-5f);
    EXPECT_NEAR(Placed(e.m_trailSelf)(1, 3), 40.0f + e.m_trailOffset, 1e-3f);
}

TEST_F(ShipEffectsTest, TrailsFollowBoostEnergyAndTheDisabledState) {
    SpawnedShip s = Spawn(0);
    VRN::ShipEffects& e = *s.effects;
    struct Case {
        float energy;
        bool boosting;
        bool disabled;
        bool self, boost, low, other, emp;
    };
    // The rows run in order on one ship, so each starts from the systems the row before left
    // running. With 20 energy a boost swaps the normal and boost trails for the low-energy one,
    // but without a boost the normal trail stays. Being disabled wins over boosting, and the last
    // row shows that the ship comes back from it.
    const Case cases[] = {
        {100.0f, false, false, true, false, false, true, false},
        {100.0f, true, false, true, true, false, true, false},
        {20.0f, true, false, false, false, true, true, false},
        {20.0f, false, false, true, false, false, true, false},
        {0.0f, true, true, false, false, false, false, true},
        {100.0f, false, false, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        s.energy->m_energy = c.energy;
        s.movement->m_isBoosting = c.boosting;
        s.ship->m_isDisabled = c.disabled;
        e.Update(0.1f);
        const std::string what = std::to_string(c.energy) + (c.boosting ? " boosting" : "") + (c.disabled ? " disabled" : "");
        EXPECT_EQ(Running(e.m_trailSelf), c.self) << what;
        EXPECT_EQ(Running(e.m_trailBoostLeft), c.boost) << what;
        EXPECT_EQ(Running(e.m_trailBoostRight), c.boost) << what;
        EXPECT_EQ(Running(e.m_trailLowEnergy), c.low) << what;
        EXPECT_EQ(Running(e.m_trailOther), c.other) << what;
        EXPECT_EQ(Running(e.m_empHit), c.emp) << what;
        // None of these states may start the rock impact, which has no row of its own in the
        // table.
        EXPECT_FALSE(Running(e.m_rockImpact)) << what;
    }
}

TEST_F(ShipEffectsTest, TheShieldShowsForAFifthOfASecondAfterDamage) {
    SpawnedShip s = Spawn(0);
    VRN::ShipEffects& e = *s.effects;
    e.Update(0.1f);
    EXPECT_FALSE(Running(e.m_shield));
    // The ship's Destructible raises its damage signal.
    KUTL::KelvoPointer<KENG::Destructible> destructible = s.entity->GetComponent<KENG::Destructible>();
    ASSERT_NE(destructible.Get(), nullptr);
    EXPECT_EQ(destructible->m_effectArchetype, "explosion");
    // The signal is raised directly, with an empty controller pointer, so the shield has to react
    // without knowing who did the damage.
    destructible->m_damageSignal.Invoke(destructible, KUTL::KelvoPointer<KENG::Controller>(), 10.0f);
    e.Update(0.1f);
    // 0.1 s of the flash has been used by this update. The next one brings the total to 0.25 s,
    // past the fifth of a second.
    EXPECT_TRUE(Running(e.m_shield));
    e.Update(0.15f);
    EXPECT_FALSE(Running(e.m_shield));
    // The timer stops at exactly 0 rather than running below it by the 0.05 s that the last step
    // went over.
    EXPECT_EQ(e.m_shieldTimer, 0.0f);

    // A hard hit on level geometry flashes it too.
    s.audio->OnCollisionEnter(Contact(LevelPiece("Models\\m_metal_wall.kmb"), KMAT::Vector3(0, -1, 0), 100.0f));
    e.Update(0.1f);
    EXPECT_TRUE(Running(e.m_shield));
}

TEST_F(ShipEffectsTest, ShowShipOffHidesTheHullTheOwnTrailsAndTheWingsOnly) {
    SpawnedShip s = Spawn(2);
    VRN::ShipEffects& e = *s.effects;
    KENG::Graphics& graphics = *Engine().GetSystem<KENG::Graphics>().Get();
    // The switch belongs to the graphics system, not to the ship, and takes effect at the ship's
    // next effects update.
    graphics.m_showShip = false;
    e.Update(0.1f);
    EXPECT_EQ(s.entity->GetModel()->m_node->GetLayerMask(), 0);
    for (KelvoGFX::iParticleSystem* own : {e.m_trailSelf, e.m_trailBoostLeft, e.m_trailBoostRight})
        EXPECT_EQ(own->GetLayerMask(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(WingNode(s, i)->GetLayerMask(), 0);
    // For player 2 the own bit is 16 and the others' mask is 45. Neither depends on the switch, so
    // the other players keep seeing this ship's trail.
    EXPECT_EQ(e.m_trailLowEnergy->GetLayerMask(), 16);
    EXPECT_EQ(e.m_trailOther->GetLayerMask(), 45);
    graphics.m_showShip = true;
    e.Update(0.1f);
    // Hiding is not a lasting state: the update writes the usual masks again as soon as the switch
    // is back on.
    EXPECT_EQ(s.entity->GetModel()->m_node->GetLayerMask(), 7);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(WingNode(s, i)->GetLayerMask(), 2);
}

TEST_F(ShipEffectsTest, TheOtherTrailPointsBackAlongTheLastMotionAndKeepsItStandingStill) {
    SpawnedShip s = Spawn(0, KMAT::Vector3(0, 0, 10));
    VRN::ShipEffects& e = *s.effects;
    // Gives the next update a place to measure the motion from.
    e.Update(0.1f);  // the first frame at the spawn place
    s.transform->SetTranslation(KMAT::Vector3(3, 0, 10));
    e.Update(0.1f);
    // The ship moved along +X, so the effect's up axis points along -X, back the way it came, with
    // world up as its forward axis.
    const KMAT::Matrix4 along = Translation(KMAT::Vector3(3, 0, 10)) * Axes(KMAT::Vector3(-1, 0, 0), KMAT::Vector3(0, 0, 1));
    ExpectMatrixNear(Placed(e.m_trailOther), along);
    e.Update(0.1f);  // standing still
    // Without motion there is no direction to derive, so the last transform is kept to the bit.
    ExpectMatrixNear(Placed(e.m_trailOther), along, 0.0f);
    // Motion along world up would make both axes of the frame parallel. The whole transform is
    // kept then, position included: the trail stays at z = 10 although the ship is at 30.
    s.transform->SetTranslation(KMAT::Vector3(3, 0, 30));  // straight up
    e.Update(0.1f);
    ExpectMatrixNear(Placed(e.m_trailOther), along, 0.0f);
}

TEST_F(ShipEffectsTest, AShipWithoutItsEffectFilesAndWingModelsRunsTenSeconds) {
    std::filesystem::path resources = std::filesystem::path(m_tree->Str()) / "Resources";
    // The files have to go before the spawn, since that is when the ship loads its effects and
    // wing models.
    std::filesystem::remove_all(resources / "ParticleEffects");
    for (int i = 0; i < 4; ++i)
        std::filesystem::remove(resources / "Models" / ("m_ship_vavazezi_00_wing" + std::to_string(i) + ".kmb"));
    SpawnedShip s = Spawn(0);
    // The device gives a missing effect as a system without emitters.
    for (KelvoGFX::iParticleSystem* effect : {s.effects->m_trailSelf, s.effects->m_shield, s.dust->m_dust})
        EXPECT_TRUE(!effect || effect->GetEmitterCount() == 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.effects->m_wings[i], nullptr);
    // The dust scales are read from the effect's emitters, so without any there is nothing to
    // scale by.
    EXPECT_FALSE(s.dust->m_hasDustScales);
    // Set by hand so that the updates below take the dust's rock branch without needing a contact.
    s.dust->m_onRock = true;
    // 600 steps of a sixtieth make the ten seconds. Boost is on for 50 frames of each 100, the
    // ship is disabled for frames 301 to 399, and each seventh frame has no velocity, so the
    // states overlap in many ways. The test asks only that nothing crashes on the missing parts.
    for (int i = 0; i < 600; ++i) {
        s.movement->m_isBoosting = i % 100 < 50;
        s.ship->m_isDisabled = i > 300 && i < 400;
        s.rigid->m_velocity = s.Forward() * (i % 7 == 0 ? 0.0f : 200.0f);
        s.effects->Update(1.0f / 60.0f);
        s.dust->Update(1.0f / 60.0f);
        Step();
    }
    // Shutting down has to cope with the missing systems and wings as well.
    s.effects->Shutdown();
    s.dust->Shutdown();
}

// ---- the dust ----

class DustTest : public ShipEffectsTest {
protected:
    // Gives a ship that already counts as being on rock. The flag holds until another level
    // contact changes it, so one soft touch is enough for a whole test. The check inside is an
    // EXPECT because an ASSERT can't be used in a function that returns a value.
    SpawnedShip OnRock() {
        SpawnedShip s = Spawn(0);
        s.dust->OnCollisionEnter(Contact(LevelPiece("Models\\m_rock_canyon.kmb"), KMAT::Vector3(0, 0, 1), 5.0f));
        EXPECT_TRUE(s.dust->m_onRock);
        return s;
    }
    // Holding the four dust systems in one value lets a test state in a single comparison both
    // what runs and what must not.
    struct Shown {
        bool dust, left, right, grind;
        bool operator==(const Shown&) const = default;
    };
    static Shown Showing(const SpawnedShip& s) {
        return {Running(s.dust->m_dust), Running(s.dust->m_driftLeft), Running(s.dust->m_driftRight),
                Running(s.dust->m_grind)};
    }
};

TEST_F(DustTest, OnlyRockRaisesDustAndOnlyLevelContactsDecide) {
    SpawnedShip s = Spawn(0);
    // Rock alone raises no dust, the ship has to move too, so a fixed speed leaves the surface as
    // the thing that varies.
    s.rigid->m_velocity = s.Forward() * 100.0f;
    struct Case {
        const char* model;
        int kind;
        bool rock;
    };
    const int level = KPHY::RigidBody::KIND_LEVEL;
    // The order matters, since the flag carries over from row to row. The first row shows that
    // upper and lower case are the same in the model's name. The third has a rock name on a
    // dynamic body and leaves the flag off as the track slab set it; the fourth, the same name on
    // level geometry, turns it on.
    for (const Case& c : {Case{"Models\\M_Rock_Slab.kmb", level, true}, Case{"Models\\track_slab.kmb", level, false},
                          Case{"Models\\m_rock_x.kmb", KPHY::RigidBody::KIND_DYNAMIC, false},
                          Case{"Models\\m_rock_x.kmb", level, true}, Case{"", level, false}}) {
        s.dust->OnCollisionEnter(Contact(LevelPiece(c.model, c.kind), KMAT::Vector3(0, 0, 1), 5.0f));
        EXPECT_EQ(s.dust->m_onRock, c.rock) << c.model << " " << c.kind;
        s.dust->Update(0.1f);
        EXPECT_EQ(Showing(s), (Shown{c.rock, false, false, false})) << c.model;
    }
}

TEST_F(DustTest, StraightAheadOnRockRaisesDustScaledWithSpeedUnderTheNose) {
    SpawnedShip s = OnRock();
    EXPECT_EQ(s.dust->m_dustStartScale[0], 1.0f);
    EXPECT_EQ(s.dust->m_dustEndScale[1], 6.0f);
    KelvoGFX::iParticleEmitter* first = s.dust->m_dust->GetEmitter(0);
    struct Case {
        float speed;
        float endMin, endMax;
    };
    // The upper end scale fits 2 + (6 - 2) * speed / 300: 3.33 at 100 and 10 at 600. The fraction
    // passes 1 at high speed and is not held there, so the puffs outgrow the scale of 6 in the
    // effect itself.
    for (const Case& c : {Case{100.0f, 2.0f, 2.0f + 4.0f / 3.0f}, Case{600.0f, 7.0f, 10.0f}}) {
        s.rigid->m_velocity = s.Forward() * c.speed;
        s.dust->Update(0.1f);
        EXPECT_EQ(Showing(s), (Shown{true, false, false, false})) << c.speed;
        EXPECT_NEAR(first->m_description.m_scaleEnd.m_min, c.endMin, 1e-4f) << c.speed;
        EXPECT_NEAR(first->m_description.m_scaleEnd.m_max, c.endMax, 1e-4f) << c.speed;
        // The dust leads the ship by a fifteenth of its speed, 6.7 units at 100 and 40 at 600, and
        // lies 5 below its centre.
        const KMAT::Vector3 at = KMAT::Vector3(0, 0, 10) + s.Forward() * (c.speed / 15.0f) - s.Up() * 5.0f;
        ExpectMatrixNear(Placed(s.dust->m_dust),
                         Translation(at) * Axes(-s.Forward(), s.Up()) * KMAT::Matrix4::RotationX(kHalfPi));
    }
    s.rigid->m_velocity = KMAT::Vector3(0, 0, 0);
    s.dust->Update(0.1f);
    EXPECT_EQ(Showing(s), (Shown{false, false, false, false}));
    // The speed is restored first, so that being in the air is the only reason left for the dust
    // to stop.
    s.rigid->m_velocity = s.Forward() * 100.0f;
    s.movement->m_isGrounded = false;  // in the air
    s.dust->Update(0.1f);
    EXPECT_EQ(Showing(s), (Shown{false, false, false, false}));
}

TEST_F(DustTest, ADriftSpraysOnItsSideRaisingItsSignalAndASwapKeepsBoth) {
    SpawnedShip s = OnRock();
    int left = 0, right = 0;
    // The signals call back into these locals through their addresses, so the counters must
    // outlive the updates that raise them.
    struct Counter {
        int* count;
        void Hit() { ++*count; }
    } leftCounter{&left}, rightCounter{&right};
    s.dust->m_onDriftLeft.Connect(KUTL::MakeDelegate(&leftCounter, &Counter::Hit));
    s.dust->m_onDriftRight.Connect(KUTL::MakeDelegate(&rightCounter, &Counter::Hit));
    // Sliding at 60 degrees off the nose (g = 0.5), 200 fast.
    const float sideways = 200.0f * std::sin(1.0471976f);
    const float ahead = 200.0f * std::cos(1.0471976f);
    s.rigid->m_velocity = KMAT::Vector3(sideways, ahead, 0);  // V.y F.x - V.x F.y < 0: left
    s.dust->Update(0.1f);
    s.dust->Update(0.1f);
    EXPECT_EQ(Showing(s), (Shown{false, true, false, false}));
    // One count for each of the two updates: the signal is raised for as long as the drift lasts,
    // not just when it starts.
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 0);
    // The spray sits 5 below the ship's centre and points back along the hull, not along the
    // direction of the slide.
    ExpectMatrixNear(Placed(s.dust->m_driftLeft),
                     Translation(KMAT::Vector3(0, 0, 5)) * Axes(KMAT::Vector3(0, -1, 0), KMAT::Vector3(0, 0, 1)) *
                         KMAT::Matrix4::RotationX(kHalfPi));
    s.rigid->m_velocity = KMAT::Vector3(-sideways, ahead, 0);
    s.dust->Update(0.1f);
    // The left spray goes on running after the swap, but its signal is no longer raised, so the
    // left count stays at 2.
    EXPECT_EQ(Showing(s), (Shown{false, true, true, false}));
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 2);

    // Too slow for a drift, or reversing: nothing.
    s.rigid->m_velocity = KMAT::Vector3(-sideways, ahead, 0) * 0.7f;
    s.dust->Update(0.1f);
    EXPECT_EQ(Showing(s), (Shown{false, false, false, false}));
    s.rigid->m_velocity = s.Forward() * -200.0f;
    s.dust->Update(0.1f);
    EXPECT_EQ(Showing(s), (Shown{false, false, false, false}));
}

TEST_F(DustTest, ADisabledShipGrindsSparksBackAlongItsMotionScaledBySpeed) {
    SpawnedShip s = OnRock();
    int grinds = 0;
    struct Counter {
        int* count;
        void Hit() { ++*count; }
    } counter{&grinds};
    s.dust->m_onGrind.Connect(KUTL::MakeDelegate(&counter, &Counter::Hit));
    // Records the spawn place, from which the next update takes the direction of motion.
    s.dust->Update(0.1f);  // the first frame at the spawn place
    s.ship->m_isDisabled = true;
    // Velocity and position play separate parts here: the velocity sets the size of the sparks,
    // the change of position sets their direction.
    s.rigid->m_velocity = KMAT::Vector3(250, 0, 0);
    s.transform->SetTranslation(KMAT::Vector3(4, 0, 10));  // moved +X since the last update
    s.dust->Update(0.1f);
    // The ship is still on rock, but being disabled replaces dust and drift with the grind.
    EXPECT_EQ(Showing(s), (Shown{false, false, false, true}));
    EXPECT_EQ(grinds, 1);
    // Half size at rest and full size at 500: a speed of 250 gives 0.75, so the start scale is
    // 0.675 and the end scale runs from 0.75 to 1.125.
    const float k = 0.5f * 250.0f / 500.0f + 0.5f;
    KelvoGFX::iParticleEmitter* emitter = s.dust->m_grind->GetEmitter(0);
    EXPECT_FLOAT_EQ(emitter->m_description.m_scaleStart.m_min, 0.9f * k);
    EXPECT_FLOAT_EQ(emitter->m_description.m_scaleStart.m_max, 0.9f * k);
    EXPECT_FLOAT_EQ(emitter->m_description.m_scaleEnd.m_min, k);
    EXPECT_FLOAT_EQ(emitter->m_description.m_scaleEnd.m_max, 1.5f * k);
    const KMAT::Matrix4 back = Translation(KMAT::Vector3(4, 0, 10)) * Axes(KMAT::Vector3(-1, 0, 0), KMAT::Vector3(0, 0, 1)) *
                               KMAT::Matrix4::RotationX(kHalfPi);
    ExpectMatrixNear(Placed(s.dust->m_grind), back);
    // Not moved since: the direction is kept.
    s.dust->Update(0.1f);
    ExpectMatrixNear(Placed(s.dust->m_grind), back, 0.0f);
    // The grind signal depends on speed, not on a change of position, so it is raised again
    // although the ship stayed in place.
    EXPECT_EQ(grinds, 2);
    // Below 20 no sparks.
    s.rigid->m_velocity = KMAT::Vector3(19, 0, 0);
    s.dust->Update(0.1f);
    EXPECT_FALSE(Running(s.dust->m_grind));
}

// ---- the sky ----

TEST_F(ShipEffectsTest, TheSkyTurnsItsNodesAboutTheirOwnYAxesAndLeavesThePivot) {
    KUTL::KelvoPointer<KENG::Entity> entity = MakeEntity("Effects");
    VRN::EnvironmentEffects* effects = entity->AddComponent<VRN::EnvironmentEffects>().Get();
    ASSERT_NE(effects, nullptr);
    // Has to come before the lookup, which would not find the sky otherwise.
    Step(0.0f);  // the sky's entity joins
    KENG::Entity* sky = Engine().FindEntity("SkyRing").Get();
    ASSERT_NE(sky, nullptr);
    KelvoGFX::iNode* root = sky->GetModel()->m_node;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetLayerMask(), 128);
    // The file holds the transforms in the model; a ring's node keeps the part
    // below the pivot.
    std::map<std::string, KMAT::Matrix4> file;
    for (const racetest::SkyNode& node : racetest::SkyNodes()) {
        file[node.path] = node.transform;
        ASSERT_NE(root->FindNode(node.path, false), nullptr) << node.path;
        EXPECT_EQ(root->FindNode(node.path, false)->GetLayerMask(), 128) << node.path;
    }
    // A node's transform is relative to its parent, so a ring's expected value is the inverse of
    // the pivot times the ring's transform in the model.
    KMAT::Matrix4 pivotInverse;
    ASSERT_TRUE(pivotInverse.SetInverse(file["ring_pivot"]));
    // This rfind matches only at position 0, so it tests for a prefix. The pivot's own entry has
    // no slash and keeps its transform.
    for (auto& [path, transform] : file)
        if (path.rfind("ring_pivot/", 0) == 0) transform = pivotInverse * transform;
    // One second makes each expected angle equal to that node's turning rate.
    effects->Update(1.0f);
    struct Case {
        const char* path;
        float angle;
    };
    // The turn is multiplied on the right, which makes it a turn about the node's own Y axis; on
    // the left it would swing the node about its parent's. The pivot is listed with 0 because a
    // turn there would carry the rings along.
    for (const Case& c : {Case{"globe", -0.01f}, Case{"clouds0", -0.14f}, Case{"clouds2", -0.06f},
                          Case{"ring_pivot/ring00", 0.15f}, Case{"ring_pivot/ring03", 0.015f},
                          Case{"ring_pivot/ring09", -0.075f}, Case{"ring_pivot/ring15", 0.15f},
                          Case{"ring_pivot", 0.0f}})
        ExpectMatrixNear(root->FindNode(c.path, false)->GetTransform(false, false),
                         file[c.path] * KMAT::Matrix4::RotationY(c.angle), 1e-5f);
    // No time, no turn.
    const KMAT::Matrix4 turned = root->FindNode("clouds0", false)->GetTransform(false, false);
    effects->Update(0.0f);
    ExpectMatrixNear(root->FindNode("clouds0", false)->GetTransform(false, false), turned, 0.0f);
}

}  // namespace
