// The creature on the race fixture: its model's segments, their places along
// a straight rail chain, the control points that rule its fire and the fire
// cone that burns ships' energy.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "racetest/shiptest.h"
#include "racetest/weapontest.h"
#include "scene/inode.h"
#include "testsupport/capture.h"

#include "components/creature.h"
#include "components/rail.h"
#include "components/shipenergy.h"

namespace {

using KMAT::Vector3;
using KUTL::KelvoPointer;
using racetest::WeaponTest;

// The chain runs along +X at this height, beside the track: rails 90 apart
// give no inner samples, so distances along it are plain x offsets. The
// pieces up to "RailB" are under "fire", up to "RailC" under "killfire", up
// to "RailD" under nothing, and beyond the end the head's (none).
const Vector3 kChainStart(-3000.0f, 0.0f, 300.0f);
constexpr float kChainLength = 270.0f;

std::string ModelOf(const char* name) { return std::string("Models\\") + name + ".kmb"; }

class CreatureTest : public WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        MakeRail("RailA", 0, "RailB", "");
        MakeRail("RailB", 90, "RailC", "fire");
        MakeRail("RailC", 180, "RailD", "killfire");
        MakeRail("RailD", 270, "", "");
    }
    void MakeRail(const std::string& name, float x, const std::string& next, const std::string& property) {
        Add<KENG::Rail>(MakeEntity(name, kChainStart + Vector3(x, 0, 0)), "Rail", [&](KENG::Rail& rail) {
            rail.nextRailName = next;
            rail.property2 = property;
        });
    }
    // A creature on the chain, its entity far off and turned (which must not
    // matter); it stands still unless a test gives it a speed.
    VRN::Creature& AddCreature(const char* model) {
        KelvoPointer<KENG::Entity> entity = MakeEntity("Creature" + std::to_string(m_creatures++), Vector3(500, 700, 900));
        entity->GetTransform()->StoreRotation(KMAT::Quaternion(0.0f, 0.0f, 0.7071068f, 0.7071068f));
        return *Add<VRN::Creature>(entity, "Creature", [&](VRN::Creature& c) {
                    c.m_modelPath = ModelOf(model);
                    c.m_railName = "RailA";
                    c.m_speed = 0.0f;
                }).Get();
    }
    // The race with its ships, the rails linked and sampled.
    void Ready(int ships) {
        RaceWithShips(ships);
        Step(0.0f);
        Step(0.0f);
    }
    // The head segment's front end at distance e along the chain.
    static Vector3 OnChain(float e) { return kChainStart + Vector3(e, 0, 0); }
    static Vector3 Translation(KelvoGFX::iNode* node) {
        const KMAT::Matrix4 m = node->GetTransform(true, false);
        return Vector3(m(0, 3), m(1, 3), m(2, 3));
    }
    float Energy(int n) { return ShipOf(n).GetComponent<VRN::ShipEnergy>()->m_energy; }
    void Update(VRN::Creature& creature, float distance, float dt) {
        creature.m_distance = distance;
        testsupport::CaptureStdout quiet;  // the fire's per-ship line
        creature.Update(dt);
    }

    int m_creatures = 0;
};

