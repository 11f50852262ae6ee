#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/dust.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Dust::GetMeta() const { return KUTL::MetaOf<Dust>(); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Dust>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Dust, "Dust")
