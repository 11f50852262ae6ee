#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "game/varnisk.h"
#include "systems/inputsystem.h"

#include "controllers/player.h"
#include "engine/engine.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Varnisk::GetMeta() const { return KUTL::MetaOf<Varnisk>(); }

KUTL::KelvoPointer<Player> Varnisk::AddPlayer(int number) {
    KENG::GameMode* mode = m_currentGameMode.Get();
    KENG::Engine* engine = GetEngine();
    if (!mode || !engine || static_cast<int>(m_controllers.size()) >= mode->m_maxPlayers)
        return KUTL::KelvoPointer<Player>();
    KUTL::KelvoPointer<Player> player = engine->m_factory.Create("Player").DynamicCast<Player>();
    if (!player.Get()) return player;
    player->m_number = number;
    player->Initialize();
    m_controllers.emplace(number, player.Convert<KENG::Controller>());
    return player;
}

void Varnisk::Update(float dt) {
    // Keys '1' to '4' give the keyboard to the controller of that number; of
    // several in one frame the highest with a controller wins.
    if (KENG::Input* input = GetSystem<KENG::Input>().Get()) {
        for (int i = 0; i < 4; ++i)
            if (input->IsTriggered('1' + i) && GetController(i).Get()) m_keyboardController = i;
    }
    KENG::Game::Update(dt);
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Varnisk>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Game>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Varnisk, "Varnisk")
