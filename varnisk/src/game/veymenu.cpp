#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "game/veymenu.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* VeyMenu::GetMeta() const { return KUTL::MetaOf<VeyMenu>(); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::VeyMenu>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::VeyMenu, "VeyMenu")
