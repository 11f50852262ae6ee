#include "components/killbox.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* KillBox::GetMeta() const { return KUTL::MetaOf<KillBox>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::KillBox>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::KillBox, "KillBox")
