#pragma once
// The controller of a human player: turns its pad (and, for the player the
// keyboard drives, the keyboard) into its agent's control values every frame,
// fires the ship's missile launcher and announces each lap.

#include "framework/controller.h"

namespace VRN {

class Player : public KENG::Controller {
public:
    KUTL::MetaType* GetMeta() const override;
    // Respawn delay 0.2 s.
    void Initialize() override;
    // The base update, then pad, keyboard, fire and the debug lap.
    void Update(float dt) override;
    // A rising score prints "LAP!" and plays the lap sound; then the base.
    void SetScore(int score) override;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Player)

KENG_RUNTIME_INCLUDE_FILE()
