#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "game/mainmenu.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* MainMenu::GetMeta() const { return KUTL::MetaOf<MainMenu>(); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::MainMenu>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::MainMenu, "MainMenu")
