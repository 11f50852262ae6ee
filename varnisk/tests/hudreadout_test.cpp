/*
 * Checks the arithmetic behind the HUD's readouts, from layer masks, clock and place to energy
 * light, wrong-way timer and splash fades, as plain functions with no engine or scene. State that
 * lasts between frames belongs to the caller: the blink and the wrong-way timer are passed by
 * reference and changed, while colours and splash life go in as values and come back as results.
 * Many tests therefore feed one step's outcome into the next. Time steps are mostly binary
 * fractions, so that sums meet a limit exactly.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "other/hudreadout.h"

namespace {

using VRN::RaceStanding;

// Turns about the vertical axis, the one that changes a heading. The unnamed namespace keeps this
// helper local to its file, so an equal one elsewhere does not clash at link time.
KMAT::Quaternion AboutZ(float degrees) {
    const float half = degrees * 3.14159265f / 360.0f;
    return KMAT::Quaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
}

TEST(HudReadout, LayerMasksAndViewportScaling) {
    EXPECT_EQ(VRN::HudLayerMask(0), 0x1000);
    EXPECT_EQ(VRN::HudLayerMask(3), 0x8000);
    // Player indices run from 0 to 3; outside that range the mask has no bits, which puts the
    // overlay on no layer.
    EXPECT_EQ(VRN::HudLayerMask(4), 0);
    EXPECT_EQ(VRN::HudLayerMask(-1), 0);
    // A size is given for 720 rows and multiplied by height / 720, so 81 at 360 rows is 40.5 and
    // -80 at 480 rows is -53.3 before the cut.
    EXPECT_EQ(VRN::HudScale(720, 256.0f), 256);
    EXPECT_EQ(VRN::HudScale(360, 256.0f), 128);
    EXPECT_EQ(VRN::HudScale(360, 81.0f), 40);  // truncated, not rounded
    EXPECT_EQ(VRN::HudScale(480, -80.0f), -53);  // toward zero
}

TEST(HudReadout, ClockText) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Seconds are cut and not rounded, so 59.99 stays at 0:59 and cannot show as 0:60. Minutes
    // have no leading zero, seconds do.
    for (const Case& c : {Case{0.0f, "0:00"}, Case{7.9f, "0:07"}, Case{59.99f, "0:59"}, Case{60.0f, "1:00"},
                          Case{600.0f, "10:00"}, Case{725.5f, "12:05"}, Case{83.0f, "1:23"}})
        EXPECT_EQ(VRN::ClockText(c.seconds), c.text) << c.seconds;
}

TEST(HudReadout, PlaceCountsTheOthersStrictlyAhead) {
    // A default-made standing means that the slot has no controller.
    const RaceStanding missing;
    struct Case {
        std::array<RaceStanding, 4> standings;
        int own;
        int place;
    };
    // The place is the number of other slots strictly ahead, so 0 is first. In the level cases
    // only the slot with 3 checkpoints counts, and both equal players get 1. The lowest finite
    // distance still beats a missing slot, so own 1 has just slot 3 ahead of it.
    const Case cases[] = {
        // Alone in the race: first.
        {{RaceStanding{0, 3.0f}, missing, missing, missing}, 0, 0},
        // More checkpoints beat a longer distance.
        {{RaceStanding{1, 0.0f}, RaceStanding{2, -50.0f}, missing, missing}, 0, 1},
        {{RaceStanding{1, 0.0f}, RaceStanding{2, -50.0f}, missing, missing}, 1, 0},
        // Same count: the distance decides.
        {{RaceStanding{2, 10.0f}, RaceStanding{2, 20.0f}, RaceStanding{2, 5.0f}, missing}, 2, 2},
        // Exactly level: both have the better place.
        {{RaceStanding{2, 10.0f}, RaceStanding{2, 10.0f}, RaceStanding{3, 0.0f}, missing}, 0, 1},
        {{RaceStanding{2, 10.0f}, RaceStanding{2, 10.0f}, RaceStanding{3, 0.0f}, missing}, 1, 1},
        // A missing controller is behind one that has not reached anything.
        {{missing, RaceStanding{0, -FLT_MAX}, missing, RaceStanding{0, -1.0f}}, 1, 1},
        {{missing, RaceStanding{0, -FLT_MAX}, missing, RaceStanding{0, -1.0f}}, 3, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VRN::RacePlace(c.standings, c.own), c.place) << "own " << c.own;
}

TEST(HudReadout, EnergyFillRowsAndAnEmptyRange) {
    EXPECT_FLOAT_EQ(VRN::EnergyFraction(30.0f, 0.0f, 100.0f), 0.3f);
    // The fraction is measured from the minimum: (15 - 10) / (20 - 10).
    EXPECT_FLOAT_EQ(VRN::EnergyFraction(15.0f, 10.0f, 20.0f), 0.5f);
    // Minimum and maximum are equal here, so the plain formula would divide 0 by 0.
    EXPECT_FLOAT_EQ(VRN::EnergyFraction(5.0f, 5.0f, 5.0f), 1.0f);  // no range: full
    // The fill row runs linearly from 34 when empty to 233 when full, and the overlay covers the
    // rest of 256 rows: 256 - 233 = 23 and 256 - 34 = 222.
    EXPECT_FLOAT_EQ(VRN::EnergyFillRow(1.0f), 233.0f);
    EXPECT_FLOAT_EQ(VRN::EnergyFillRow(0.0f), 34.0f);
    EXPECT_EQ(VRN::EnergyOverlayRows(VRN::EnergyFillRow(1.0f)), 23);
    EXPECT_EQ(VRN::EnergyOverlayRows(VRN::EnergyFillRow(0.0f)), 222);
    EXPECT_EQ(VRN::EnergyOverlayRows(VRN::EnergyFillRow(0.5f)), 122);  // 256 - 133.5, truncated
}

TEST(HudReadout, TheBlinkQuickensAsTheEnergyFallsAndHoldsRedWhenEmpty) {
    const float dt = 1.0f / 64.0f;
    // 15 %: half the threshold, a toggle every eighth of a second.
    VRN::EnergyBlink blink;
    std::vector<int> toggles;
    bool last = blink.on;
    for (int frame = 1; frame <= 64; ++frame) {
        // The interval shrinks with the energy: 0.25 s times 0.15 / 0.3 is 0.125 s, or 8 frames of
        // 1/64 s.
        VRN::StepEnergyBlink(blink, 0.15f, 0.3f, 0.25f, false, dt);
        if (blink.on != last) toggles.push_back(frame);
        last = blink.on;
    }
    ASSERT_GE(toggles.size(), 4u);
    // Gaps between toggles are measured, not their absolute frames, so the moment of the first
    // toggle does not matter. Two frames of slack allow for rounding in the timer.
    for (size_t i = 1; i < toggles.size(); ++i) EXPECT_NEAR((toggles[i] - toggles[i - 1]) * dt, 0.125f, 2 * dt);
    // Below the threshold the blink picks the colour outright, red when on and black when off,
    // with no easing from the colour passed in.
    EXPECT_EQ(VRN::NextEnergyColor({}, 0.15f, 0.3f, true, false, false, dt), (VRN::EnergyColor{1, 0, 0}));
    EXPECT_EQ(VRN::NextEnergyColor({}, 0.15f, 0.3f, false, false, false, dt), (VRN::EnergyColor{0, 0, 0}));

    // Empty: on at the first step and never off again.
    VRN::EnergyBlink empty;
    // At a fraction of 0 the scaled interval would also be 0, so the empty state needs its own
    // rule: the light holds on.
    for (int frame = 0; frame < 100; ++frame) {
        VRN::StepEnergyBlink(empty, 0.0f, 0.3f, 0.25f, true, dt);
        EXPECT_TRUE(empty.on) << frame;
    }
    // At or above the threshold, and with a threshold of 0: off.
    VRN::EnergyBlink above{-1.0f, true};
    VRN::StepEnergyBlink(above, 0.3f, 0.3f, 0.25f, false, dt);
    EXPECT_FALSE(above.on);
    VRN::EnergyBlink never{-1.0f, false};
    // A threshold of 0 switches blinking off altogether, even for a fraction below 0 with the
    // empty flag set.
    VRN::StepEnergyBlink(never, -0.5f, 0.0f, 0.25f, true, dt);
    EXPECT_FALSE(never.on);
}

TEST(HudReadout, TheColourIsRedWhileDrainedAndEasesTowardBlueOrWhite) {
    const VRN::EnergyColor white{1, 1, 1};
    EXPECT_EQ(VRN::NextEnergyColor(white, 0.8f, 0.3f, false, true, false, 0.1f), (VRN::EnergyColor{1, 0, 0}));
    // Drained wins over a rise.
    EXPECT_EQ(VRN::NextEnergyColor(white, 0.8f, 0.3f, false, true, true, 0.1f), (VRN::EnergyColor{1, 0, 0}));
    // A quarter second covers a quarter of the way from white to (0, 0.5, 1): red loses 0.25,
    // green 0.125, and blue is there already.
    const VRN::EnergyColor eased = VRN::NextEnergyColor(white, 0.8f, 0.3f, false, false, true, 0.25f);
    EXPECT_FLOAT_EQ(eased.r, 0.75f);
    EXPECT_FLOAT_EQ(eased.g, 0.875f);
    EXPECT_FLOAT_EQ(eased.b, 1.0f);
    const VRN::EnergyColor back = VRN::NextEnergyColor(VRN::EnergyColor{1, 0, 0}, 0.8f, 0.3f, false, false, false, 0.5f);
    EXPECT_EQ(back, (VRN::EnergyColor{1, 0.5f, 0.5f}));
    // A step of a second or more lands on the target.
    EXPECT_EQ(VRN::NextEnergyColor(white, 0.8f, 0.3f, false, false, true, 3.0f), (VRN::EnergyColor{0, 0.5f, 1}));
}

TEST(HudReadout, WrongWayAfterTwoSecondsAndResetOnTheFirstForwardFrame) {
    const KMAT::Quaternion forward;
    EXPECT_TRUE(VRN::HeadsTheWrongWay(AboutZ(180.0f), forward));
    // The limit lies between 95 and 105 degrees, so a ship turned just past sideways is not yet
    // reported.
    EXPECT_TRUE(VRN::HeadsTheWrongWay(AboutZ(105.0f), AboutZ(0.0f)));
    EXPECT_FALSE(VRN::HeadsTheWrongWay(AboutZ(95.0f), forward));  // not yet
    // Only the angle between the two rotations counts: 150 - 90 = 60, although 150 against the
    // identity would be the wrong way.
    EXPECT_FALSE(VRN::HeadsTheWrongWay(AboutZ(150.0f), AboutZ(90.0f)));  // both turned: 60 apart
    EXPECT_FALSE(VRN::HeadsTheWrongWay(forward, forward));

    float timer = 0.0f;
    const float dt = 0.25f;
    // The timer is carried in the caller's variable, and the sum must exceed 2 s, not just reach
    // it.
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(VRN::StepWrongWay(timer, true, dt)) << i;  // exactly 2 s
    EXPECT_TRUE(VRN::StepWrongWay(timer, true, dt));
    EXPECT_FALSE(VRN::StepWrongWay(timer, false, dt));
    EXPECT_EQ(timer, 0.0f);
    EXPECT_FALSE(VRN::StepWrongWay(timer, true, dt));  // the 2 s start over
}

TEST(HudReadout, SplashesStayOpaqueForHalfTheirLife) {
    // A side splash: 2 s in all, opaque for the first.
    float side = 1.0f;
    // The third argument is the life lost per second, so 1 s at 0.5 leaves half. The alpha is
    // twice the life, capped at 1, and starts to drop only below that half.
    side = VRN::FadeSplash(side, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(VRN::SplashAlpha(side), 1.0f);
    side = VRN::FadeSplash(side, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(VRN::SplashAlpha(side), 0.5f);
    // Would go to 0.25 - 2.5; the life stops at 0, so the alpha cannot turn negative.
    side = VRN::FadeSplash(side, 5.0f, 0.5f);
    EXPECT_EQ(side, 0.0f);
    EXPECT_EQ(VRN::SplashAlpha(side), 0.0f);
    // The bottom one: 3.25 s.
    EXPECT_FLOAT_EQ(VRN::FadeSplash(1.0f, 3.25f / 2.0f, 1.0f / 3.25f), 0.5f);
}

}  // namespace
