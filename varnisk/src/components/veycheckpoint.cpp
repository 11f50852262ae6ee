#include "components/veycheckpoint.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* VeyCheckPoint::GetMeta() const { return KUTL::MetaOf<VeyCheckPoint>(); }

void VeyCheckPoint::Start(float dt) { (void)dt; }

void VeyCheckPoint::Update(float dt) { KENG::CheckPoint::Update(dt); }

void VeyCheckPoint::AddNextCheckPoint(const KUTL::KelvoPointer<KENG::CheckPoint>& next) {
    KENG::CheckPoint::AddNextCheckPoint(next);
}

KMAT::Vector3 VeyCheckPoint::GetIncomingDirection() const { return KMAT::Vector3(0.0f, 0.0f, 0.0f); }

KUTL::KelvoPointer<VeyCheckPoint> VeyCheckPoint::BuildChain() { return KUTL::KelvoPointer<VeyCheckPoint>(m_self); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::VeyCheckPoint>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::CheckPoint>());
    KUTL_META_MEMBER(meta, VRN::VeyCheckPoint, m_forceOrientation);
}
KENG_REGISTER_ENGINE_TYPE(VRN::VeyCheckPoint, "VeyCheckPoint")
