/*
 * Gives a player's camera its layer mask and its share of a split screen. After Initialize the
 * mask is changed piecewise, each method touching just its own bits, so the debug toggle outlives
 * the per-frame refresh of the private bits. Update does that refresh from a flag in Graphics, and
 * PostUpdate picks the screen rectangle from the connected controllers.
 */
#include "components/playercamera.h"

#include "scene/icamera.h"
#include "scene/lights.h"

#include "engine/engine.h"
#include "engine/game.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"

namespace KENG {

namespace {

constexpr int kPlayerBits = 0x3C | 0xF000;
constexpr int kPrivateBits = 0xF000;
constexpr int kDebugLayer = 1;
constexpr int kKeyB = 66;
constexpr int kKeyD = 68;

bool IsPlayer(int number) { return number >= 0 && number <= 3; }

}  // namespace

KUTL::MetaType* PlayerCamera::GetMeta() const { return KUTL::MetaOf<PlayerCamera>(); }

void PlayerCamera::Initialize() {
    Camera::Initialize();
    // Has to come first: SetPlayerNumber builds on the current mask, giving 2 | 4 | 0x1000 =
    // 0x1006 for player 0.
    SetLayerMask(2);
    SetPlayerNumber(0);
}

void PlayerCamera::SetPlayerNumber(int number) {
    m_playerNumber = number;
    int mask = GetLayerMask() & ~kPlayerBits;
    // Player 2 gets 4 << 2 = 0x10 and 0x1000 << 2 = 0x4000; a number outside 0 to 3 gets neither
    // bit.
    if (IsPlayer(number)) mask |= (4 << number) | (0x1000 << number);
    SetLayerMask(mask);
    if (m_light) m_light->SetLayerMask(IsPlayer(number) ? 4 << number : 0);
}

void PlayerCamera::SetPrivateLayerVisible(bool visible) {
    m_showPrivateLayer = visible;
    int mask = GetLayerMask() & ~kPrivateBits;
    if (visible && IsPlayer(m_playerNumber)) mask |= 0x1000 << m_playerNumber;
    SetLayerMask(mask);
}

void PlayerCamera::Update(float dt) {
    Camera::Update(dt);
    if (KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>())
        SetPrivateLayerVisible(graphics->m_showPrivateLayers);
}

// Three players share one wide half and two quarters: in an 800x600 area, index 2 of 3 gets x 400,
// y 300 and a size of 400x300. Halves round down, so splitting an odd size leaves one pixel
// uncovered.
KelvoGFX::Viewport PlayerCamera::SplitRectangle(const KelvoGFX::Viewport& area, int count, int index) {
    const int w = area.width;
    const int h = area.height;
    const int hw = w / 2;
    const int hh = h / 2;
    KelvoGFX::Viewport rect;
    if (count == 1 && index == 0) {
        rect = {0, 0, w, h};
    } else if (count == 2 && index >= 0 && index < 2) {
        rect = {0, index * hh, w, hh};
    } else if (count == 3 && index == 0) {
        rect = {0, 0, w, hh};
    } else if (count == 3 && (index == 1 || index == 2)) {
        rect = {(index - 1) * hw, hh, hw, hh};
    } else if (count == 4 && index >= 0 && index < 4) {
        rect = {(index % 2) * hw, (index / 2) * hh, hw, hh};
    } else {
        return KelvoGFX::Viewport{};
    }
    rect.x += area.x;
    rect.y += area.y;
    return rect;
}

void PlayerCamera::PostUpdate(float dt) {
    Camera::PostUpdate(dt);
    KUTL::KelvoPointer<Game> game = GetEngine() ? GetEngine()->GetGame() : KUTL::KelvoPointer<Game>();
    const int count = game ? static_cast<int>(game->m_controllers.size()) : 0;
    if (KelvoGFX::iCamera* camera = m_camera.Get()) camera->SetReflectionsEnabled(count < 3);

    // A player without a controller takes the last slot. With no controllers the index is -1,
    // which SplitRectangle answers with a default viewport.
    int index = count - 1;
    if (game) {
        int position = 0;
        // The slot is the place among the connected controllers, not the player number: with only
        // 1 and 3 present, visited in that order, player 3 gets index 1 of 2.
        for (const auto& [number, controller] : game->m_controllers) {
            if (number == m_playerNumber) {
                index = position;
                break;
            }
            ++position;
        }
    }

    if (KUTL::KelvoPointer<Input> input = GetSystem<Input>())
        if (input->IsDown(kKeyD) && input->IsTriggered(kKeyB)) SetLayerMask(GetLayerMask() ^ kDebugLayer);

    KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>();
    if (graphics) SetViewport(SplitRectangle(graphics->m_gameViewport, count, index));
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::PlayerCamera>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Camera>());
    KUTL_META_MEMBER(meta, KENG::PlayerCamera, m_playerNumber);
}
KENG_REGISTER_ENGINE_TYPE(KENG::PlayerCamera, "PlayerCamera")
