/*
 * Registers System in the meta type system with ReferenceObject as its base, so GetMeta can
 * describe it.
 */
#include "engine/system.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* System::GetMeta() const { return KUTL::MetaOf<System>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::System>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::System, "System")
