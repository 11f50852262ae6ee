/*
 * Checks how clicks change a selection and where a ray meets the ground at z = 0. The click
 * functions edit the vector in place and tell entities apart by pointer, so shared pointers to int
 * can serve as entities here.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "groundplane.h"
#include "selectionrules.h"

namespace {

using Entity = std::shared_ptr<int>;
using Selection = std::vector<Entity>;

class SelectionRulesTest : public ::testing::Test {
protected:
    Entity a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3);
};

TEST_F(SelectionRulesTest, ShiftClickPutsTheNewEntityFirstOrRemovesASelectedOneBySwap) {
    Selection selection = {a, b};
    EXPECT_FALSE(KEDT::ShiftClickSelection(selection, c));
    // The result equals appending c and swapping it with the first: {a, b, c} becomes {c, b, a},
    // so a moves to the end.
    EXPECT_EQ(selection, (Selection{c, b, a}));
    // Removing the first moves the last into its place.
    EXPECT_FALSE(KEDT::ShiftClickSelection(selection, c));
    EXPECT_EQ(selection, (Selection{a, b}));
    // A copy of the pointer reaches the same entity.
    Entity sameAsA = a;
    EXPECT_FALSE(KEDT::ShiftClickSelection(selection, sameAsA));
    EXPECT_EQ(selection, (Selection{b}));
    // Nothing picked: the selection stays; an empty selection goes to the tree.
    EXPECT_FALSE(KEDT::ShiftClickSelection(selection, Entity()));
    EXPECT_EQ(selection, (Selection{b}));
    Selection empty;
    EXPECT_TRUE(KEDT::ShiftClickSelection(empty, a));
    EXPECT_TRUE(empty.empty());
}

TEST_F(SelectionRulesTest, CtrlClickOnlyRemovesAndEmptyPointersNeverMatch) {
    Selection selection = {a, b, c};
    KEDT::CtrlClickSelection(selection, Entity(std::make_shared<int>(1)));  // an equal value, another entity
    EXPECT_EQ(selection, (Selection{a, b, c}));
    KEDT::CtrlClickSelection(selection, a);
    EXPECT_EQ(selection, (Selection{c, b}));
    // Two empty shared pointers compare equal with ==, so SameEntity has to rule them out itself.
    EXPECT_FALSE(KEDT::SameEntity(Entity(), Entity()));
    EXPECT_TRUE(KEDT::SameEntity(b, Entity(b)));
}

TEST(GroundPlane, RaysMeetTheGroundOrTheFarthestPointOrNothing) {
    using KMAT::Vector3;
    Vector3 point(7, 7, 7);
    EXPECT_FALSE(KEDT::IntersectGroundPlane(Vector3(0, 0, 10), Vector3(1, 0, 0), &point));  // exactly parallel
    // On a miss the output keeps its old value.
    EXPECT_FLOAT_EQ(point.x, 7.0f);

    // The slope is tiny but not zero, so this counts as a hit, with each coordinate set to the
    // largest float instead of a computed point.
    ASSERT_TRUE(KEDT::IntersectGroundPlane(Vector3(0, 0, 10), Vector3(1, 0, -5e-7f), &point));
    const float far = std::numeric_limits<float>::max();
    EXPECT_EQ(point.x, far);
    EXPECT_EQ(point.y, far);
    EXPECT_EQ(point.z, far);

    ASSERT_TRUE(KEDT::IntersectGroundPlane(Vector3(2, 3, 10), Vector3(0.6f, 0, -0.8f), &point));
    // Falling 10 at 0.8 per unit takes 12.5 units, so x is 2 + 0.6 * 12.5 = 9.5, while y has no
    // slope and stays 3.
    EXPECT_FLOAT_EQ(point.x, 9.5f);
    EXPECT_FLOAT_EQ(point.y, 3.0f);
    EXPECT_NEAR(point.z, 0.0f, 1e-5f);
}

}  // namespace
