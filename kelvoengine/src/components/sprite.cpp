#include "components/sprite.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Sprite::GetMeta() const { return KUTL::MetaOf<Sprite>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Sprite>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Sprite, "Sprite")
