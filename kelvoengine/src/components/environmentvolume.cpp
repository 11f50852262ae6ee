#include "components/environmentvolume.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* EnvironmentVolume::GetMeta() const { return KUTL::MetaOf<EnvironmentVolume>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::EnvironmentVolume>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::EnvironmentVolume, "EnvironmentVolume")
