#pragma once
// The race's track: its finish line and the list of its checkpoints, linked
// from the finish line into the chain of next checkpoints. The race owns it
// and updates it; the engine never does. It rebuilds the chain when a
// checkpoint is removed or a listed checkpoint's Transform changes, and makes
// the checkpoint and finish-line entities.

#include <vector>

#include "kelvopointer.h"
#include "vector3.h"

#include "engine/engineobject.h"

namespace VRN {

class VeyCheckPoint;

class TrackManager : public KENG::EngineObject {
public:
    // Drops removed checkpoints; rebuilds the chain when one was dropped or
    // one changed ("Recalculating checkpoints..." then " Done.\n").
    void Update(float dt) override;
    // Empties every listed checkpoint's links and builds the chain from the
    // finish line (none without one).
    void RecalculateCheckPoints();
    // A listed checkpoint's Transform changed: rebuild at the next Update.
    void OnCheckPointChanged();
    // Erases the entries whose checkpoint is gone, keeping the order.
    void RemoveExpiredCheckPoints();
    // A new checkpoint entity ("CheckPoint", made unique) at position; out
    // receives its VeyCheckPoint.
    void CreateCheckPoint(const KMAT::Vector3& position, KUTL::KelvoPointer<VeyCheckPoint>& out);
    // The "FinishLine" entity at position, its local Y axis along direction;
    // empty, and nothing made, while a finish line is set. It does not become
    // the finish line.
    KUTL::KelvoPointer<VeyCheckPoint> GetOrCreateFinishLine(const KMAT::Vector3& position,
                                                            const KMAT::Vector3& direction);
    KUTL::KelvoPointer<VeyCheckPoint> GetFinishLine() const { return m_finishLine; }
    // Lists checkpoint (again, if listed already) and makes it the finish line.
    void SetFinishLine(const KUTL::KelvoPointer<VeyCheckPoint>& checkPoint);

    KUTL::KelvoPointer<VeyCheckPoint> m_finishLine;
    std::vector<KUTL::KelvoPointer<VeyCheckPoint>> m_checkPoints;
    bool m_recalculate = false;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::TrackManager)

KENG_RUNTIME_INCLUDE_FILE()
