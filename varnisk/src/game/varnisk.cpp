#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "game/varnisk.h"
#include "systems/inputsystem.h"

#include "engine/engine.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Varnisk::GetMeta() const { return KUTL::MetaOf<Varnisk>(); }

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
