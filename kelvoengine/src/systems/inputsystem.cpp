#include "systems/inputsystem.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Input::GetMeta() const { return KUTL::MetaOf<Input>(); }

}  // namespace KENG

// Registered without a base record: Input is not found as a kind of System.
template <>
void KUTL::RegisterMeta<KENG::Input>(KUTL::MetaType&) {}
KENG_REGISTER_ENGINE_TYPE(KENG::Input, "Input")
