// The finale trigger in a race on the race fixture: the contacts that start
// it, the finale camera, the race's finale flag, the dragon's start and the
// finisher's score.

#include <gtest/gtest.h>

#include <string>

#include "racetest/racetest.h"
#include "testsupport/capture.h"

#include "components/body.h"
#include "components/creature.h"
#include "components/finaletrigger.h"
#include "components/ship.h"
#include "components/splinecamera.h"
#include "engine/entity.h"

namespace {

using KUTL::KelvoPointer;

class FinaleTriggerTest : public racetest::RaceTrackTest {
protected:
    // The counter gives each trigger an entity name of its own, so a test can make several in one
    // level.
    KelvoPointer<VRN::FinaleTrigger> AddTrigger() {
        return Add<VRN::FinaleTrigger>(MakeEntity("Finale" + std::to_string(m_triggers++)), "FinaleTrigger");
    }
    // A contact of the body of the named entity.
    KENG::CollisionInfo ContactOf(const std::string& name) {
        // An unknown name gives a contact without a body, which the trigger ignores. A misspelt
        // name therefore shows up as a finale that does not start, not as a crash.
        KENG::CollisionInfo info;
        KENG::Entity* entity = Engine().FindEntity(name).Get();
        if (entity) info.m_other = entity->GetBody();
        return info;
    }
    // The trigger is never handed this creature; the tests see that it was started by its
    // m_active.
    KelvoPointer<VRN::Creature> AddDragon() {
        return Add<VRN::Creature>(MakeEntity("FinalDragon0"), "Creature");
    }

    int m_triggers = 0;
};

TEST_F(FinaleTriggerTest, TheFirstShipWithAControllerStartsTheFinale) {
    VRN::Player& first = AddPlayer(0);
    AddPlayer(1);
    VRN::GrandPrix& race = LoadRace();
    Step();
    // The ships come into being during the step. Without this check, a missing ship would turn the
    // contacts below into empty ones.
    ASSERT_NE(Engine().FindEntity("Ship0").Get(), nullptr);
    // A body without a Ship (a missile, a stray body) is ignored and does not latch.
    AddBody(MakeEntity("Missile", KMAT::Vector3(0, 0, 50)), "sphere");
    KelvoPointer<VRN::FinaleTrigger> trigger = AddTrigger();
    trigger->OnCollisionEnter(ContactOf("Missile"));
    trigger->OnCollisionEnter(KENG::CollisionInfo());
    EXPECT_FALSE(trigger->m_triggered);
    EXPECT_EQ(Engine().FindEntity("FinalCamera").Get(), nullptr);

    trigger->OnCollisionEnter(ContactOf("Ship0"));
    ASSERT_TRUE(trigger->m_triggered);
    EXPECT_EQ(trigger->m_finisher.Get(), &first);
    EXPECT_EQ(Engine().FindEntity("Ship0")->GetComponent<VRN::Ship>()->m_controlKind, 2);
    EXPECT_TRUE(race.m_finaleStarted);
    // Once the finale has begun, the race must refuse the finisher a new ship.
    EXPECT_FALSE(race.CanSpawn(KelvoPointer<KENG::Controller>(first.m_self)));
    KENG::Entity* camera = Engine().FindEntity("FinalCamera").Get();
    ASSERT_NE(camera, nullptr);
    KENG::SplineCamera* spline = camera->GetComponent<KENG::SplineCamera>().Get();
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->mountedRailName, "FinalCameraRail_0");
    EXPECT_EQ(spline->lookAtRailName, "FinalLookAtCameraRail_0");
    EXPECT_TRUE(spline->started);
    EXPECT_FLOAT_EQ(spline->translationSpeed, 300.0f);
    EXPECT_FLOAT_EQ(spline->lookAtSpeed, 300.0f);
    // The mask is 62, bits 1 to 5.
    EXPECT_EQ(spline->GetLayerMask(), 2 | 0x3C);

    // Later contacts change nothing.
    trigger->OnCollisionEnter(ContactOf("Ship1"));
    // The first contact latches: the second ship neither becomes the finisher nor has its control
    // kind changed.
    EXPECT_EQ(trigger->m_finisher.Get(), &first);
    EXPECT_EQ(Engine().FindEntity("Ship1")->GetComponent<VRN::Ship>()->m_controlKind, 0);
}

