#include "components/text.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Text::GetMeta() const { return KUTL::MetaOf<Text>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Text>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Text, "Text")
