#pragma once
// The game object: the engine's game holding the user-interface font for the
// run; the key '0' joins the next free player and the keys '1' to '4' give
// the keyboard to the player of that number.

#include <cstdint>

#include "kelvopointer.h"

#include "engine/game.h"

namespace KelvoGFX {
class iFont;
}

namespace VRN {

class Player;

class Varnisk : public KENG::Game {
public:
    Varnisk() = default;
    // Shares the font.
    Varnisk(const Varnisk& other);
    ~Varnisk() override;
    KUTL::MetaType* GetMeta() const override;
    // Seeds the noise table with the time, reads the counter frequency, the
    // base's initialization, then acquires the font "MeiryoUI".
    void Initialize() override;
    // The join key, the keyboard-owner keys, then the base update.
    void Update(float dt) override;
    // Hands the font back to the device.
    void Shutdown() override;

    // A "Player" of the number, initialized and put in the controller map;
    // empty when there is no game mode or the mode's player limit is reached.
    // A number already in the map keeps its entry: the new player is returned
    // but not held by the map.
    KUTL::KelvoPointer<Player> AddPlayer(int number);

    KUTL::KelvoPointer<KelvoGFX::iFont> m_font;
    int32_t m_keyboardController = 0;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Varnisk)

KENG_RUNTIME_INCLUDE_FILE()
