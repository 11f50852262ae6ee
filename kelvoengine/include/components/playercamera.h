#pragma once
// A player's view: its player number selects the layer bits it draws and its
// own light's bit; every frame it takes its share of the game view by the
// number of controllers, and switches reflections off from three players on.

#include "components/camera.h"

namespace KENG {

class PlayerCamera : public Camera {
public:
    KUTL::MetaType* GetMeta() const override;
    // The camera's, then layer mask 2 and player 0.
    void Initialize() override;
    // The camera's, then the private layer from the Graphics system's switch.
    void Update(float dt) override;
    // Places the camera, sets reflections, the D+B debug toggle and the
    // split-screen rectangle.
    void PostUpdate(float dt) override;

    // Clears the player bits (4 to 32 and 0x1000 to 0x8000) and sets player
    // n's light and private bits; the own light gets 4 << n. Outside 0 to 3:
    // no bits, light mask 0.
    void SetPlayerNumber(int number);
    // True sets the player's private bit, false clears all four.
    void SetPrivateLayerVisible(bool visible);

    // The rectangle of split slot index among count views of the area, empty
    // for other combinations.
    static KelvoGFX::Viewport SplitRectangle(const KelvoGFX::Viewport& area, int count, int index);

    int m_playerNumber = 0;
    bool m_showPrivateLayer = true;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::PlayerCamera)

KENG_RUNTIME_INCLUDE_FILE()
