// A race that ends, headless: four players driven by the test road's pads on
// the finale course, from the start over the switch, the jump pad and the
// gap to the finale trigger, the dragon's killing fire, the finisher's score
// and the menu level the race's end loads.

#include <gtest/gtest.h>

#include <string>

#include "racetest/shiptest.h"
#include "testsupport/capture.h"

#include "components/boostring.h"
#include "components/creature.h"
#include "components/finaletrigger.h"
#include "components/splinecamera.h"
#include "components/switch.h"
#include "framework/controller.h"

namespace {

using racetest::FinaleLayout;

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

class RaceEndTest : public racetest::ShipTest {
protected:
    template <typename T>
    T* Find(const std::string& entity) {
        KENG::Entity* found = Engine().FindEntity(entity).Get();
        return found ? found->GetComponent<T>().Get() : nullptr;
    }
};

TEST_F(RaceEndTest, FromTheStartOverTheJumpToTheFinaleAndTheMenuLevel) {
    constexpr int kPlayers = 4;
    for (int n = 0; n < kPlayers; ++n) AddPlayer(n);
    Game().m_pendingLevel = racetest::kFinaleLevel;
    Step();
    Step();
    VRN::GrandPrix& race = Race();
    VRN::Switch* gate = Find<VRN::Switch>("BoostRing0");
    VRN::BoostRing* ring = Find<VRN::BoostRing>("BoostRing0");
    VRN::FinaleTrigger* trigger = Find<VRN::FinaleTrigger>("FinaleTrigger0");
    VRN::Creature* dragon = Find<VRN::Creature>("FinalDragon0");
    ASSERT_TRUE(gate && ring && trigger && dragon);
    ASSERT_FALSE(dragon->m_segments.empty());
    std::string pads;
    for (int n = 0; n < kPlayers; ++n)
        pads += "1 pad " + std::to_string(n) + " connect\n2 pad " + std::to_string(n) + " trigger right 255\n";
    ASSERT_TRUE(m_engine->LoadScript(pads));
    Go();

    constexpr float kDt = 1.0f / 30.0f;
    bool switched = false;
    bool ringFadedIn = false;
    bool jumped[kPlayers] = {};
    float dragonFrom = -1.0f;
    float dragonTo = -1.0f;
    bool finaleChecked = false;
    testsupport::CaptureStdout out;
    int updates = 0;
    for (; updates < 30 * 60 && Game().m_pendingLevel.empty(); ++updates) {
        const float before = trigger->m_finaleTime;
        const bool wasActive = dragon->m_active;
        Step(kDt);
        switched |= gate->m_isActive;
        ringFadedIn |= ring->m_fadeInTimer >= ring->m_fadeInTime;
        // A ship that fell into the gap is gone until it respawns.
        for (int n = 0; n < kPlayers; ++n)
            if (VRN::ShipMovement* movement = Find<VRN::ShipMovement>("Ship" + std::to_string(n)))
                jumped[n] |= movement->m_isJumping;
        if (!wasActive && dragon->m_active) {
            dragonFrom = before;
            dragonTo = trigger->m_finaleTime;
        }
        if (trigger->m_triggered && !finaleChecked) {
            finaleChecked = true;
            // The finisher came over the gap, the finale camera rides, and
            // nobody respawns any more.
            ASSERT_NE(trigger->m_finisher.Get(), nullptr);
            const int finisher = trigger->m_finisher->m_number;
            EXPECT_TRUE(jumped[finisher]) << "player " << finisher;
            EXPECT_GT(ShipEntity(finisher).GetTransform()->GetTranslation().y, FinaleLayout::kFarStart);
            EXPECT_EQ(ShipOf(finisher).m_controlKind, 2);
            EXPECT_TRUE(race.m_finaleStarted);
            for (int n = 0; n < kPlayers; ++n) EXPECT_FALSE(race.CanSpawn(Game().GetController(n))) << n;
            KENG::SplineCamera* camera = Find<KENG::SplineCamera>("FinalCamera");
            ASSERT_NE(camera, nullptr);
            EXPECT_TRUE(camera->started);
        }
    }
    ASSERT_EQ(Game().m_pendingLevel, racetest::kMenuLevel) << "after " << updates << " updates";
    EXPECT_TRUE(switched);
    EXPECT_TRUE(ringFadedIn);
    ASSERT_TRUE(finaleChecked);
    // The dragon started in the update crossing 4 s and burnt ships in its
    // cone; the finisher scored 13 s after the finale began, once.
    EXPECT_LT(dragonFrom, 4.0f);
    EXPECT_GT(dragonTo, 4.0f);
    EXPECT_GT(dragon->m_distance, 0.0f);
    EXPECT_GT(Count(out.Text(), " hps "), 0u);
    EXPECT_GT(trigger->m_finaleTime, 13.0f);
    EXPECT_LE(trigger->m_finaleTime, 13.0f + kDt + 1e-4f);
    EXPECT_EQ(trigger->m_finisher->m_score, 1);
    EXPECT_EQ(Count(out.Text(), "LAP!\n"), 1u);

    // The next frame loads the menu level.
    Step(kDt);
    EXPECT_EQ(Game().m_currentLevel, racetest::kMenuLevel);
    EXPECT_EQ(Engine().FindEntity("FinalDragon0").Get(), nullptr);
}

}  // namespace
