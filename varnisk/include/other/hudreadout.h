#pragma once
// The arithmetic of the race overlay, apart from the component that draws
// it: sizes scaled to the viewport, the clock text, the place among the
// controllers, the energy light's fill, blink and colour, the wrong-way
// timer and the dirt splashes' fade.

#include <array>
#include <cfloat>
#include <string>

#include "quaternion.h"

namespace VRN {

// The overlay of player index 0 to 3 draws on 0x1000 << index; any other
// index on 0, which no camera draws.
int HudLayerMask(int playerIndex);

// v in the 720-unit-high reference space scaled to a viewport of that pixel
// height, truncated toward zero.
int HudScale(int viewportHeight, float v);

// "m:ss" of a race time in seconds: minutes truncated, seconds truncated
// and padded to two digits.
std::string ClockText(float seconds);

// Where a controller stands for the ranking: checkpoints reached and the
// distance past its last checkpoint. A missing controller stands last.
struct RaceStanding {
    int checkPoints = -1;
    float distance = -FLT_MAX;
};
// The 0-based place of controller own: how many of the others are strictly
// ahead (more checkpoints, or as many and farther on). Ties share the
// better place.
int RacePlace(const std::array<RaceStanding, 4>& standings, int own);

// (energy - minimum) / (maximum - minimum); an empty range reads as full.
float EnergyFraction(float energy, float minimum, float maximum);
// The first texel row of the ship light that the energy overlay shows, from
// 34 (full) to 233 (empty).
float EnergyFillRow(float fraction);
// The overlay's height in texels (and in reference units): 256 - the fill
// row, truncated.
int EnergyOverlayRows(float fillRow);

// The low-energy blink. Below the threshold it toggles whenever its timer
// runs out and restarts it at fraction x interval / threshold, so it
// quickens as the energy falls; at empty it stays on. At or above the
// threshold it is off. A threshold of 0 never blinks.
struct EnergyBlink {
    float timer = 0.0f;
    bool on = false;
};
void StepEnergyBlink(EnergyBlink& blink, float fraction, float threshold, float interval, bool empty, float dt);

struct EnergyColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    bool operator==(const EnergyColor&) const = default;
};
// The light's colour this frame from the one of the previous frame: below
// the threshold red while the blink is on, else black; red while the energy
// fell; otherwise eased by clamp(dt) toward blue (0, 0.5, 1) while it rose
// and toward white otherwise.
EnergyColor NextEnergyColor(const EnergyColor& previous, float fraction, float threshold, bool blinkOn, bool fell,
                            bool rose, float dt);

// True when the heading (local +Y under shipRotation) is more than 100
// degrees off the checkpoint's direction of travel (its local +Y).
bool HeadsTheWrongWay(const KMAT::Quaternion& shipRotation, const KMAT::Quaternion& checkPointRotation);
// Counts the time spent heading the wrong way, restarting at 0 in the first
// frame without it; true (the sign shown) once the time exceeds 2 s.
bool StepWrongWay(float& timer, bool wrongWay, float dt);

// A dirt splash's life after dt at rate per second, kept in 0..1, and its
// opacity: opaque for the first half of its life, then fading linearly.
float FadeSplash(float timer, float dt, float rate);
float SplashAlpha(float timer);

}  // namespace VRN