TEST_F(CreatureTest, SegmentsFollowOneAnotherAlongTheRailAndShowOnlyOnIt) {
    Ready(0);
    VRN::Creature& creature = AddCreature(racetest::kCreatureModel);
    ASSERT_NE(creature.m_node, nullptr);
    ASSERT_EQ(creature.m_segments.size(), 2u);  // three children
    EXPECT_FLOAT_EQ(creature.m_segments[0].length, 10.0f);
    EXPECT_FLOAT_EQ(creature.m_segments[1].length, 10.0f);
    // Waiting, nothing moves.
    const Vector3 waiting = Translation(creature.m_segments[0].node);
    Update(creature, 15.0f, 1.0f);
    racetest::ExpectVectorNear(Translation(creature.m_segments[0].node), waiting);

    creature.OnTriggerEnter(KENG::CollisionInfo());
    ASSERT_TRUE(creature.m_active);
    // Head 15..25, the second 5..15; each node on its segment's front end,
    // its local +Z along the travel (+X), the entity's place ignored.
    Update(creature, 15.0f, 1.0f / 60.0f);
    racetest::ExpectVectorNear(Translation(creature.m_segments[0].node), OnChain(25.0f));
    racetest::ExpectVectorNear(Translation(creature.m_segments[1].node), OnChain(15.0f));
    const KMAT::Matrix4 head = creature.m_segments[0].node->GetTransform(true, false);
    racetest::ExpectVectorNear(Vector3(head(0, 2), head(1, 2), head(2, 2)), Vector3(1, 0, 0));
    EXPECT_FALSE(creature.m_segments[0].node->IsHidden());
    EXPECT_FALSE(creature.m_segments[1].node->IsHidden());

    // A rear end at or before 0, or at or beyond the rail's end, hides.
    struct Case {
        float distance;
        bool headHidden;
        bool secondHidden;
    };
    for (const Case c : {Case{5.0f, false, true}, Case{0.0f, true, true}, Case{10.0f, false, true},
                         Case{kChainLength, true, false}, Case{kChainLength + 10.0f, true, true}}) {
        SCOPED_TRACE(c.distance);
        Update(creature, c.distance, 0.0f);
        EXPECT_EQ(creature.m_segments[0].node->IsHidden(), c.headHidden);
        EXPECT_EQ(creature.m_segments[1].node->IsHidden(), c.secondHidden);
    }

    // It travels at its speed.
    creature.m_speed = 50.0f;
    Update(creature, 20.0f, 0.5f);
    EXPECT_FLOAT_EQ(creature.m_distance, 45.0f);
}

TEST_F(CreatureTest, AChangedModelReplacesTheSegments) {
    Ready(0);
    ASSERT_TRUE(racetest::WriteChildModel(
        (std::filesystem::path(m_tree->Str()) / "Resources" / "Models" / "m_creature_long.kmb").string(),
        {{"head", Vector3(0, 0, 0)}, {"body", Vector3(0, -10, 0)}, {"tail", Vector3(0, -30, 0)}}));
    VRN::Creature& creature = AddCreature(racetest::kCreatureModel);
    creature.OnTriggerEnter(KENG::CollisionInfo());
    creature.m_modelPath = ModelOf("m_creature_long");
    // Lengths 10 and 20 at 15: the second spans 5..25.
    Update(creature, 15.0f, 0.0f);
    EXPECT_EQ(creature.m_loadedModelPath, creature.m_modelPath);
    ASSERT_EQ(creature.m_segments.size(), 2u);
    EXPECT_FLOAT_EQ(creature.m_segments[1].length, 20.0f);
    racetest::ExpectVectorNear(Translation(creature.m_segments[0].node), OnChain(25.0f));
    racetest::ExpectVectorNear(Translation(creature.m_segments[1].node), OnChain(25.0f));

    // No path: no model, and nothing else happens.
    creature.m_modelPath.clear();
    Update(creature, 100.0f, 1.0f);
    EXPECT_EQ(creature.m_node, nullptr);
    EXPECT_TRUE(creature.m_segments.empty());
}

TEST_F(CreatureTest, AModelLeavingTheColumnIsRefusedAndOneChildMakesNoSegment) {
    Ready(1);
    VRN::Creature& wide = AddCreature(racetest::kCreatureWideModel);
    EXPECT_EQ(wide.m_node, nullptr);
    EXPECT_TRUE(wide.m_segments.empty());

    // One child: a node without segments; on "killfire" the fire starts
    // where it was made and nobody burns.
    VRN::Creature& single = AddCreature(racetest::kCreatureSingleModel);
    ASSERT_NE(single.m_node, nullptr);
    EXPECT_TRUE(single.m_segments.empty());
    single.OnTriggerEnter(KENG::CollisionInfo());
    Place(ShipOf(0), OnChain(600.0f));
    Step(0.0f);
    const KMAT::Matrix4 made = Placement(single.m_fire);
    Update(single, 100.0f, 1.0f);
    EXPECT_TRUE(Running(single.m_fire));
    racetest::ExpectMatrixNear(Placement(single.m_fire), made, 0.0f);
    EXPECT_FLOAT_EQ(Energy(0), 100.0f);
}

