#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/jumppad.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* JumpPad::GetMeta() const { return KUTL::MetaOf<JumpPad>(); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::JumpPad>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, VRN::JumpPad, m_jumpUpFactor);
}
KENG_REGISTER_ENGINE_TYPE(VRN::JumpPad, "JumpPad")
