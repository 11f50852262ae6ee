#pragma once
// The game object: the engine's game, and the number of the player the
// keyboard drives, chosen with the keys '1' to '4'.

#include <cstdint>

#include "engine/game.h"

namespace VRN {

class Varnisk : public KENG::Game {
public:
    KUTL::MetaType* GetMeta() const override;
    // The keyboard-owner keys, then the base update.
    void Update(float dt) override;

    int32_t m_keyboardController = 0;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Varnisk)

KENG_RUNTIME_INCLUDE_FILE()
