#include "components/rail.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Rail::GetMeta() const { return KUTL::MetaOf<Rail>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Rail>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Rail, "Rail")
