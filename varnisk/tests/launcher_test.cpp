/*
 * Fires missile launchers and shock waves from ships in a small race and inspects what follows at
 * once: the spawned entities, their rigid bodies, the shooter's energy, and which ships are
 * disabled or pushed. Spawned entities are recognised by their generated name. Ships are placed
 * first and a step of zero time brings their poses up to date before a shot reads them. The shock
 * wave tests build on the launcher fixture to reuse that search.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "racetest/weapontest.h"

#include "components/abilities/ability.h"
#include "components/missilelauncher.h"
#include "components/particlesystem.h"
#include "components/pointlight.h"
#include "components/shipenergy.h"
#include "other/shockwave.h"
#include "systems/physics.h"

namespace {

using racetest::WeaponTest;

// The axis must have length 1, otherwise the result is not a unit quaternion and would not be a
// pure rotation.
KMAT::Quaternion About(const KMAT::Vector3& axis, float angle) {
    const float s = std::sin(angle / 2.0f);
    return KMAT::Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f));
}

class LauncherTest : public WeaponTest {
protected:
    // The entities whose name starts with "UniqueName_".
    std::vector<KENG::Entity*> Spawned() {
        std::vector<KENG::Entity*> found;
        // Both lists are searched, so an entity is found whether or not a step has followed the
        // shot. Calling rfind from position 0 tests for the prefix alone.
        for (const auto& [name, entity] : Engine().m_entityMap)
            if (name.rfind("UniqueName_", 0) == 0 && entity.Get()) found.push_back(entity.Get());
        for (const auto& entity : Engine().m_newEntities)
            if (entity.Get() && entity->m_name.rfind("UniqueName_", 0) == 0) found.push_back(entity.Get());
        return found;
    }
    VRN::MissileLauncher& LauncherOf(int n) { return *ShipOf(n).GetComponent<VRN::MissileLauncher>().Get(); }
    VRN::ShipEnergy& EnergyOf(int n) { return *ShipOf(n).GetComponent<VRN::ShipEnergy>().Get(); }
};

TEST_F(LauncherTest, TheMissileLeaves40AheadAtThreeTimesTheShipsVelocity) {
    RaceWithShips(1);
    VRN::Ship& ship = ShipOf(0);
    // A quarter turn, so that a missile placed along a fixed world axis instead of the ship's own
    // forward would be caught.
    const KMAT::Quaternion turned = About(KMAT::Vector3(0, 0, 1), 3.14159265f / 2.0f);  // forward is -X
    ship.GetBody()->SetOrientation(turned);
    // The velocity is deliberately not along the ship's forward, which shows that the whole vector
    // is tripled: (-100, 50, 0) becomes (-300, 150, 0).
    Place(ship, KMAT::Vector3(0, 500, 3), KMAT::Vector3(-100, 50, 0));
    Step(0.0f);
    const KMAT::Vector3 at = ship.GetTransform()->GetTranslation();
    const KMAT::Vector3 velocity = ship.GetBody()->GetRigidBody()->m_velocity;
    LauncherOf(0).Fire();
    std::vector<KENG::Entity*> spawned = Spawned();
    ASSERT_EQ(spawned.size(), 1u);
    KENG::Entity& missile = *spawned[0];
    KPHY::RigidBody& rigid = *missile.GetBody()->GetRigidBody();
    // Forward is -X after the turn, so 40 ahead means 40 less in x and no change in y.
    EXPECT_NEAR(rigid.m_position.x, at.x - 40, 1e-3f);
    EXPECT_NEAR(rigid.m_position.y, at.y, 1e-3f);
    EXPECT_NEAR(rigid.m_orientation.k, turned.k, 1e-5f);
    EXPECT_EQ(rigid.m_velocity, velocity * 3.0f);
    EXPECT_EQ(rigid.m_inverseMass, 10000.0f);
    EXPECT_EQ(rigid.m_acceleration, KMAT::Vector3());
    EXPECT_EQ(rigid.m_maxLinearSpeed, 700.0f);
    EXPECT_TRUE(rigid.m_awake);
    // The Destructible comes before the Missile, which listens to it.
    int destructible = -1;
    // Both start at -1 for not found. If the Missile were absent, the comparison below would fail
    // too, since no index is less than -1.
    int homing = -1;
    for (size_t i = 0; i < missile.m_componentVector.size(); ++i) {
        KENG::Component* c = missile.m_componentVector[i].Get();
        if (dynamic_cast<KENG::Destructible*>(c)) destructible = static_cast<int>(i);
        if (dynamic_cast<VRN::Missile*>(c)) homing = static_cast<int>(i);
    }
    ASSERT_GE(destructible, 0);
    EXPECT_LT(destructible, homing);
    KENG::Destructible& life = *missile.GetComponent<KENG::Destructible>();
    EXPECT_EQ(life.m_effectArchetype, "emp");
    EXPECT_EQ(life.m_aliveTime, 10.0f);
    // The shooter is recorded as the controller and not as the ship it flies.
    EXPECT_EQ(missile.GetComponent<VRN::Missile>()->m_shooter.Get(), Game().GetController(0).Get());
    EXPECT_EQ(missile.GetComponent<KENG::PointLight>()->diffuseColor, KMAT::Vector3(0, 0, 3));
    EXPECT_EQ(missile.GetComponent<KENG::ParticleSystem>()->m_fileName, "ParticleEffects\\Vavazezi_TrailOther.pfx");
    EXPECT_NE(missile.GetComponent<KENG::Emitter>().Get(), nullptr);

    // A fast ship's missile is capped by its rigid body.
    Step(1.0f / 60.0f);
    // Three times 400 is 1200, above the limit of 700.
    Place(ship, at, KMAT::Vector3(0, 400, 0));
    LauncherOf(0).Fire();
    // The rigid body applies its limit when it is stepped, so the speed is read only after this;
    // the small slack absorbs rounding.
    Step(1.0f / 60.0f);
    for (KENG::Entity* fired : Spawned())
        EXPECT_LE(fired->GetBody()->GetRigidBody()->m_velocity.Length(), 700.0f + 1e-2f);
}

TEST_F(LauncherTest, AShotCosts30AndWith20LeftTheShipIsDisabledButTheMissileLeaves) {
    RaceWithShips(1);
    VRN::ShipEnergy& energy = EnergyOf(0);
    LauncherOf(0).Fire();
    EXPECT_FLOAT_EQ(energy.m_energy, 70.0f);
    EXPECT_FALSE(ShipOf(0).m_isDisabled);
    // Less than the 30 a shot costs. The energy stops at its minimum instead of going to -10, and
    // the shot still counts, so two missiles exist at the end.
    energy.m_energy = 20.0f;
    LauncherOf(0).Fire();
    EXPECT_EQ(energy.m_energy, energy.m_minEnergy);
    EXPECT_TRUE(ShipOf(0).m_isDisabled);
    EXPECT_EQ(ShipOf(0).m_disableTime, 2.5f);
    EXPECT_EQ(Spawned().size(), 2u);
}

TEST_F(LauncherTest, AFullPoolLaunchesNothingAndCostsNothing) {
    RaceWithShips(1);
    // Takes dynamic bodies until the world returns null, which leaves none for a missile. The
    // pointers are kept so that each can be given back.
    std::vector<KPHY::RigidBody*> taken;
    while (KPHY::RigidBody* body = World().AllocateBody(KPHY::RigidBody::KIND_DYNAMIC)) taken.push_back(body);
    LauncherOf(0).Fire();
    EXPECT_TRUE(Spawned().empty());
    EXPECT_EQ(EnergyOf(0).m_energy, 100.0f);
    for (KPHY::RigidBody* body : taken) World().DestroyBody(body, false);
    // A launcher on an entity that is no ship does nothing.
    KUTL::KelvoPointer<KENG::Entity> plain = MakeEntity("Plain");
    Add<VRN::MissileLauncher>(plain, "MissileLauncher")->Fire();
    EXPECT_TRUE(Spawned().empty());
}

class ShockWaveTest : public LauncherTest {
protected:
    // Adds a component with each call, so a test calls it once per ship and keeps the reference.
    VRN::ShockWave& WaveOn(int n) { return *ShipOf(n).GetOwner()->AddComponent<VRN::ShockWave>().Get(); }
};

TEST_F(ShockWaveTest, ChargedOnlyPastOneSecondAndFiredOnlyWhenCharged) {
    RaceWithShips(1);
    VRN::ShockWave& wave = WaveOn(0);
    ASSERT_NE(wave.m_chargeEffect, nullptr);
    EXPECT_FALSE(Running(wave.m_chargeEffect));
    EXPECT_EQ(wave.GetAbilityType(), 1);
    // Cancelling reports false when no charge is running, and a second BeginCharge is refused
    // while one is.
    EXPECT_FALSE(wave.CancelCharge());
    ASSERT_TRUE(wave.BeginCharge());
    EXPECT_FALSE(wave.BeginCharge());
    EXPECT_TRUE(Running(wave.m_chargeEffect));
    wave.Update(0.5f);
    wave.Update(0.5f);
    // Two halves sum to exactly 1, and the charge needs more than 1 s. The refused Activate leaves
    // the charge running, so a further 0.01 s completes it.
    EXPECT_EQ(wave.m_chargeTime, 1.0f);
    EXPECT_FALSE(wave.IsCharged());
    EXPECT_FALSE(wave.Activate());
    EXPECT_TRUE(wave.IsCharging());
    EXPECT_TRUE(Running(wave.m_chargeEffect));
    wave.Update(0.01f);
    EXPECT_TRUE(wave.IsCharged());
    // The glow marks charging only and stops once the charge is full, before the wave is fired.
    EXPECT_FALSE(Running(wave.m_chargeEffect));
    EXPECT_TRUE(wave.Activate());
    EXPECT_FALSE(wave.IsCharging());
    EXPECT_EQ(wave.m_chargeTime, 0.0f);
    EXPECT_EQ(Spawned().size(), 1u);  // the EMP effect

    // The base ability refuses to charge or activate and reports type 0.
    VRN::Ability plain;
    EXPECT_FALSE(plain.Activate());
    EXPECT_FALSE(plain.BeginCharge());
    EXPECT_EQ(plain.GetAbilityType(), 0);
}

TEST_F(ShockWaveTest, ShipsWithin120OfTheCentreAreDisabledAndPushedButNotItsOwn) {
    RaceWithShips(4);
    const KMAT::Vector3 p(0, 2000, 10);
    Place(ShipOf(0), p);  // carries the wave
    // Their points 5 above them at 119.9 and 120 from the centre 7.5 below p.
    Place(ShipOf(1), p + KMAT::Vector3(119.9f, 0, -12.5f));
    Place(ShipOf(2), p + KMAT::Vector3(-120.0f, 0, -12.5f));
    Place(ShipOf(3), p + KMAT::Vector3(0, 30, -12.5f));
    Step(0.0f);
    VRN::ShockWave& wave = WaveOn(0);
    // Clears what the step may have left in the accumulators, so that any force found later comes
    // from the wave.
    for (int n = 0; n < 4; ++n) ShipOf(n).GetBody()->GetRigidBody()->m_forceAccumulator = KMAT::Vector3();
    wave.Fire();
    EXPECT_FALSE(ShipOf(0).m_isDisabled);
    EXPECT_TRUE(ShipOf(1).m_isDisabled);
    EXPECT_EQ(ShipOf(1).m_disableTime, 3.0f);
    EXPECT_FALSE(ShipOf(2).m_isDisabled);
    EXPECT_TRUE(ShipOf(3).m_isDisabled);
    const KMAT::Vector3 push = ShipOf(1).GetBody()->GetRigidBody()->m_forceAccumulator;
    EXPECT_NEAR(push.Length(), 25000.0f, 1.0f);
    // The push points away from the centre, here along +X. With a length of 25000, more than 24000
    // in x leaves under 7000 for the other axes.
    EXPECT_GT(push.x, 24000.0f);
    EXPECT_EQ(ShipOf(2).GetBody()->GetRigidBody()->m_forceAccumulator, KMAT::Vector3());
    EXPECT_EQ(ShipOf(0).GetBody()->GetRigidBody()->m_forceAccumulator, KMAT::Vector3());
}

TEST_F(ShockWaveTest, WhilePhysicsIsPausedItDisablesWithoutAPush) {
    RaceWithShips(2);
    const KMAT::Vector3 p(0, 2000, 10);
    Place(ShipOf(0), p);
    // 50 from the carrier is well inside the radius, so only the pause can explain a missing push.
    Place(ShipOf(1), p + KMAT::Vector3(50, 0, 0));
    Step(0.0f);
    VRN::ShockWave& wave = WaveOn(0);
    ShipOf(1).GetBody()->GetRigidBody()->m_forceAccumulator = KMAT::Vector3();
    // Paused only after the step that settles the poses.
    m_physics->m_paused = true;
    wave.Fire();
    EXPECT_TRUE(ShipOf(1).m_isDisabled);
    EXPECT_EQ(ShipOf(1).GetBody()->GetRigidBody()->m_forceAccumulator, KMAT::Vector3());
}

TEST_F(ShockWaveTest, ACopyMakesItsOwnGlowAndLeavesTheSourcesAlone) {
    RaceWithShips(1);
    VRN::ShockWave& wave = WaveOn(0);
    wave.BeginCharge();
    KUTL::MetaNotPOD& creator = *KUTL::MetaOf<VRN::ShockWave>()->GetCreator();
    // The copy keeps the charging flag but not the pointer to the glow. A shared pointer would let
    // the copy's Shutdown end the source's effect.
    VRN::ShockWave& copy = *static_cast<VRN::ShockWave*>(creator.Copy(&wave));
    EXPECT_TRUE(copy.m_charging);
    EXPECT_EQ(copy.m_chargeEffect, nullptr);
    // Initialize is where the copy gets a glow of its own.
    copy.Initialize();
    EXPECT_NE(copy.m_chargeEffect, nullptr);
    EXPECT_NE(copy.m_chargeEffect, wave.m_chargeEffect);
    copy.Shutdown();
    EXPECT_TRUE(Alive(wave.m_chargeEffect));
    // The creator made the copy, so it also deletes it, after Shutdown has let go of the glow.
    creator.Delete(&copy);
}

}  // namespace
