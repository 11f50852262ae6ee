#pragma once
// The victory screen: the banner and the winning player's picture over a
// fixed view of the level; a confirm or back press hands over to the lobby.

#include <array>

#include "kelvopointer.h"

#include "framework/gamemode.h"

namespace KelvoGFX {
class iSprite;
}

namespace KENG {
class Game;
}

namespace VRN {

// The number of the controller with the highest score, the lowest number on
// a tie; -1 without a controller.
int PickWinner(const KENG::Game& game);
// The winner's cell of the 2 x 2 player atlas of the given size, in texture
// pixels (x, y, width, height): column number mod 2, row number div 2; the
// top left cell without a winner (-1).
std::array<float, 4> VictoryCell(int winner, int width, int height);

class ResultsMenu : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;

    // The winner taken from the scores the race left (the highest, the lower
    // number on a tie), then the game mode's own set-up (which clears them),
    // the camera and the two pictures.
    void Initialize() override;
    void Update(float dt) override;
    // Destroys the pictures.
    void Shutdown() override;
    bool ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) override;

    KUTL::KelvoPointer<KelvoGFX::iSprite> m_victory;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_winner;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::ResultsMenu)

KENG_RUNTIME_INCLUDE_FILE()
