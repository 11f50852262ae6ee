#include "game/trackmanager.h"

#include "components/veycheckpoint.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

void TrackManager::Update(float dt) { (void)dt; }

void TrackManager::RecalculateCheckPoints() {}

void TrackManager::OnCheckPointChanged() { m_recalculate = true; }

void TrackManager::RemoveExpiredCheckPoints() {}

void TrackManager::CreateCheckPoint(const KMAT::Vector3& position, KUTL::KelvoPointer<VeyCheckPoint>& out) {
    (void)position;
    out = KUTL::KelvoPointer<VeyCheckPoint>();
}

KUTL::KelvoPointer<VeyCheckPoint> TrackManager::GetOrCreateFinishLine(const KMAT::Vector3& position,
                                                                      const KMAT::Vector3& direction) {
    (void)position;
    (void)direction;
    return KUTL::KelvoPointer<VeyCheckPoint>();
}

void TrackManager::SetFinishLine(const KUTL::KelvoPointer<VeyCheckPoint>& checkPoint) {
    m_checkPoints.push_back(checkPoint);
    m_finishLine = checkPoint;
}

}  // namespace VRN

// The engine object's members, registered as the engine object registers
// them, with no base: GetMeta stays the engine object's.
template <>
void KUTL::RegisterMeta<VRN::TrackManager>(KUTL::MetaType& meta) {
    KUTL_META_MEMBER(meta, VRN::TrackManager, m_objectName);
    KUTL_META_MEMBER(meta, VRN::TrackManager, m_objectID)->m_serializable = false;
    KUTL_META_MEMBER(meta, VRN::TrackManager, m_constructionID)->m_serializable = false;
}
KENG_REGISTER_ENGINE_TYPE(VRN::TrackManager, "TrackManager")
