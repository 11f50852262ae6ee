#pragma once
// A checkpoint of a race track. In a race whose track manager has a finish
// line it joins the manager's list once and relinks the chain at once; the
// manager rebuilds the chain whenever a listed checkpoint moves, turns or is
// scaled. Linked forward, it turns its Body so that its local Y axis points at
// its next checkpoint, unless its orientation is forced.

#include "kelvopointer.h"
#include "vector3.h"

#include "components/checkpoint.h"

namespace VRN {

class TrackManager;

class VeyCheckPoint : public KENG::CheckPoint {
public:
    KUTL::MetaType* GetMeta() const override;
    // The model node's layer mask becomes 0x10000.
    void Start(float dt) override;
    // The base update, then the registration with the race's track manager.
    void Update(float dt) override;
    // The base link; then the Body turns to face next, unless the orientation
    // is forced, the offset's X or Y is exactly 0, or it faces that way already.
    void AddNextCheckPoint(const KUTL::KelvoPointer<KENG::CheckPoint>& next) override;
    // The mean direction from the previous checkpoints to this one, unit
    // length; zero without previous checkpoints.
    virtual KMAT::Vector3 GetIncomingDirection() const;
    // Links this checkpoint to its best candidate of the track manager's list
    // and goes on from there, depth first; answers the checkpoint at which
    // the builder stopped.
    KUTL::KelvoPointer<VeyCheckPoint> BuildChain();
    // The same over the candidates of manager.
    KUTL::KelvoPointer<VeyCheckPoint> BuildChain(TrackManager& manager);

    bool m_unlinked = false;
    bool m_registered = false;
    bool m_forceOrientation = false;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::VeyCheckPoint)

KENG_RUNTIME_INCLUDE_FILE()
