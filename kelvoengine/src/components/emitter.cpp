#include "components/emitter.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Emitter::GetMeta() const { return KUTL::MetaOf<Emitter>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Emitter>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Emitter, "Emitter")
