#include "components/shipmovement.h"

#include "components/follow.h"
#include "components/ship.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* ShipMovement::GetMeta() const { return KUTL::MetaOf<ShipMovement>(); }

void ShipMovement::Initialize() {}

void ShipMovement::Start(float dt) { (void)dt; }

void ShipMovement::Update(float dt) { (void)dt; }

void ShipMovement::Shutdown() {}

void ShipMovement::OnCollisionEnter(const KENG::CollisionInfo& info) { (void)info; }

void ShipMovement::Jump(const KMAT::Vector3& direction, float factor) {
    (void)direction;
    (void)factor;
}

void ShipMovement::UpdateHoverPoints(float dt) { (void)dt; }

void ShipMovement::SelfRight() {}

void ShipMovement::UpdateHullVisuals(float dt) { (void)dt; }

void ShipMovement::UpdateSteering(float dt) { (void)dt; }

void ShipMovement::UpdateBoost(float dt) { (void)dt; }

void ShipMovement::UpdateDriveAndGrip(float dt) { (void)dt; }

void ShipMovement::UpdateFlyMode() {}

void ShipMovement::UpdateSpin(float dt) { (void)dt; }

void ShipMovement::UpdateBrake() {}

void ShipMovement::MotorsOff() {}

bool ShipMovement::IsFlyMode() const { return false; }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::ShipMovement>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_forwardForce);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_brakeForce);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_driftingFrictionFactorFront);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_driftingFrictionFactorRear);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_boostForce);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_initialSpeedCap);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_boostSpeedCap);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_turnTorque);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_maxSpringForce);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_springConstant);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_springDampingCompression);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_springDampingRelaxation);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_springMin);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_springMax);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_frictionSideRollCoef);
    KUTL_META_MEMBER(meta, VRN::ShipMovement, m_frictionFrontRollCoef);
}
KENG_REGISTER_ENGINE_TYPE(VRN::ShipMovement, "ShipMovement")
