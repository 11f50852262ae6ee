#include "components/translation.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Translation::GetMeta() const { return KUTL::MetaOf<Translation>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Translation>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Translation, "Translation")
