#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/follow.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Follow::GetMeta() const { return KUTL::MetaOf<Follow>(); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Follow>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    // The target is listed for the editor but never stored.
    KUTL_META_MEMBER(meta, VRN::Follow, m_target);
    KUTL_META_MEMBER(meta, VRN::Follow, m_follow);
    KUTL_META_MEMBER(meta, VRN::Follow, m_distanceFactorTarget);
}
KENG_REGISTER_ENGINE_TYPE(VRN::Follow, "Follow")
