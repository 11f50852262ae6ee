/*
 * Gives Ability its meta type and registers it with the engine under the name "Ability", as a kind
 * of Component that lists no members of its own.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/abilities/ability.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Ability::GetMeta() const { return KUTL::MetaOf<Ability>(); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Ability>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Ability, "Ability")
