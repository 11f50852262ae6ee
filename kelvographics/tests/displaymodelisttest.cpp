/*
 * Checks which screen modes end up in a DisplayModeList when the platform layer is given an
 * invented desktop mode and mode table. Each test passes a table to Build, which installs it,
 * constructs the list and copies out the sizes it kept; the test then checks those sizes or their
 * number. The table stays installed after Build returns, so the fixture goes back to the system's
 * modes after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "window/displaymodelist.h"
#include "window/windowhandle.h"

namespace {

using Mode = Platform::DisplayModeRecord;

struct Kept {
    int32_t width;
    int32_t height;
};

class DisplayModeListTest : public ::testing::Test {
protected:
    void TearDown() override { Platform::UseSystemDisplayModes(); }

    // The modes must be set before the list is constructed, since its constructor gets no
    // arguments. Depth and frequency are checked here for each kept mode, so the tests compare
    // sizes only.
    static std::vector<Kept> Build(const Mode& desktop, const std::vector<Mode>& modes) {
        Platform::SetDisplayModes(desktop, modes);
        KelvoGFX::DisplayModeList list;
        std::vector<Kept> kept;
        for (int32_t i = 0; i < list.count; ++i) {
            EXPECT_EQ(list.modes[i].bitsPerPixel, static_cast<int32_t>(desktop.bitsPerPixel));
            EXPECT_EQ(list.modes[i].refreshRate, static_cast<int32_t>(desktop.frequency));
            kept.push_back({list.modes[i].width, list.modes[i].height});
        }
        return kept;
    }
};

bool operator==(const Kept& a, const Kept& b) { return a.width == b.width && a.height == b.height; }

void ExpectModes(const std::vector<Kept>& actual, const std::vector<Kept>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(actual[i] == expected[i]) << i << ": " << actual[i].width << "x" << actual[i].height;
    }
}

const Mode kDesktop = {1920, 1080, 32, 60};

TEST_F(DisplayModeListTest, KeepsDesktopDepthAndFrequencySortedByWidth) {
    auto kept = Build(kDesktop, {{1024, 768, 32, 60},
                                 {800, 600, 32, 60},
                                 {800, 600, 16, 60},   // other depth
                                 {1280, 720, 32, 75},  // other frequency
                                 {1920, 1080, 32, 60}});
    ExpectModes(kept, {{800, 600}, {1024, 768}, {1920, 1080}});
}

TEST_F(DisplayModeListTest, DropsOnlyARepeatOfTheModeKeptJustBefore) {
    // The last 1280x720 is compared with 1280x1024, the mode kept just before it, so it stays and
    // three modes remain.
    auto kept = Build(kDesktop, {{1280, 720, 32, 60},
                                 {1280, 720, 32, 60},   // same as the last kept: dropped
                                 {1280, 1024, 32, 60},  // same width, other height: kept
                                 {1280, 720, 16, 60},   // skipped by depth, not compared
                                 {1280, 720, 32, 60}}); // equal to one further back: kept again
    ASSERT_EQ(kept.size(), 3u);
    for (const Kept& k : kept) {
        EXPECT_EQ(k.width, 1280);
    }
    // The widths are all equal, so the heights are counted instead of relying on an order among
    // them.
    int seven20 = 0;
    for (const Kept& k : kept) {
        seven20 += k.height == 720 ? 1 : 0;
    }
    EXPECT_EQ(seven20, 2);
}

TEST_F(DisplayModeListTest, LooksAtTheFirst32ModesOnly) {
    // Indices 0 to 29 match, 30 and 31 differ in frequency, so 30 modes are kept and the widest is
    // 640 + 29 * 8 = 872. Reading index 35 too would give 31.
    std::vector<Mode> modes;
    for (DWORD i = 0; i < 40; ++i) {
        modes.push_back({640 + i * 8, 480, 32, i < 30 ? 60u : 59u});
    }
    modes[35].frequency = 60;  // matching, but beyond the first 32
    auto kept = Build(kDesktop, modes);
    EXPECT_EQ(kept.size(), 30u);
    EXPECT_EQ(kept.back().width, 640 + 29 * 8);
}

TEST_F(DisplayModeListTest, EmptyWhenNothingMatches) {
    EXPECT_TRUE(Build(kDesktop, {}).empty());
    EXPECT_TRUE(Build(kDesktop, {{800, 600, 16, 60}}).empty());
}

}  // namespace
