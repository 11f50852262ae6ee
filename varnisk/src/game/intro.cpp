#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "game/intro.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Intro::GetMeta() const { return KUTL::MetaOf<Intro>(); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Intro>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Intro, "Intro")
