#pragma once
// What a ship gives back to its driver: the rumble motors of the driver's pad
// and the shake of the driver's follow camera. A controller number outside
// 0..3 has no pad: nothing is written and nothing is sent.

#include <algorithm>
#include <cstdint>

#include "kelvopointer.h"
#include "xinput/xinput.h"

#include "components/camera.h"
#include "components/follow.h"
#include "engine/entity.h"
#include "framework/controller.h"
#include "systems/inputsystem.h"

namespace VRN {

inline bool IsPadNumber(int number) { return number >= 0 && number < KENG::Input::kPadCount; }

// Sends (left, right) to the pad at once, bypassing the Input system's
// timers, and records the speeds in its tables when it is given.
inline void SendMotors(KENG::Input* input, int pad, uint16_t left, uint16_t right) {
    if (!IsPadNumber(pad)) return;
    if (input) {
        input->m_leftMotorSpeed[pad] = left;
        input->m_rightMotorSpeed[pad] = right;
    }
    XINPUT_VIBRATION vibration;
    vibration.wLeftMotorSpeed = left;
    vibration.wRightMotorSpeed = right;
    XInputSetState(static_cast<DWORD>(pad), &vibration);
}

// The Follow of the controller's camera entity; empty when any link is missing.
inline KUTL::KelvoPointer<Follow> FollowOf(const KENG::Controller* controller) {
    KENG::Camera* camera = controller ? controller->GetCamera().Get() : nullptr;
    KUTL::KelvoPointer<KENG::Entity> owner = camera ? camera->GetOwner() : KUTL::KelvoPointer<KENG::Entity>();
    return owner.Get() ? owner->GetComponent<Follow>() : KUTL::KelvoPointer<Follow>();
}

// Raises the camera shake to at least the given values: a frequency below
// frequency becomes frequency within its limits, a strength below strength
// becomes strength within 0 and its upper limit.
inline void RaiseShake(Follow& follow, float strength, float frequency) {
    if (follow.m_shakeFrequency < frequency)
        follow.m_shakeFrequency = std::clamp(frequency, follow.m_shakeFrequencyMin, follow.m_shakeFrequencyMax);
    if (follow.m_shakeStrength < strength)
        follow.m_shakeStrength = std::clamp(strength, 0.0f, follow.m_shakeStrengthMax);
}

}  // namespace VRN

KENG_RUNTIME_INCLUDE_FILE()
