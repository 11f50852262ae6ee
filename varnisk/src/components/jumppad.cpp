/*
 * Launches a ship that touches the pad, by passing the pad's local +Y direction and m_jumpUpFactor
 * to the ship's ShipMovement.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/jumppad.h"
#include "components/shipmovement.h"
#include "engine/entity.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* JumpPad::GetMeta() const { return KUTL::MetaOf<JumpPad>(); }

void JumpPad::OnCollisionEnter(const KENG::CollisionInfo& info) {
    KENG::Body* other = info.m_other.Get();
    KUTL::KelvoPointer<KENG::Entity> entity = other ? other->GetOwner() : nullptr;
    KUTL::KelvoPointer<ShipMovement> movement = entity.Get() ? entity->GetComponent<ShipMovement>() : nullptr;
    KUTL::KelvoPointer<KENG::Transform> transform = GetTransform();
    // Colliding bodies whose entity has no ShipMovement are ignored.
    if (!movement.Get() || !transform.Get()) return;
    // The direction is rotated into world space, so turning the pad turns the launch; an unrotated
    // pad throws along world +Y.
    movement->Jump(transform->GetRotation().Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f)), m_jumpUpFactor);
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::JumpPad>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, VRN::JumpPad, m_jumpUpFactor);
}
KENG_REGISTER_ENGINE_TYPE(VRN::JumpPad, "JumpPad")
