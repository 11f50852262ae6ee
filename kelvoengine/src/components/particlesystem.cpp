#include "components/particlesystem.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* ParticleSystem::GetMeta() const { return KUTL::MetaOf<ParticleSystem>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::ParticleSystem>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::ParticleSystem, "ParticleSystem")
