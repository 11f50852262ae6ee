#include "components/listener.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* Listener::GetMeta() const { return KUTL::MetaOf<Listener>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Listener>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Listener, "Listener")
