#include "components/pushbox.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* PushBox::GetMeta() const { return KUTL::MetaOf<PushBox>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::PushBox>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::PushBox, "PushBox")
