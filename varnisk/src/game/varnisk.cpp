#include "game/varnisk.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Varnisk::GetMeta() const { return KUTL::MetaOf<Varnisk>(); }

void Varnisk::Update(float dt) { KENG::Game::Update(dt); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Varnisk>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Game>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Varnisk, "Varnisk")
