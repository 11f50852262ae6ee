/*
 * Pure calculations behind a race display: layout, clock text, placing, energy gauge, wrong-way
 * warning and splash fades. State such as timers and the previous colour stays with the caller and
 * is passed in on each step.
 */
#include "other/hudreadout.h"

#include <algorithm>
#include <cmath>

#include "vector3.h"

namespace VRN {

// Each player has one bit, from 0x1000 for index 0 to 0x8000 for index 3; other indexes give an
// empty mask.
int HudLayerMask(int playerIndex) { return playerIndex >= 0 && playerIndex <= 3 ? 0x1000 << playerIndex : 0; }

// Sizes are given for a height of 720 and cut to whole pixels: 10 becomes 15 at 1080.
int HudScale(int viewportHeight, float v) {
    return static_cast<int>(static_cast<float>(viewportHeight) / 720.0f * v);
}

// Fractions are dropped, not rounded, so 65.9 seconds reads "1:05".
std::string ClockText(float seconds) {
    const int minutes = static_cast<int>(seconds / 60.0f);
    const int rest = static_cast<int>(std::fmod(seconds, 60.0f));
    return std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

// Counts the players ahead, so the leader gets 0 and equal standings share a place. Distance
// decides only when the checkpoints are equal. An index out of range also gives 0.
int RacePlace(const std::array<RaceStanding, 4>& standings, int own) {
    if (own < 0 || own >= static_cast<int>(standings.size())) return 0;
    const RaceStanding& me = standings[own];
    int place = 0;
    for (int j = 0; j < static_cast<int>(standings.size()); ++j) {
        if (j == own) continue;
        const RaceStanding& other = standings[j];
        if (other.checkPoints > me.checkPoints ||
            (other.checkPoints == me.checkPoints && other.distance > me.distance))
            ++place;
    }
    return place;
}

float EnergyFraction(float energy, float minimum, float maximum) {
    const float range = maximum - minimum;
    // An empty range counts as full, which avoids dividing by zero.
    return range == 0.0f ? 1.0f : (energy - minimum) / range;
}

// Maps empty to row 34 and full to row 233, which leaves overlays of 222 and 23 rows.
float EnergyFillRow(float fraction) { return fraction * 199.0f + 34.0f; }

int EnergyOverlayRows(float fillRow) { return static_cast<int>(256.0f - fillRow); }

void StepEnergyBlink(EnergyBlink& blink, float fraction, float threshold, float interval, bool empty, float dt) {
    blink.timer -= dt;
    if (threshold > 0.0f && fraction < threshold) {
        if (blink.timer < 0.0f) {
            // Normally toggles, but with empty set the light stays on once lit.
            blink.on = blink.on ? empty : true;
            // Blinking speeds up as energy drops: at half the threshold the wait is half the
            // interval.
            blink.timer = fraction * interval / threshold;
        }
    } else {
        blink.on = false;
    }
}

EnergyColor NextEnergyColor(const EnergyColor& previous, float fraction, float threshold, bool blinkOn, bool fell,
                            bool rose, float dt) {
    if (threshold > 0.0f && fraction < threshold) return blinkOn ? EnergyColor{1.0f, 0.0f, 0.0f} : EnergyColor{0.0f, 0.0f, 0.0f};
    if (fell) return EnergyColor{1.0f, 0.0f, 0.0f};
    const EnergyColor target = rose ? EnergyColor{0.0f, 0.5f, 1.0f} : EnergyColor{1.0f, 1.0f, 1.0f};
    // Limits the blend so that a frame longer than a second lands on the target colour and does
    // not overshoot it.
    const float k = std::clamp(dt, 0.0f, 1.0f);
    return EnergyColor{previous.r + (target.r - previous.r) * k, previous.g + (target.g - previous.g) * k,
                       previous.b + (target.b - previous.b) * k};
}

bool HeadsTheWrongWay(const KMAT::Quaternion& shipRotation, const KMAT::Quaternion& checkPointRotation) {
    const KMAT::Vector3 forward(0.0f, 1.0f, 0.0f);
    return shipRotation.Rotate(forward).AngleTo(checkPointRotation.Rotate(forward)) > 100.0f;
}

// The warning needs more than two unbroken seconds; a single right-way step starts the count
// again.
bool StepWrongWay(float& timer, bool wrongWay, float dt) {
    if (!wrongWay) {
        timer = 0.0f;
        return false;
    }
    timer += dt;
    return timer > 2.0f;
}

float FadeSplash(float timer, float dt, float rate) { return std::clamp(timer - dt * rate, 0.0f, 1.0f); }

// Stays opaque until the timer drops to 0.5, then fades: 0.25 gives half alpha.
float SplashAlpha(float timer) { return std::clamp(2.0f * timer, 0.0f, 1.0f); }

}  // namespace VRN
