/*
 * Turns the three collision callbacks of a component into printed lines through one shared Print,
 * which reads the owner, the other side's entity, the contact point and the closing speed. It
 * keeps no state between calls. The code at the end registers the type under the name
 * "CollisionPrinter", with KENG::Component as its base.
 */
#include "sandbox/collisionprinter.h"

#include <cstdio>

#include "components/body.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace sandbox {

KUTL::MetaType* CollisionPrinter::GetMeta() const { return KUTL::MetaOf<CollisionPrinter>(); }

void CollisionPrinter::OnCollisionEnter(const KENG::CollisionInfo& info) { Print("OnCollisionEnter", info); }
void CollisionPrinter::OnCollisionStay(const KENG::CollisionInfo& info) { Print("OnCollisionStay", info); }
void CollisionPrinter::OnCollisionExit(const KENG::CollisionInfo& info) { Print("OnCollisionExit", info); }

void CollisionPrinter::Print(const char* callback, const KENG::CollisionInfo& info) const {
    KUTL::KelvoPointer<KENG::Entity> owner = GetOwner();
    // A null m_other is not followed, and a side without an entity prints as "?", so the line
    // keeps its form.
    KUTL::KelvoPointer<KENG::Entity> other = info.m_other ? info.m_other->GetOwner() : KUTL::KelvoPointer<KENG::Entity>();
    std::printf("%s: %s %s at (%.2f, %.2f, %.2f), closing speed %.2f\n", owner ? owner->m_name.c_str() : "?",
                callback, other ? other->m_name.c_str() : "?", info.m_point.x, info.m_point.y, info.m_point.z,
                info.m_closingSpeed);
}

}  // namespace sandbox

template <>
void KUTL::RegisterMeta<sandbox::CollisionPrinter>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(sandbox::CollisionPrinter, "CollisionPrinter")
