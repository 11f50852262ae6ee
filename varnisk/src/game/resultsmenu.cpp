#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "game/resultsmenu.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* ResultsMenu::GetMeta() const { return KUTL::MetaOf<ResultsMenu>(); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::ResultsMenu>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::ResultsMenu, "ResultsMenu")
