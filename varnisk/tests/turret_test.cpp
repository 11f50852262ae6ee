/*
 * Puts a turret beside the track, steps the race by chosen frame times and checks whom it aims at,
 * how its arm and muzzle effect move, when it shoots and what a hit leaves behind. The arm's
 * height and the burst timer follow from sums of those frame times, so the expected numbers can be
 * worked out by hand. The turret tests build the race with its ships before they add the turret,
 * and several write the turret's fields directly to skip the arm's rise. The first test covers how
 * agents register with the race's manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "racetest/weapontest.h"
#include "scene/inode.h"

#include "systems/physics.h"

namespace {

using racetest::WeaponTest;

class TurretTest : public WeaponTest {
protected:
    // The path runs from the model's root node, parted by slashes, and must name an existing node,
    // because the callers use the result unchecked.
    KelvoGFX::iNode* Node(VRN::Turret& turret, const char* path) {
        return turret.GetModel()->m_node->FindNode(path, false);
    }
    // Row 2 of column 3 is the z part of the node's translation.
    float ArmHeight(VRN::Turret& turret) { return Node(turret, "compartment/arm")->GetTransform(false, false)(2, 3); }
};

// The turret stands beside the track, level with the start.
const KMAT::Vector3 kBeside(300.0f, 0.0f, 0.0f);

TEST_F(TurretTest, AgentsRegisterOnceAndOnlyInARace) {
    RaceTest::StartRace();  // not the loaded level: a race made by hand
    KUTL::KelvoPointer<KENG::Entity> plain = MakeEntity("Plain", KMAT::Vector3(1, 2, 3));
    KUTL::KelvoPointer<VRN::AIAgent> agent = Add<VRN::AIAgent>(plain, "AIAgent");
    VRN::AIManager& manager = *Game().GetGameMode<VRN::GrandPrix>()->GetAIManager().Get();
    ASSERT_EQ(manager.m_agents.size(), 1u);
    EXPECT_EQ(manager.m_agents[0].Get(), agent.Get());
    // Adding the component has registered the agent already, so a second registration is refused
    // and the list keeps its one entry.
    EXPECT_FALSE(manager.Register(agent.Convert<KENG::Agent>()));
    EXPECT_EQ(manager.m_agents.size(), 1u);
    std::vector<KUTL::KelvoPointer<KENG::Agent>> copy = manager.GetAgents();
    copy.clear();
    EXPECT_EQ(manager.m_agents.size(), 1u);
    EXPECT_EQ(agent->GetPosition(), KMAT::Vector3(1, 2, 3));
    agent->Hit();  // a plain agent takes no harm

    // In another game mode an agent registers nowhere; the next race's
    // registry starts empty.
    Game().m_requestedGameMode = "GameMode";
    Game().ChooseGameMode();
    Add<VRN::AIAgent>(MakeEntity("Elsewhere"), "AIAgent");
    EXPECT_TRUE(RaceTest::StartRace().GetAIManager()->m_agents.empty());
}

// Ship 0 is about 50 units from the turret's base and ship 1 about 1334, yet ship 1 is chosen
// because its controller comes later. Ship 2 comes last of all but is about 2022 away, so it does
// not count.
TEST_F(TurretTest, TheLastControllerInRangeIsTheTargetNotTheNearest) {
    RaceWithShips(3);
    VRN::Turret& turret = AddTurret("Turret", kBeside);
    Place(ShipOf(0), KMAT::Vector3(250, 0, 3));
    Place(ShipOf(1), KMAT::Vector3(0, -1300, 3));   // farther, still in range
    Place(ShipOf(2), KMAT::Vector3(0, 2000, 3));    // out of range
    EXPECT_EQ(turret.FindTarget().Get(), &ShipOf(1));
    Place(ShipOf(1), KMAT::Vector3(0, -1700, 3));  // 1726 away
    EXPECT_EQ(turret.FindTarget().Get(), &ShipOf(0));
    // The turret's position is not the point it was added at but (300, -37.5, 75); the muzzle test
    // takes its shot from there.
    EXPECT_EQ(turret.GetPosition(), kBeside + KMAT::Vector3(0, -37.5f, 75));
    // Registered with the loaded race.
    const auto agents = Game().GetGameMode<VRN::GrandPrix>()->GetAIManager()->GetAgents();
    // The three ships' controllers are not in this list; the turret is the only agent.
    ASSERT_EQ(agents.size(), 1u);
    EXPECT_EQ(agents[0].Get(), &turret);
}

TEST_F(TurretTest, TheArmRisesInHalfASecondAndTheMuzzleFollowsItsRules) {
    RaceWithShips(1);
    VRN::Turret& turret = AddTurret("Turret", kBeside);
    EXPECT_TRUE(Node(turret, "compartment/arm/turret_destroyed")->IsHidden());
    EXPECT_FALSE(Node(turret, "compartment/arm/turret")->IsHidden());
    ASSERT_NE(turret.m_muzzleEffect, nullptr);
    EXPECT_FALSE(Running(turret.m_muzzleEffect));

    // The arm gains the frame time and its height is 75 times that value: 0.25 gives 18.75 and the
    // full 0.5 gives 37.5.
    Step(0.25f);
    EXPECT_FLOAT_EQ(turret.m_armRaise, 0.25f);
    EXPECT_FLOAT_EQ(ArmHeight(turret), 18.75f);
    EXPECT_FALSE(Running(turret.m_muzzleEffect));
    Step(0.3f);  // clamped to fully up: the muzzle starts
    // 0.25 + 0.3 would be 0.55; the clamp sets the limit itself, so an exact comparison holds.
    EXPECT_EQ(turret.m_armRaise, 0.5f);
    EXPECT_FLOAT_EQ(ArmHeight(turret), 37.5f);
    EXPECT_TRUE(Running(turret.m_muzzleEffect));
    // The muzzle points along the shot, its local +Y towards the aim point.
    const KMAT::Matrix4 muzzle = Placement(turret.m_muzzleEffect);
    const KMAT::Vector3 from = turret.GetPosition();
    KENG::Transform& ship = *ShipOf(0).GetTransform();
    // The aim point is 30 units ahead of the ship along its own +Y and 4 units lower, so the shot
    // leads the ship instead of pointing at its origin.
    KMAT::Vector3 shot = ship.GetTranslation() + ship.GetRotation().Rotate(KMAT::Vector3(0, 1, 0)) * 30.0f -
                         KMAT::Vector3(0, 0, 4) - from;
    shot.Normalize();
    // Column 3 of the placement holds the position and column 1 the direction of the local +Y
    // axis, which is why the shot is normalized before it is compared.
    EXPECT_NEAR(muzzle(0, 3), from.x, 1e-3f);
    EXPECT_NEAR(muzzle(2, 3), from.z, 1e-3f);
    EXPECT_NEAR(muzzle(0, 1), shot.x, 1e-3f);
    EXPECT_NEAR(muzzle(1, 1), shot.y, 1e-3f);
    EXPECT_NEAR(muzzle(2, 1), shot.z, 1e-3f);

    // Without a target the arm sinks and the muzzle keeps its state.
    Place(ShipOf(0), KMAT::Vector3(0, 3000, 3));
    // At y 3000 the ship is out of range, and the arm falls as fast as it rose: 0.5 - 0.25.
    Step(0.25f);
    EXPECT_FLOAT_EQ(turret.m_armRaise, 0.25f);
    EXPECT_TRUE(Running(turret.m_muzzleEffect));
    // A target with the arm below the top stops it.
    Place(ShipOf(0), KMAT::Vector3(0, 0, 3));
    // The arm climbs again, but only to 0.35, short of the 0.5 at which the muzzle runs.
    Step(0.1f);
    EXPECT_FALSE(Running(turret.m_muzzleEffect));
}

TEST_F(TurretTest, AtMostOneShotAFrameOnTheBurstSchedule) {
    RaceWithShips(1);
    VRN::Turret& turret = AddTurret("Turret", kBeside);
    // Starting with the arm fully up measures the schedule without the half second of rising.
    turret.m_armRaise = 0.5f;
    std::vector<int> shots;
    for (int frame = 0; frame < 4; ++frame) {
        Step(0.1f);
        shots.push_back(turret.m_shotIndex);
    }
    // Shots leave at 0.2 (past 0.125) and 0.4 (0.325 is not passed at 0.3).
    EXPECT_EQ(shots, (std::vector<int>{0, 1, 1, 2}));
    // The fifth shot closes the burst: its time comes off the timer.
    for (int frame = 0; frame < 3; ++frame) Step(0.3f);
    // These frames bring the timer to 0.7, 1.0 and 1.3. Each lets one shot go, so the index runs
    // from 2 to 3 and 4, and the fifth shot wraps it to 0.
    EXPECT_EQ(turret.m_shotIndex, 0);
    // Only 0.8 is taken off, so the remaining 0.5 carries over into the next burst.
    EXPECT_NEAR(turret.m_burstTimer, 1.3f - 0.8f, 1e-5f);
}

TEST_F(TurretTest, HitEffectsAreARingOfTwelve) {
    RaceWithShips(1);
    VRN::Turret& turret = AddTurret("Turret", kBeside);
    turret.m_armRaise = 0.5f;
    Step(0.3f);  // one shot a frame: every frame passes the next shot time
    // The ring moves on only when a shot hits something, so the counts below mean nothing unless
    // this first one did.
    ASSERT_EQ(turret.m_nextHitEffect, 1) << "the first shot hit nothing";
    KelvoGFX::iParticleSystem* first = turret.m_hitEffects[0];
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Running(first));
    // Eleven more hits fill slots 1 to 11 and wrap the index to 0, while slot 0 still holds the
    // first effect.
    for (int shot = 1; shot < 12; ++shot) Step(0.3f);
    EXPECT_EQ(turret.m_nextHitEffect, 0);
    EXPECT_EQ(turret.m_hitEffects[0], first);
    EXPECT_TRUE(Alive(first));
    Step(0.3f);  // the thirteenth
    EXPECT_EQ(turret.m_nextHitEffect, 1);
    EXPECT_NE(turret.m_hitEffects[0], nullptr);
    // Slot 0 now holds a new effect and the old one is gone, so a turret never keeps more than
    // twelve.
    EXPECT_FALSE(Alive(first));
}

TEST_F(TurretTest, NoRayWhilePhysicsIsPaused) {
    RaceWithShips(1);
    VRN::Turret& turret = AddTurret("Turret", kBeside);
    turret.m_armRaise = 0.5f;
    // The pause must be set before the step, since 0.3 already passes the first shot time of
    // 0.125.
    m_physics->m_paused = true;
    Step(0.3f);
    EXPECT_EQ(turret.m_shotIndex, 1);  // the shot counts
    EXPECT_EQ(turret.m_nextHitEffect, 0);
    EXPECT_EQ(turret.m_hitEffects[0], nullptr);
}

TEST_F(TurretTest, AHitWrecksOnceAndAWreckNeverFires) {
    RaceWithShips(1);
    VRN::Turret& turret = AddTurret("Turret", kBeside);
    // One frame takes the arm to the top and starts the muzzle, so there is a running effect for
    // the hit to stop.
    Step(0.5f);
    ASSERT_TRUE(Running(turret.m_muzzleEffect));
    turret.Hit();
    EXPECT_TRUE(turret.m_destroyed);
    EXPECT_TRUE(Node(turret, "compartment/arm/turret")->IsHidden());
    EXPECT_FALSE(Node(turret, "compartment/arm/turret_destroyed")->IsHidden());
    EXPECT_FALSE(Running(turret.m_muzzleEffect));
    KelvoGFX::iParticleSystem* smoke = turret.m_smokeEffect;
    ASSERT_NE(smoke, nullptr);
    EXPECT_TRUE(Running(smoke));
    const KMAT::Vector3 at = turret.GetPosition();
    EXPECT_EQ(Placement(smoke)(0, 3), at.x);
    EXPECT_EQ(Placement(smoke)(2, 3), at.z);
    // A second hit must neither replace nor end the smoke that the first one made.
    turret.Hit();
    EXPECT_EQ(turret.m_smokeEffect, smoke);
    EXPECT_TRUE(Alive(smoke));

    const int shot = turret.m_shotIndex;
    const float timer = turret.m_burstTimer;
    // The ship is still in range and 1.2 seconds pass, enough for a working turret to fire; the
    // wreck's index, timer and arm all stand still.
    for (int frame = 0; frame < 4; ++frame) Step(0.3f);
    EXPECT_EQ(turret.m_shotIndex, shot);
    EXPECT_EQ(turret.m_burstTimer, timer);
    EXPECT_EQ(turret.m_armRaise, 0.5f);
}

TEST_F(TurretTest, ACopyMakesItsOwnEffectsAndTheSourceKeepsItsOwn) {
    RaceWithShips(1);
    VRN::Turret& turret = AddTurret("Turret", kBeside);
    turret.m_armRaise = 0.5f;
    Step(0.3f);
    ASSERT_NE(turret.m_hitEffects[0], nullptr);
    KelvoGFX::iParticleSystem* muzzle = turret.m_muzzleEffect;
    KelvoGFX::iParticleSystem* hit = turret.m_hitEffects[0];
    KUTL::MetaNotPOD& creator = *KUTL::MetaOf<VRN::Turret>()->GetCreator();
    VRN::Turret& copy = *static_cast<VRN::Turret*>(creator.Copy(&turret));
    // Plain values are carried over, but the effects and the emitter start out empty in the copy,
    // so the two turrets never share one.
    EXPECT_EQ(copy.m_armRaise, 0.5f);
    EXPECT_EQ(copy.m_nextHitEffect, 1);
    EXPECT_EQ(copy.m_muzzleEffect, nullptr);
    EXPECT_EQ(copy.m_hitEffects[0], nullptr);
    EXPECT_EQ(copy.m_emitter.Get(), nullptr);
    // Shutting the copy down while the source lives shows the ownership: had it held the source's
    // effects, they would end here.
    copy.Shutdown();
    EXPECT_TRUE(Alive(muzzle));
    EXPECT_TRUE(Alive(hit));
    EXPECT_NE(turret.m_emitter.Get(), nullptr);
    creator.Delete(&copy);
}

}  // namespace
