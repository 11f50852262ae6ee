#pragma once
// A point of the track, linked to the checkpoints that may follow it and to
// those that lead to it; a controller arriving at it adds its score value.
// m_isTriggered says an agent began touching it this frame: set by the body's
// contact dispatch, cleared at the end of the checkpoint's own update.

#include <cstdint>
#include <vector>

#include "kelvopointer.h"

#include "engine/component.h"

namespace KENG {

class CheckPoint : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Keeps the scale uniform (x, x, x), draws a line to each next checkpoint,
    // then clears m_isTriggered.
    void Update(float dt) override;
    // A contact with an agent's entity sets m_isTriggered.
    void OnCollisionEnter(const CollisionInfo& info) override;
    // Links both ways; duplicates are kept.
    virtual void AddNextCheckPoint(const KUTL::KelvoPointer<CheckPoint>& checkPoint);
    // Whether target is reached by following the previous links at any depth
    // (each checkpoint searched once, so rings end).
    bool HasPrevious(const KUTL::KelvoPointer<CheckPoint>& target) const;

    std::vector<KUTL::KelvoPointer<CheckPoint>> m_nextCheckPoints;
    std::vector<KUTL::KelvoPointer<CheckPoint>> m_previousCheckPoints;
    int32_t m_scoreValue = 0;
    bool m_isTriggered = false;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::CheckPoint)

KENG_RUNTIME_INCLUDE_FILE()
