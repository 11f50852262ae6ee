#pragma once
// The ship's agent: on top of the engine's agent it keeps the disabled state
// (after an EMP or with the energy gone), the control kind that decides how
// the ship movement drives it, and the missiles homing on it. It decides which
// checkpoint contacts count, destroys a ship that fell out of the world or
// whose player asked for it in debug mode, and shakes the pad and the follow
// camera while disabled.

#include <cstdint>
#include <vector>

#include "kelvopointer.h"

#include "components/agent.h"

namespace VRN {

class Missile;

class Ship : public KENG::Agent {
public:
    KUTL::MetaType* GetMeta() const override;
    // Self-destruct, falling out of the world, the disabled state, missile
    // pruning.
    void Update(float dt) override;
    // The checkpoint rule: any checkpoint without a current one, else only a
    // next one of the current ("Not next checkpoint" otherwise).
    void OnCollisionEnter(const KENG::CollisionInfo& info) override;

    // Disables the ship for seconds, unless it is disabled already.
    void Disable(float seconds);
    // Lists a missile homing on this ship, once.
    void AddIncomingMissile(const KUTL::KelvoPointer<Missile>& missile);

    bool m_isDisabled = false;
    float m_disableTime = 0.0f;
    // 0 racing, 2 scripted.
    int32_t m_controlKind = 0;
    std::vector<KUTL::KelvoPointer<Missile>> m_incomingMissiles;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Ship)

KENG_RUNTIME_INCLUDE_FILE()
