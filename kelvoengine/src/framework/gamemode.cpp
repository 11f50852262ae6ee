#include "framework/gamemode.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* GameMode::GetMeta() const { return KUTL::MetaOf<GameMode>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::GameMode>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::GameMode, "GameMode")
