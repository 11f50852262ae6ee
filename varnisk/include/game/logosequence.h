#pragma once
// The logo sequence the intro and the title menu share: the engine logo, the
// game logo's two parts over their square backdrop and pulsing square, and the
// blinking prompt, all placed and faded by one clock (0 when the engine logo
// starts to fade in).

#include "records/color.h"

namespace VRN {

struct SpriteRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SpriteRect&) const = default;
};

// Rectangles and opacities of one frame of the sequence.
struct LogoFrame {
    SpriteRect engineLogo;
    float engineLogoAlpha = 0.0f;
    SpriteRect logo;  // both parts of the game logo
    float logo0Alpha = 0.0f;
    float logo1Alpha = 0.0f;
    SpriteRect backdrop;  // logo2
    SpriteRect pulse;     // logo3
    float logo1Scroll = 1.0f;  // horizontal texture offset of logo part 1
    SpriteRect prompt;
    float promptAlpha = 0.0f;
};

class LogoSequence {
public:
    // The frame at the given clock for a window of width x height; dt moves
    // the scroll, the pulse and the blinking on.
    LogoFrame Step(float clock, float dt, int width, int height);

    float m_scroll = 1.0f;
    float m_pulse = 1.0f;
    float m_blinkPhase = 0.0f;
};

}  // namespace VRN
