#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "game/lobby.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Lobby::GetMeta() const { return KUTL::MetaOf<Lobby>(); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Lobby>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Lobby, "Lobby")
