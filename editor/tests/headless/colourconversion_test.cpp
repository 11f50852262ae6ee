/*
 * Checks the conversion between float colours and the editor's colour bytes in both directions,
 * for colours in 0 to 1 and for vectors that hold 0 to 255.
 */
#include <gtest/gtest.h>

#include <limits>

#include "colourconversion.h"

namespace {

TEST(ColourConversion, ChannelsKeepTheLowEightBitsOfTheTruncatedValue) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        // The product with 255 is truncated and then wraps instead of clamping: 1.5 gives 382 and
        // 382 - 256 = 126, while -0.5 gives -127, which wraps to 129.
        float channel;
        int byte;
    } cases[] = {
        {1.0f, 255}, {0.5f, 127}, {0.0f, 0},   {1.5f, 126},   {-0.5f, 129},
        {-1.0f, 1},  {1e30f, 0},   {-1e30f, 0}, {inf, 0},      {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        const KEDT::ColourBytes bytes = KEDT::BytesFromColor(KelvoGFX::Color(c.channel, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(bytes.r, c.byte);
        EXPECT_EQ(bytes.a, 255);
    }
}

TEST(ColourConversion, RowsWriteBackIntoColoursAndColourVectors) {
    const KelvoGFX::Color red = KEDT::ColorFromBytes(KEDT::ColourBytes{255, 0, 0, 255});
    EXPECT_EQ(red, KelvoGFX::Color(1.0f, 0.0f, 0.0f, 1.0f));

    KMAT::Vector3 orange(255.0f, 128.9f, -0.0f, 7.0f);
    const KEDT::ColourBytes shown = KEDT::BytesFromColourVector(orange);
    EXPECT_EQ(shown.r, 255);
    EXPECT_EQ(shown.g, 128);
    EXPECT_EQ(shown.b, 0);
    EXPECT_EQ(shown.a, 255);
    // The byte alpha 17 is dropped and w keeps its 7, just as w was not shown as alpha above.
    KEDT::WriteColourVector(KEDT::ColourBytes{255, 128, 0, 17}, &orange);
    EXPECT_EQ(orange.x, 255.0f);
    EXPECT_EQ(orange.y, 128.0f);
    EXPECT_EQ(orange.z, 0.0f);
    EXPECT_EQ(orange.w, 7.0f);
}

}  // namespace