TEST_F(CreatureTest, ControlPointsRuleTheFireAndKillfireBurnsShipsInTheCone) {
    Ready(3);
    VRN::Creature& creature = AddCreature(racetest::kCreatureModel);
    ASSERT_NE(creature.m_fire, nullptr);
    EXPECT_FALSE(Running(creature.m_fire));
    creature.OnTriggerEnter(KENG::CollisionInfo());
    // The head's front end at 110, inside the "killfire" piece: ship 0 on
    // the cone's axis, ship 1 beyond its length, ship 2 behind the head.
    Place(ShipOf(0), OnChain(110.0f + 500.0f));
    Place(ShipOf(1), OnChain(110.0f + 1010.0f));
    Place(ShipOf(2), OnChain(110.0f - 50.0f));
    Step(0.0f);

    Update(creature, 45.0f, 1.0f / 60.0f);  // "fire": burning, nobody hurt
    EXPECT_TRUE(Running(creature.m_fire));
    EXPECT_FLOAT_EQ(Energy(0), 100.0f);

    Update(creature, 100.0f, 1.0f / 60.0f);
    EXPECT_TRUE(Running(creature.m_fire));
    EXPECT_NEAR(Energy(0), 97.5f, 1e-3f);
    EXPECT_FLOAT_EQ(Energy(1), 100.0f);
    EXPECT_FLOAT_EQ(Energy(2), 100.0f);
    // The fire leaves the head.
    racetest::ExpectMatrixNear(Placement(creature.m_fire), creature.m_segments[0].node->GetTransform(true, false), 0.0f);

    // A second's heat above 1 takes the whole range and disables.
    EXPECT_FALSE(ShipOf(0).m_isDisabled);
    Update(creature, 100.0f, 1.0f);
    EXPECT_FLOAT_EQ(Energy(0), 0.0f);
    EXPECT_TRUE(ShipOf(0).m_isDisabled);

    // Other points, and beyond the end the head's, put it out.
    for (float distance : {200.0f, kChainLength + 50.0f}) {
        Update(creature, 45.0f, 0.0f);
        Update(creature, distance, 0.0f);
        EXPECT_FALSE(Running(creature.m_fire)) << distance;
    }
}

TEST_F(CreatureTest, ACopyMakesItsOwnModelAndFire) {
    Ready(0);
    VRN::Creature& creature = AddCreature(racetest::kCreatureModel);
    KUTL::MetaNotPOD& creator = *KUTL::MetaOf<VRN::Creature>()->GetCreator();
    VRN::Creature& copy = *static_cast<VRN::Creature*>(creator.Copy(&creature));
    EXPECT_EQ(copy.m_modelPath, creature.m_modelPath);
    EXPECT_EQ(copy.m_node, nullptr);
    EXPECT_EQ(copy.m_fire, nullptr);
    EXPECT_TRUE(copy.m_segments.empty());
    copy.m_injector = creature.m_injector;
    copy.Initialize();
    ASSERT_NE(copy.m_node, nullptr);
    EXPECT_NE(copy.m_node, creature.m_node);
    EXPECT_NE(copy.m_fire, creature.m_fire);
    copy.Shutdown();
    EXPECT_TRUE(Alive(creature.m_fire));
    EXPECT_EQ(creature.m_node->GetChildCount(), 3u);
    creator.Delete(&copy);
}

}  // namespace
