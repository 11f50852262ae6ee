#include "game/logosequence.h"

#include <algorithm>
#include <cmath>

namespace VRN {

namespace {

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
int Trunc(float x) { return static_cast<int>(x); }

}  // namespace

LogoFrame LogoSequence::Step(float clock, float dt, int width, int height) {
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    const float F = clock;
    LogoFrame frame;

    // The engine logo settles from 1.1 to 1 of its size in 0.3 s while it
    // fades in over a second, and fades out from 2.75 to 3.
    const int engine = Trunc(W * (1.1f - 0.1f * Clamp01(F / 0.3f)) * 0.2f);
    frame.engineLogo = {0, 0, engine, 2 * engine};
    frame.engineLogoAlpha = Clamp01(F) * (1.0f - Clamp01((F - 2.75f) * 4.0f));

    frame.logo0Alpha = Clamp01(F - 3.15f);
    frame.logo1Alpha = Clamp01((F - 4.1f) / 1.2f);
    const int logo = Trunc(W * (1.1f - 0.1f * Clamp01((F - 3.15f) / 0.3f)) * 0.65f);
    frame.logo = {0, 0, logo, logo / 2};

    frame.backdrop = {0, 0, width, width};

    m_scroll -= dt * 0.075f;
    frame.logo1Scroll = m_scroll;

    // Twice the window's width, shrinking to nothing in 2.5 s, then full for
    // 2.5 s: a five-second cycle.
    m_pulse -= dt * 0.4f;
    if (m_pulse < 0.0f) m_pulse += 2.0f;
    const float side = std::sqrt(W * (W * 4.0f)) * Clamp01(m_pulse);
    frame.pulse = {0, 0, Trunc(side), Trunc(side)};

    m_blinkPhase += dt * 2.0f;
    frame.promptAlpha = (std::sin(m_blinkPhase) * 0.5f + 0.5f) * Clamp01(F - 6.0f);
    frame.prompt = {0, Trunc(-H * 0.2f), width / 5, (width / 5) / 4};
    return frame;
}

}  // namespace VRN
