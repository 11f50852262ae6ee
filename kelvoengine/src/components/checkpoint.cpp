#include "components/checkpoint.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* CheckPoint::GetMeta() const { return KUTL::MetaOf<CheckPoint>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::CheckPoint>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::CheckPoint, m_scoreValue);
}
KENG_REGISTER_ENGINE_TYPE(KENG::CheckPoint, "CheckPoint")
