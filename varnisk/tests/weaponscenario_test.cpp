// The weapons in a race on the race fixture, headless: player 0 fires by its
// pad at player 1, hidden behind the ramp, with a turret beside the track;
// then a second missile is fired at the turret.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "racetest/weapontest.h"
#include "testsupport/capture.h"

#include "components/shipenergy.h"

namespace {

using KMAT::Vector3;

class WeaponScenarioTest : public racetest::WeaponTest {
protected:
    // The newest missile of the race, null when none flies.
    VRN::Missile* Flying() {
        VRN::Missile* found = nullptr;
        for (const auto& [name, entity] : Engine().m_entityMap)
            if (name.rfind("UniqueName_", 0) == 0 && entity.Get())
                if (VRN::Missile* missile = entity->GetComponent<VRN::Missile>().Get()) found = missile;
        return found;
    }
    // Steps until done() holds, at most limit steps; false when it never did.
    template <typename Done>
    bool StepUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    float Energy(int n) { return ShipOf(n).GetComponent<VRN::ShipEnergy>()->m_energy; }
    // Player 0's pad presses X in the next step.
    void PressFire() { ASSERT_TRUE(m_engine->LoadScript("1 pad 0 down x\n2 pad 0 up x\n")); }
};

TEST_F(WeaponScenarioTest, AMissileHuntsAShipBehindTheRampAndASecondOneWrecksTheTurret) {
    VRN::GrandPrix& race = RaceWithShips(2);
    ASSERT_TRUE(m_engine->LoadScript("1 pad 0 connect\n1 pad 1 connect\n"));
    Step();
    race.m_waitingToStart = false;
    // Player 1 waits beyond the ramp's high end, out of sight of a missile
    // leaving player 0 at the start.
    const Vector3 hidden(140.0f, 1000.0f, 5.5f);
    Place(ShipOf(1), hidden);
    Step();

    PressFire();
    auto quiet = std::make_unique<testsupport::CaptureStdout>();  // the waypoint search's lines
    ASSERT_TRUE(StepUntil([&] { return Flying() != nullptr; }, 5));
    KUTL::KelvoPointer<VRN::Missile> missile(Flying()->m_self);
    EXPECT_NEAR(Energy(0), 70.0f, 1e-3f);
    EXPECT_EQ(missile->m_shooter.Get(), Game().GetController(0).Get());

    // It heads for the first checkpoint until it sees the ship.
    Step();
    ASSERT_NE(missile->m_target.Get(), nullptr);
    EXPECT_NE(missile->m_target.Get(), ShipOf(1).GetTransform().Get());
    EXPECT_TRUE(missile->m_target->GetOwner()->GetComponent<VRN::VeyCheckPoint>().Get() != nullptr);
    ASSERT_TRUE(StepUntil([&] { return !missile.Get() || missile->m_target.Get() == ShipOf(1).GetTransform().Get(); },
                          60 * 5));
    ASSERT_NE(missile.Get(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return !missile.Get() || missile->m_fuseArmed; }, 60 * 5));
    ASSERT_NE(missile.Get(), nullptr);
    EXPECT_FALSE(ShipOf(1).m_isDisabled);
    ASSERT_TRUE(StepUntil([&] { return Flying() == nullptr; }, 60));
    EXPECT_TRUE(ShipOf(1).m_isDisabled);
    EXPECT_NEAR(ShipOf(1).m_disableTime, 2.5f, 1.0f / 60.0f + 1e-4f);
    EXPECT_FALSE(ShipOf(0).m_isDisabled);  // far from the blast
    quiet.reset();

    // A turret beside them raises its arm and fires at the last controller
    // in range.
    VRN::Turret& turret = AddTurret("Turret0", Vector3(300.0f, 1000.0f, 0.0f));
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_EQ(turret.FindTarget().Get(), &ShipOf(1));
    EXPECT_FLOAT_EQ(turret.m_armRaise, 0.5f);
    EXPECT_NE(turret.m_hitEffects[0], nullptr);
    EXPECT_FALSE(turret.m_destroyed);

    // A missile fired past the turret goes off beside it at once.
    Place(ShipOf(0), Vector3(300.0f, 700.0f, 5.5f));
    Step();
    PressFire();
    ASSERT_TRUE(StepUntil([&] { return Flying() != nullptr; }, 5));
    testsupport::CaptureStdout out;
    ASSERT_TRUE(StepUntil([&] { return Flying() == nullptr; }, 60 * 3));
    EXPECT_NE(out.Text().find("Proximity detonation\n"), std::string::npos);
    EXPECT_TRUE(turret.m_destroyed);
}

}  // namespace
