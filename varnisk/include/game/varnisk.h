#pragma once
// The game object: the engine's game, and the number of the player the
// keyboard drives, chosen with the keys '1' to '4'.

#include <cstdint>

#include "kelvopointer.h"

#include "engine/game.h"

namespace VRN {

class Player;

class Varnisk : public KENG::Game {
public:
    KUTL::MetaType* GetMeta() const override;
    // The keyboard-owner keys, then the base update.
    void Update(float dt) override;
    // A new, initialized player controller with the number, held by the
    // controller map unless the map already holds that number (the new one is
    // then returned but not held). Empty without a game mode or at the game
    // mode's player limit.
    KUTL::KelvoPointer<Player> AddPlayer(int number);

    int32_t m_keyboardController = 0;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Varnisk)

KENG_RUNTIME_INCLUDE_FILE()
