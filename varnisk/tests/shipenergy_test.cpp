/*
 * Exercises a ship's energy store: what boosting, direct use and wall hits take from it, when it
 * refills, and what happens when it runs out. Each test spawns a ship, sets up the store and its
 * neighbours by hand and calls Update or a handler with chosen steps, so the results follow from
 * simple sums. The time since the last use ties these paths together, since spending sets it back
 * to zero and the refill waits for it. An empty store disables the ship, and the player's debug
 * toggles and the pad's left motor are the other parts it touches.
 */
#include <gtest/gtest.h>

#include "racetest/shiptest.h"
#include "systems/inputsystem.h"

namespace {

using racetest::SpawnedShip;

// Adds nothing to the base fixture but a test suite name of its own.
class ShipEnergyTest : public racetest::ShipTest {};

TEST_F(ShipEnergyTest, BoostingFromFullDisablesTheShipAfterTenSeconds) {
    SpawnedShip s = Spawn(0);
    s.movement->m_isBoosting = true;
    // Boosting costs 10 per second, so 99 steps of 0.1 s take 99 of the 100.
    for (int i = 0; i < 99; ++i) s.energy->Update(0.1f);
    EXPECT_NEAR(s.energy->m_energy, 1.0f, 1e-3f);
    EXPECT_FALSE(s.ship->m_isDisabled);
    s.energy->Update(0.1f);
    s.energy->Update(0.1f);  // rounding may leave a sliver after the 100th
    EXPECT_EQ(s.energy->m_energy, 0.0f);
    EXPECT_TRUE(s.ship->m_isDisabled);
    EXPECT_FLOAT_EQ(s.ship->m_disableTime, 2.5f);

    // While disabled the store stays empty and nothing is spent or refilled.
    s.energy->m_energy = 40.0f;
    s.energy->m_timeSinceUse = 3.0f;
    s.energy->Update(0.5f);
    EXPECT_EQ(s.energy->m_energy, 0.0f);
    EXPECT_EQ(s.energy->m_timeSinceUse, 0.0f);
}

TEST_F(ShipEnergyTest, SpendingMoreThanIsLeftEmptiesTheStoreAndDisables) {
    SpawnedShip s = Spawn(0);
    s.energy->m_energy = 20.0f;
    // The store stops at 0 instead of going to -10.
    s.energy->UseEnergy(30.0f);
    EXPECT_EQ(s.energy->m_energy, 0.0f);
    EXPECT_TRUE(s.ship->m_isDisabled);

    SpawnedShip other = Spawn(1);
    other.energy->UseEnergy(-5.0f);  // a negative amount spends nothing, but counts as use
    EXPECT_EQ(other.energy->m_energy, 100.0f);
    EXPECT_EQ(other.energy->m_timeSinceUse, 0.0f);
}

TEST_F(ShipEnergyTest, RefillWaitsOneSecondThenRunsAtTwentyPerSecondUpToFull) {
    SpawnedShip s = Spawn(0);
    s.energy->UseEnergy(50.0f);
    // Quarter seconds add up to exactly 1 in floating point, so this tests the limit itself: the
    // delay has to be exceeded, not just reached.
    for (int i = 0; i < 4; ++i) s.energy->Update(0.25f);  // 1 s: not yet past the delay
    EXPECT_FLOAT_EQ(s.energy->m_energy, 50.0f);
    // Once the delay is over the whole step counts, 20 * 0.5 = 10, not just the part after the
    // first second.
    s.energy->Update(0.5f);
    EXPECT_FLOAT_EQ(s.energy->m_energy, 60.0f);
    for (int i = 0; i < 4; ++i) s.energy->Update(0.5f);
    EXPECT_FLOAT_EQ(s.energy->m_energy, 100.0f);
    s.energy->Update(0.5f);
    EXPECT_EQ(s.energy->m_energy, 100.0f);
    EXPECT_FALSE(s.ship->m_isDisabled);
}

TEST_F(ShipEnergyTest, InfiniteEnergyMakesBoostFiringAndWallHitsFree) {
    SpawnedShip s = Spawn(0);
    s.player->m_debugMode = true;
    s.player->m_debugEnergy = true;
    s.movement->m_isBoosting = true;
    // Twenty seconds of boost, twice what would empty a full store.
    for (int i = 0; i < 200; ++i) s.energy->Update(0.1f);
    s.energy->UseEnergy(30.0f);
    s.energy->OnCollisionEnter(Contact(LevelPiece("Models\\wall.kmb"), KMAT::Vector3(0, -1, 0), 500.0f));
    EXPECT_EQ(s.energy->m_energy, 100.0f);

    // Either toggle alone is not enough.
    s.player->m_debugMode = false;
    // The energy toggle is still on here; with the debug mode off it has no effect and the 30 are
    // charged.
    s.energy->UseEnergy(30.0f);
    EXPECT_EQ(s.energy->m_energy, 70.0f);
}

TEST_F(ShipEnergyTest, WallHitsCostByAngleAndSpeedAboveFive) {
    struct Case {
        const char* what;
        KMAT::Vector3 normal;
        float closing;  // of the 500 speed cap
        bool disabled;
        int kind;
        float expected;
    };
    const int level = KPHY::RigidBody::KIND_LEVEL;
    // The cost is 20 times the closing speed over 500 when hit head-on: 20 at 500, 6 at 150 and 4
    // at 100, which falls under the limit of 5 and is dropped altogether. A floor-like normal
    // costs nothing at any speed in the table.
    const Case cases[] = {
        {"head-on at full speed", KMAT::Vector3(0, -1, 0), 500.0f, false, level, 80.0f},
        {"landing flat", KMAT::Vector3(0, 0, 1), 500.0f, false, level, 100.0f},
        {"a cost of 4 is free", KMAT::Vector3(0, -1, 0), 100.0f, false, level, 100.0f},
        {"a cost of 6 is paid", KMAT::Vector3(0, -1, 0), 150.0f, false, level, 94.0f},
        {"while disabled", KMAT::Vector3(0, -1, 0), 500.0f, true, level, 100.0f},
        {"another ship", KMAT::Vector3(0, -1, 0), 500.0f, false, KPHY::RigidBody::KIND_DYNAMIC, 100.0f},
    };
    SpawnedShip s = Spawn(0);
    // The expected costs are fractions of this cap, so the table means nothing if it changes.
    ASSERT_EQ(s.rigid->m_maxLinearSpeed, 500.0f);
    for (const Case& c : cases) {
        s.energy->m_energy = 100.0f;
        s.ship->m_isDisabled = c.disabled;
        s.energy->OnCollisionEnter(Contact(LevelPiece("Models\\wall.kmb", c.kind), c.normal, c.closing));
        EXPECT_NEAR(s.energy->m_energy, c.expected, 1e-3f) << c.what;
    }
}

TEST_F(ShipEnergyTest, TheFallFlagStaysThroughARiseUntilAnUpdateWithoutChange) {
    SpawnedShip s = Spawn(0);
    EXPECT_FALSE(s.energy->m_energyFell);
    s.energy->UseEnergy(10.0f);
    s.energy->Update(0.1f);
    EXPECT_TRUE(s.energy->m_energyFell);
    // Puts the last use well beyond the delay, so the next update refills 20 * 0.1 = 2, from 90 to
    // 92.
    s.energy->m_timeSinceUse = 5.0f;
    s.energy->Update(0.1f);  // refills by 2
    EXPECT_FLOAT_EQ(s.energy->m_energy, 92.0f);
    // A rise doesn't clear the flag; it takes an update in which the energy stays the same.
    EXPECT_TRUE(s.energy->m_energyFell);
    s.energy->m_timeSinceUse = 0.0f;
    s.energy->Update(0.1f);  // within the delay: no change
    EXPECT_FALSE(s.energy->m_energyFell);
}

TEST_F(ShipEnergyTest, LowEnergyRumblesTheLeftMotorHarderTheLower) {
    SpawnedShip s = Spawn(1);
    KENG::Input& input = *Engine().GetSystem<KENG::Input>().Get();
    struct Case {
        float energy;
        int rumble;  // 0: none sent
    };
    // The speed is 25000 less two thirds of a thousand per unit of energy: 15 gives 15000 and 29
    // gives 5666. At 30 the line would still give 5000, but nothing is sent there, so the rumble
    // sets in with a jump.
    for (const Case& c : {Case{30.0f, 0}, Case{29.0f, 5666}, Case{15.0f, 15000}, Case{0.0f, 25000}}) {
        input.m_leftMotorSpeed[1] = 0;
        input.m_leftMotorDuration[1] = 0.0f;
        // Setting the last energy too keeps the update from seeing a change, so the level alone
        // decides.
        s.energy->m_energy = s.energy->m_lastEnergy = c.energy;
        s.energy->m_timeSinceUse = 0.0f;
        s.energy->Update(0.0f);
        EXPECT_NEAR(input.m_leftMotorSpeed[1], c.rumble, 1) << c.energy;
        EXPECT_EQ(input.m_leftMotorDuration[1], c.rumble ? 1.0f : 0.0f) << c.energy;
        // The ship belongs to player 1, so pad 0 must stay quiet.
        EXPECT_EQ(input.m_leftMotorSpeed[0], 0) << c.energy;
    }
}

}  // namespace
