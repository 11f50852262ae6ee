#include "components/camera.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Camera::GetMeta() const { return KUTL::MetaOf<Camera>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Camera>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Camera, "Camera")
