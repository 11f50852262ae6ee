#pragma once

namespace KMAT
{
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float HALF_PI = PI * 0.5f;
inline constexpr float QUARTER_PI = PI * 0.25f;

// Tolerance of every equality test and every too-small-to-act-on test.
inline constexpr float EPSILON = 1e-6f;
}
