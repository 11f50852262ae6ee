/*
 * Checks how captured float pixels become RGB bytes, and that a capture gives nothing until a
 * frame has been presented.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framecapture.h"

namespace {

TEST(FrameCapture, FloatPixelsBecomeClampedRoundedRgbBytesWithoutAlpha) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> rgba = {1.0f, 0.5f, 0.0f, 0.25f,   // alpha dropped
                                     -1.0f, 2.0f, nan, 1.0f,    // clamped; NaN reads black
                                     0.2f, 0.998f, 0.001f, 0.0f};
    // Values are rounded, not truncated: 0.5 x 255 = 127.5 becomes 128, and 0.998 x 255 = 254.49
    // becomes 254.
    const std::vector<uint8_t> expected = {255, 128, 0, 0, 255, 0, 51, 254, 0};
    EXPECT_EQ(KEDT::ToRgbBytes(rgba), expected);
    // A trailing partial pixel is no pixel.
    EXPECT_EQ(KEDT::ToRgbBytes({1.0f, 1.0f, 1.0f}).size(), 0u);
}

TEST(FrameCapture, NothingIsTakenBeforeAFrameIsPresented) {
    KEDT::FrameCapture capture;
    EXPECT_FALSE(capture.Take());
    capture.Request();
    EXPECT_TRUE(capture.IsWaiting());
    // A request just marks the capture as waiting; Take still fails, and Cancel ends the wait.
    EXPECT_FALSE(capture.Take());
    capture.Cancel();
    EXPECT_FALSE(capture.IsWaiting());
}

}  // namespace
