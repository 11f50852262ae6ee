/*
 * Pushes bodies that pass IsDynamicOther and stay in contact along the reversed contact normal,
 * with a force that grows with penetration: at strength 100, a depth of 0.5 gives 50 times the
 * normal.
 */
#include "components/pushbox.h"

#include "components/body.h"
#include "components/killbox.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

KUTL::MetaType* PushBox::GetMeta() const { return KUTL::MetaOf<PushBox>(); }

void PushBox::Initialize() { m_pushStrength = 100.0f; }

void PushBox::OnCollisionStay(const CollisionInfo& info) {
    if (!IsDynamicOther(info)) return;
    info.m_other->AddForce(-info.m_normal * info.m_penetration * m_pushStrength);
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::PushBox>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::PushBox, "PushBox")
