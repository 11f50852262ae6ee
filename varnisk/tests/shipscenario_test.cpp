// A ship raced by the keyboard of the test road's script over the race
// fixture's track, whose slab is made rock or metal: a boost to an
// empty store and the disabled spell it brings, the recovery, landings on
// both materials, the dust and a drift's spray, and the chase camera under a
// turning sky.

#include <gtest/gtest.h>

#include <string>

#include "delegate.h"
#include "kaud/kemitter.h"
#include "racetest/shiptest.h"

#include "components/environmenteffects.h"
#include "components/model.h"
#include "scene/inode.h"

namespace {

const char* const kScrape = "sfx_ship/sfx_ship_scrape";

struct Drifts {
    int left = 0, right = 0;
    void Left() { ++left; }
    void Right() { ++right; }
};

class ShipScenarioTest : public racetest::ShipTest {
protected:
    template <typename Done>
    bool StepUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void Keys(const std::string& script) { ASSERT_TRUE(m_engine->LoadScript(script)); }
    template <typename T>
    T& Part() { return *ShipEntity().GetComponent<T>().Get(); }
    KAUD::KEmitter& Sound() {
        return *dynamic_cast<KAUD::KEmitter*>(ShipEntity().GetComponent<KENG::Emitter>()->m_emitter.Get());
    }
    int Heard(const std::string& name) {
        int count = 0;
        for (const auto& event : Sound().m_events) count += event->m_eventName == name;
        return count;
    }
    float Speed() { return Rigid().m_velocity.Length(); }
    void Material(const char* entity, const char* model) {
        Engine().FindEntity(entity)->GetComponent<KENG::Model>()->m_modelName = model;
    }
};

TEST_F(ShipScenarioTest, BoostToEmptyRecoverLandOnRockAndMetalDriftAndBeFollowed) {
    SpawnShips(1);
    Material("TrackSlab", "Models\\m_rock_slab.kmb");
    Go();
    VRN::Follow& follow = *Game().GetController(0)->GetCamera()->GetOwner()->GetComponent<VRN::Follow>().Get();
    KENG::Camera& camera = *Game().GetController(0)->GetCamera().Get();
    KelvoGFX::iNode* clouds = Engine().FindEntity("SkyRing")->GetModel()->m_node->FindNode("clouds0", false);
    ASSERT_NE(clouds, nullptr);
    Steps(30);
    const float restFov = camera.m_targetFov;
    const KMAT::Matrix4 skyBefore = clouds->GetTransform(false, false);

    // Throttle and boost until the store runs dry: the ship is disabled.
    Keys("1 key down 0x57\n1 key down 0x20\n");
    ASSERT_TRUE(StepUntil([&] { return ShipOf().m_isDisabled; }, 60 * 12));
    EXPECT_EQ(Part<VRN::ShipEnergy>().m_energy, 0.0f);
    EXPECT_GT(camera.m_targetFov, restFov + 0.1f);  // widened with speed
    Keys("1 key up 0x57\n1 key up 0x20\n");
    Step();
    EXPECT_GT(Heard(kScrape), 0);
    EXPECT_TRUE(Running(Part<VRN::ShipEffects>().m_empHit));
    EXPECT_GT(follow.m_shakeStrength, 0.0f);
    int disabledFrames = 1;
    while (ShipOf().m_isDisabled && disabledFrames < 60 * 4) {
        Step();
        ++disabledFrames;
    }
    EXPECT_NEAR(disabledFrames, 150, 3);  // 2.5 s
    EXPECT_EQ(Part<VRN::ShipEnergy>().m_energy, 100.0f);

    // Dropped onto the slab of rock and then onto it made of metal: each landing
    // starts the sound's cool-down (the event itself is started and dropped
    // by the Audio system within the frame) and the dust follows the ground.
    Place(KMAT::Vector3(0.0f, 200.0f, 600.0f));
    ASSERT_TRUE(StepUntil([&] { return Part<VRN::ShipAudio>().m_impactCooldown > 0.0f; }, 60 * 4));
    EXPECT_TRUE(Part<VRN::Dust>().m_onRock);
    Steps(30);
    Material("TrackSlab", "Models\\m_metal_slab.kmb");
    Place(KMAT::Vector3(0.0f, 200.0f, 600.0f));
    ASSERT_TRUE(StepUntil([&] { return Part<VRN::ShipAudio>().m_impactCooldown > 0.0f; }, 60 * 4));
    EXPECT_FALSE(Part<VRN::Dust>().m_onRock);
    Steps(30);

    // Back on rock at speed, dust under the nose; braking into a turn
    // slides the ship and sprays the side it slides to.
    Material("TrackSlab", "Models\\m_rock_slab.kmb");
    Place(KMAT::Vector3(-50.0f, 1500.0f, 60.0f));
    Keys("1 key down 0x57\n");
    ASSERT_TRUE(StepUntil([&] { return Speed() > 250.0f && Part<VRN::Dust>().m_onRock; }, 60 * 8));
    Steps(2);
    EXPECT_TRUE(Running(Part<VRN::Dust>().m_dust));
    Drifts drifts;
    Part<VRN::Dust>().m_onDriftLeft.Connect(KUTL::MakeDelegate(&drifts, &Drifts::Left));
    Part<VRN::Dust>().m_onDriftRight.Connect(KUTL::MakeDelegate(&drifts, &Drifts::Right));
    Keys("1 key down 0x41\n1 key down 0xA0\n");  // steer left and brake
    StepUntil([&] { return drifts.left + drifts.right > 0; }, 60 * 3);
    EXPECT_GT(drifts.left + drifts.right, 0);
    Keys("1 key up 0x41\n1 key up 0xA0\n1 key up 0x57\n");

    // The sky turned all along.
    Step();
    EXPECT_NE(clouds->GetTransform(false, false).data[0], skyBefore.data[0]);
}

}  // namespace
