/*
 * Shows the result screen: it finds the controller with the highest score, cuts that player's cell
 * out of a shared picture and waits for a confirm or back input to return to the lobby. Initialize
 * does the choosing and all the layout once, so later score changes do not alter the picture.
 * Update only polls input and hands over, and Shutdown releases the two sprites.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/agent.h"
#include "framework/controller.h"
#include "game/resultsmenu.h"
#include "components/menucamera.h"
#include "systems/inputsystem.h"
#include "systems/graphics.h"
#include "game/lobby.h"

#include "device/idevice.h"
#include "quaternion.h"
#include "scene/icamera.h"
#include "scene/isprite.h"

#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "game/frontend.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

namespace {

// Shared by the camera and the device's reflection point, which must stay at the same place.
const KMAT::Vector3 kCameraPosition(-1491.5f, 2469.6f, 380.5f);

}  // namespace

// Returns the controller's number, or -1 when no live controller exists. The comparison is strict,
// so on a tie the one met first stays the winner: scores 3, 5, 5 pick the second entry.
int PickWinner(const KENG::Game& game) {
    const KENG::Controller* winner = nullptr;
    for (const auto& [number, controller] : game.m_controllers) {
        (void)number;
        if (controller.Get() && (!winner || controller->m_score > winner->m_score)) winner = controller.Get();
    }
    return winner ? winner->m_number : -1;
}

// Treats the picture as a grid of two columns and two rows and returns x, y, width and height of
// one cell. Winner 3 in a 512 by 512 picture gives 256, 256, 256, 256; a negative winner falls
// back to the first cell.
std::array<float, 4> VictoryCell(int winner, int width, int height) {
    const float cellW = static_cast<float>(width) * 0.5f;
    const float cellH = static_cast<float>(height) * 0.5f;
    if (winner < 0) return {0.0f, 0.0f, cellW, cellH};
    return {static_cast<float>(winner % 2) * cellW, static_cast<float>(winner / 2) * cellH, cellW, cellH};
}

KUTL::MetaType* ResultsMenu::GetMeta() const { return KUTL::MetaOf<ResultsMenu>(); }

void ResultsMenu::Initialize() {
    KENG::Engine* engine = GetEngine();
    const KENG::Game* game = engine ? engine->GetGame().Get() : nullptr;
    // Taken as a plain number before the base class initializes, so nothing done there can affect
    // the choice.
    const int winner = game ? PickWinner(*game) : -1;

    KENG::GameMode::Initialize();

    MenuCamera* camera = CreateMenuCamera(*this, true);
    KENG::Entity* cameraEntity = camera ? camera->GetOwner().Get() : nullptr;
    if (cameraEntity) {
        cameraEntity->GetTransform()->SetTranslation(kCameraPosition);
        cameraEntity->GetTransform()->SetRotation(KMAT::Quaternion(-0.059492f, 0.0434049f, -0.584647f, 0.807957f));
    }
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    if (device) device->SetReflectionPosition(kCameraPosition.x, kCameraPosition.y, kCameraPosition.z, 1.0f);

    m_victory = MakeSprite(device, "textures\\UI\\t_ui_victory.png", 4, 4);
    if (m_victory.Get()) m_victory->SetRect(0, 0, m_victory->GetTextureWidth(), m_victory->GetTextureHeight());

    m_winner = device ? device->CreateSprite("textures\\UI\\t_ui_victory_player.png") : KUTL::KelvoPointer<KelvoGFX::iSprite>();
    if (KelvoGFX::iSprite* picture = m_winner.Get()) {
        const int w = picture->GetTextureWidth();
        const int h = picture->GetTextureHeight();
        picture->SetTextureRect(VictoryCell(winner, w, h).data(), false);
        picture->SetScreenAlignment(4);
        picture->SetSpriteAlignment(4);
        // Only one cell is shown, so the sprite takes half the texture's width and height and the
        // cell appears at its own pixel size.
        picture->SetRect(0, 0, w / 2, h / 2);
    }
}

void ResultsMenu::Update(float dt) {
    KENG::GameMode::Update(dt);
    const KENG::Input* input = GetSystem<KENG::Input>().Get();
    // Acts on a fresh press of confirm or back; without an input system the screen just stays up.
    if (!input || !ConfirmOrBackTriggered(*input)) return;
    if (KENG::Engine* engine = GetEngine())
        if (KENG::Game* game = engine->GetGame().Get()) HandOverToLobby(*game);
}

void ResultsMenu::Shutdown() {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    DestroySprite(device, m_victory);
    DestroySprite(device, m_winner);
}

bool ResultsMenu::ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) {
    (void)controller;
    (void)reason;
    return false;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::ResultsMenu>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::ResultsMenu, "ResultsMenu")
