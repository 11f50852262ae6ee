#include "components/splinecamera.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* SplineCamera::GetMeta() const { return KUTL::MetaOf<SplineCamera>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::SplineCamera>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::SplineCamera, "SplineCamera")