TEST_F(FinaleTriggerTest, OutsideARaceNoFlagIsSet) {
    // The race's ships, then the plain game mode of the menu level.
    AddPlayer(0);
    LoadRace();
    Step();
    KelvoPointer<VRN::FinaleTrigger> trigger = AddTrigger();
    // The mode is swapped after the ships exist, so the contact is a real one while no GrandPrix
    // is there to take the flag. The two assertions below make sure of both a mode and its kind.
    Game().m_requestedGameMode = "GameMode";
    Game().ChooseGameMode();
    ASSERT_NE(Game().GetGameMode().Get(), nullptr);
    ASSERT_EQ(Game().GetGameMode<VRN::GrandPrix>().Get(), nullptr);
    trigger->OnCollisionEnter(ContactOf("Ship0"));
    EXPECT_TRUE(trigger->m_triggered);
    EXPECT_NE(Engine().FindEntity("FinalCamera").Get(), nullptr);
}

TEST_F(FinaleTriggerTest, TheDragonStartsOnlyInAnUpdateCrossingFourSeconds) {
    AddPlayer(0);
    LoadRace();
    Step();
    struct Case {
        float dt;
        int startsInUpdate;  // 0: never
    };
    {
        // Without the dragon the crossing does nothing.
        KelvoPointer<VRN::FinaleTrigger> trigger = AddTrigger();
        trigger->OnCollisionEnter(ContactOf("Ship0"));
        // One update jumps from 0 past 4 with no dragon in the level. The clock must still
        // advance.
        trigger->Update(5.0f);
        EXPECT_FLOAT_EQ(trigger->m_finaleTime, 5.0f);
    }
    KelvoPointer<VRN::Creature> dragon = AddDragon();
    // The start needs a time below 4 before the update and above 4 after it. Steps of 1.5 go 3.0
    // to 4.5 in the third update, steps of 3 go 3 to 6 in the second. Steps of 1 land exactly on 4
    // and run on to 8 without a start; steps of 0.5 reach 4 in the eighth and last update.
    for (const Case c : {Case{1.5f, 3}, Case{1.0f, 0}, Case{0.5f, 0}, Case{3.0f, 2}}) {
        SCOPED_TRACE(c.dt);
        // The dragon is shared by the cases and has to be put back to waiting, while the clock and
        // the latch belong to the trigger, so each case takes a new one.
        dragon->m_active = false;
        KelvoPointer<VRN::FinaleTrigger> trigger = AddTrigger();
        trigger->OnCollisionEnter(ContactOf("Ship0"));
        int started = 0;
        for (int update = 1; update <= 8; ++update) {
            trigger->Update(c.dt);
            // Keeps the number of the first update that finds the dragon active, as it stays
            // active afterwards.
            if (dragon->m_active && started == 0) started = update;
        }
        EXPECT_EQ(started, c.startsInUpdate);
    }
}

TEST_F(FinaleTriggerTest, TheFinisherScoresInEveryUpdateAfterThirteenSecondsAndTheRaceEnds) {
    VRN::Player& player = AddPlayer(0);
    LoadRace();
    Step();
    KelvoPointer<VRN::FinaleTrigger> trigger = AddTrigger();
    trigger->Update(20.0f);  // not triggered: the clock stands
    EXPECT_FLOAT_EQ(trigger->m_finaleTime, 0.0f);
    trigger->OnCollisionEnter(ContactOf("Ship0"));
    // 26 steps of 0.5 add up to 13 without rounding. At exactly 13 there is no score yet; the next
    // update, at 13.5, is the first to give one.
    for (int i = 0; i < 26; ++i) trigger->Update(0.5f);
    EXPECT_FLOAT_EQ(trigger->m_finaleTime, 13.0f);
    EXPECT_EQ(player.m_score, 0);
    EXPECT_EQ(Game().m_pendingLevel, "");
    trigger->Update(0.5f);
    EXPECT_EQ(player.m_score, 1);
    EXPECT_EQ(Game().m_pendingLevel, racetest::kMenuLevel);
    // Back to 0, so that the 1 below can come only from the second update.
    player.m_score = 0;
    trigger->Update(0.5f);
    EXPECT_EQ(player.m_score, 1);
    // Until a step runs, the menu level is only pending; the step makes it the current one.
    Step();
    EXPECT_EQ(Game().m_currentLevel, racetest::kMenuLevel);
}

}  // namespace
