/*
 * Sets the health of a destructible entity to 0 when its dynamic body touches the box. The death
 * itself follows in Destructible::Update, with its effect and signal.
 */
#include "components/killbox.h"

#include "rigidbody.h"

#include "components/body.h"
#include "components/destructible.h"
#include "components/model.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

// False when the other body or its rigid body is missing, so a true result also tells the caller
// that m_other can be dereferenced.
bool IsDynamicOther(const CollisionInfo& info) {
    const Body* other = info.m_other.Get();
    const KPHY::RigidBody* rigid = other ? other->GetRigidBody() : nullptr;
    return rigid && rigid->m_kind == KPHY::RigidBody::KIND_DYNAMIC;
}

KUTL::MetaType* KillBox::GetMeta() const { return KUTL::MetaOf<KillBox>(); }

void KillBox::Initialize() {
    if (KUTL::KelvoPointer<Model> model = GetModel(); model.Get()) model->MoveToDebugLayer();
}

void KillBox::OnCollisionEnter(const CollisionInfo& info) {
    if (!IsDynamicOther(info)) return;
    KUTL::KelvoPointer<Entity> entity = info.m_other->GetOwner();
    if (!entity.Get()) return;
    // An entity without a Destructible passes through unchanged.
    if (KUTL::KelvoPointer<Destructible> destructible = entity->GetComponent<Destructible>(); destructible.Get())
        destructible->m_health = 0.0f;
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::KillBox>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::KillBox, "KillBox")
