/*
 * Checks the list of lines that makes up the ground grid, built from the camera's x and y, the
 * spacing and an optional selected position. The order of the list is part of the contract: three
 * axes, four lines for each offset, two centre lines and then the selection marker if there is
 * one. The tests index into the list by that order, so a line added in between shifts the expected
 * positions.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "gridlines.h"

namespace {

using KEDT::GridLine;
using KMAT::Vector3;

void ExpectLine(const GridLine& line, const Vector3& from, const Vector3& to, const KelvoGFX::Color& colour) {
    EXPECT_FLOAT_EQ(line.m_from.x, from.x);
    EXPECT_FLOAT_EQ(line.m_from.y, from.y);
    EXPECT_FLOAT_EQ(line.m_from.z, from.z);
    EXPECT_FLOAT_EQ(line.m_to.x, to.x);
    EXPECT_FLOAT_EQ(line.m_to.y, to.y);
    EXPECT_FLOAT_EQ(line.m_to.z, to.z);
    EXPECT_EQ(line.m_colour, colour);
}

const KelvoGFX::Color kBlack(0, 0, 0, 1);
const KelvoGFX::Color kRed(1, 0, 0, 1);

TEST(GridLines, AxesFirstThenTheGridRoundTheSnappedCameraThenTheCentreLines) {
    // Camera at (30, -60), spacing 25: the grid is centred on (25, -50).
    const std::vector<GridLine> lines = KEDT::GridLines(30.0f, -60.0f, 25.0f, nullptr);
    // Offsets stay strictly below the reach of 4000: 159 * 25 = 3975 counts and 160 * 25 = 4000
    // does not, which gives 3 + 636 + 2 = 641 lines.
    const size_t offsets = 159;  // 25, 50, ... 3975
    ASSERT_EQ(lines.size(), 3 + 4 * offsets + 2);
    // The X and Y axes lie 0.3 above the grid's plane at z = 0, and the Z axis starts at that
    // height and runs upwards only.
    ExpectLine(lines[0], Vector3(-100000, 0, 0.3f), Vector3(100000, 0, 0.3f), kRed);
    ExpectLine(lines[1], Vector3(0, -100000, 0.3f), Vector3(0, 100000, 0.3f), KelvoGFX::Color(0, 1, 0, 1));
    ExpectLine(lines[2], Vector3(0, 0, 0.3f), Vector3(0, 0, 100000), KelvoGFX::Color(0, 0, 1, 1));
    // The first offset: x = bx + 25, x = bx - 25 over the camera's y range, then y = by + 25, by - 25.
    ExpectLine(lines[3], Vector3(50, -4060, 0), Vector3(50, 3940, 0), kBlack);
    ExpectLine(lines[4], Vector3(0, -4060, 0), Vector3(0, 3940, 0), kBlack);
    ExpectLine(lines[5], Vector3(-3970, -25, 0), Vector3(4030, -25, 0), kBlack);
    ExpectLine(lines[6], Vector3(-3970, -75, 0), Vector3(4030, -75, 0), kBlack);
    // The last offset, 3975, and the centre lines.
    ExpectLine(lines[3 + 4 * (offsets - 1)], Vector3(4000, -4060, 0), Vector3(4000, 3940, 0), kBlack);
    ExpectLine(lines[lines.size() - 2], Vector3(25, -4060, 0), Vector3(25, 3940, 0), kBlack);
    ExpectLine(lines.back(), Vector3(-3970, -50, 0), Vector3(4030, -50, 0), kBlack);
}

TEST(GridLines, TheSpacingDecidesHowManyLines) {
    struct Case {
        float spacing;
        size_t offsets;
    } cases[] = {
        {1.5625f, 2559}, {200.0f, 19}, {3999.0f, 1}, {4000.0f, 0}, {10000.0f, 0},
        {0.0f, 0},       {-25.0f, 0},  {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // Zero, negative and NaN spacings must give no offsets; stepping by them would never reach
    // 4000. For 1.5625 the last offset is 2559 * 1.5625 = 3998.4375.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        EXPECT_EQ(KEDT::GridLines(-7.0f, 13.0f, c.spacing, nullptr).size(), 3 + 4 * c.offsets + 2);
    }
    // A spacing of the reach or more: the centre lines snapped toward zero.
    const std::vector<GridLine> wide = KEDT::GridLines(5000.0f, -300.0f, 4000.0f, nullptr);
    // With no offsets the centre lines follow the axes directly. 5000 snaps down to 4000 and -300
    // snaps up to 0, while the ends still come from 5000 and -300.
    ExpectLine(wide[3], Vector3(4000, -4300, 0), Vector3(4000, 3700, 0), kBlack);
    ExpectLine(wide[4], Vector3(1000, 0, 0), Vector3(9000, 0, 0), kBlack);
}

TEST(GridLines, TheSelectionMarkerDropsFromTheFirstSelectedEntityOnlyWithASelection) {
    const Vector3 selected(3.0f, 4.0f, 5.0f);
    // A spacing of 4000 keeps the list at its shortest, 3 + 2 lines, so the marker is plainly the
    // sixth and last.
    const std::vector<GridLine> with = KEDT::GridLines(0.0f, 0.0f, 4000.0f, &selected);
    ASSERT_EQ(with.size(), 6u);
    ExpectLine(with.back(), selected, Vector3(3, 4, 0), kRed);
    const std::vector<GridLine> without = KEDT::GridLines(0.0f, 0.0f, 4000.0f, nullptr);
    ASSERT_EQ(without.size(), 5u);
    EXPECT_EQ(without.back().m_colour, kBlack);
}

}  // namespace
