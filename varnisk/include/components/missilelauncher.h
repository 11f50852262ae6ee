#pragma once
// The players' weapon on a ship's entity: each shot costs 30 % of the ship's
// energy range and launches a homing missile from 40 ahead of the ship.

#include "engine/component.h"

namespace VRN {

class MissileLauncher : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Spends the energy and launches a missile entity: a small dynamic sphere
    // moving at three times the ship's velocity (at most 700), its
    // Destructible (ten seconds of life, the "emp" death), the shooter's
    // controller, a faint blue light, a trail and an emitter. Nothing happens,
    // and nothing is spent, on an entity without a Transform, Body, ShipEnergy
    // or agent, or while the physics pools have no free body or body shape.
    void Fire();
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::MissileLauncher)

KENG_RUNTIME_INCLUDE_FILE()
