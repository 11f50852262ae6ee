/*
 * Steps VRN::LogoSequence with a clock, a time step and a window size, and checks the rectangles
 * and opacities of the LogoFrame it returns. The first test makes a new sequence for each row and
 * passes a zero time step, so only the clock and size matter. The second keeps one sequence,
 * because the pulse phase carries over from step to step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/logosequence.h"

namespace {

using VRN::SpriteRect;

TEST(LogoSequence, RectanglesAndOpacitiesFollowTheClock) {
    struct Case {
        float clock;
        int width, height;
        SpriteRect engine;
        float engineAlpha;
        SpriteRect logo;
        float logo0Alpha, logo1Alpha;
        SpriteRect prompt;
    };
    // Sizes follow the width and are truncated: 1280 / 5 = 256, at 1.1 of that 281.6 becomes 281,
    // and the height is twice the truncated width, 562. The prompt's offset follows the height:
    // 720 / 5 = 144.
    const Case cases[] = {
        // Before the start: engine logo at 1.1 of its size, all transparent.
        {-1.0f, 1280, 720, {0, 0, 281, 562}, 0.0f, {0, 0, 915, 457}, 0.0f, 0.0f, {0, -144, 256, 64}},
        {0.15f, 1280, 720, {0, 0, 268, 536}, 0.15f, {0, 0, 915, 457}, 0.0f, 0.0f, {0, -144, 256, 64}},
        {1.0f, 1280, 720, {0, 0, 256, 512}, 1.0f, {0, 0, 915, 457}, 0.0f, 0.0f, {0, -144, 256, 64}},
        {2.875f, 1280, 720, {0, 0, 256, 512}, 0.5f, {0, 0, 915, 457}, 0.0f, 0.0f, {0, -144, 256, 64}},
        {3.65f, 1280, 720, {0, 0, 256, 512}, 0.0f, {0, 0, 832, 416}, 0.5f, 0.0f, {0, -144, 256, 64}},
        {4.7f, 1280, 720, {0, 0, 256, 512}, 0.0f, {0, 0, 832, 416}, 1.0f, 0.5f, {0, -144, 256, 64}},
        {30.0f, 1280, 720, {0, 0, 256, 512}, 0.0f, {0, 0, 832, 416}, 1.0f, 1.0f, {0, -144, 256, 64}},
        {30.0f, 641, 481, {0, 0, 128, 256}, 0.0f, {0, 0, 416, 208}, 1.0f, 1.0f, {0, -96, 128, 32}},
    };
    for (const Case& c : cases) {
        VRN::LogoSequence sequence;
        const VRN::LogoFrame frame = sequence.Step(c.clock, 0.0f, c.width, c.height);
        EXPECT_EQ(frame.engineLogo, c.engine) << c.clock << " " << c.width;
        EXPECT_NEAR(frame.engineLogoAlpha, c.engineAlpha, 1e-5f) << c.clock;
        EXPECT_EQ(frame.logo, c.logo) << c.clock << " " << c.width;
        EXPECT_NEAR(frame.logo0Alpha, c.logo0Alpha, 1e-5f) << c.clock;
        EXPECT_NEAR(frame.logo1Alpha, c.logo1Alpha, 1e-5f) << c.clock;
        EXPECT_EQ(frame.prompt, c.prompt) << c.width;
        // The backdrop is a square of the window's width; the height plays no part.
        EXPECT_EQ(frame.backdrop, (SpriteRect{0, 0, c.width, c.width}));
        EXPECT_EQ(frame.pulse.width, 2 * c.width);  // a new sequence's square: twice the width
    }
}

TEST(LogoSequence, TheSquarePulsesEveryFiveSecondsTheTextureScrollsAndThePromptBlinks) {
    VRN::LogoSequence sequence;
    VRN::LogoFrame frame = sequence.Step(7.0f, 1.25f, 1280, 720);
    EXPECT_EQ(frame.pulse.width, 1280);  // half shrunk
    EXPECT_NEAR(frame.logo1Scroll, 1.0f - 1.25f * 0.075f, 1e-6f);
    // The sine of twice the elapsed time, moved from -1..1 to 0..1 to serve as an opacity.
    EXPECT_NEAR(frame.promptAlpha, std::sin(2.5f) * 0.5f + 0.5f, 1e-5f);
    // The values fit a phase falling by 0.4 a second from 1 and gaining 2 once below zero: 0.5 -
    // 0.6 = -0.1 becomes 1.9. Above 1 the square stays full.
    frame = sequence.Step(7.0f, 1.5f, 1280, 720);  // past nothing: back at full size
    EXPECT_EQ(frame.pulse.width, 2560);
    EXPECT_NEAR(sequence.m_pulse, 1.9f, 1e-5f);
    // Still full for 2.5 s in all (the phase sums in floats, and the side is
    // truncated).
    frame = sequence.Step(7.0f, 2.25f, 1280, 720);
    EXPECT_NEAR(frame.pulse.width, 2560, 1);
    frame = sequence.Step(7.0f, 0.5f, 1280, 720);
    EXPECT_NEAR(frame.pulse.width, 2048, 1);
    // The prompt is transparent until the clock reaches 6, whatever its phase.
    EXPECT_EQ(sequence.Step(5.0f, 0.1f, 1280, 720).promptAlpha, 0.0f);
}

}  // namespace
