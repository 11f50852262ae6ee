#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "zt510/freecamera.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace ZT510 {

KUTL::MetaType* FreeCamera::GetMeta() const { return KUTL::MetaOf<FreeCamera>(); }

}  // namespace ZT510

// Registered as a component (the level reader creates only components from a
// level's component list), with no member of its own.
template <>
void KUTL::RegisterMeta<ZT510::FreeCamera>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(ZT510::FreeCamera, "FreeCamera")
