#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "zt510/showmode.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace ZT510 {

KUTL::MetaType* ShowMode::GetMeta() const { return KUTL::MetaOf<ShowMode>(); }

}  // namespace ZT510

template <>
void KUTL::RegisterMeta<ZT510::ShowMode>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(ZT510::ShowMode, "ShowMode")
