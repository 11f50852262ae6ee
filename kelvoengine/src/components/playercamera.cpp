#include "components/playercamera.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* PlayerCamera::GetMeta() const { return KUTL::MetaOf<PlayerCamera>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::PlayerCamera>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Camera>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::PlayerCamera, "PlayerCamera")
