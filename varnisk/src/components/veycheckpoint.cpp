/*
 * Links the checkpoints of a track into a chain by geometry. Each one adds itself to the track
 * manager once that and its finish line exist, then has the chain recalculated. Building walks
 * from checkpoint to checkpoint, choosing the next by distance and by how well it continues the
 * direction of arrival. Linking may also turn a checkpoint towards its successor.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/veycheckpoint.h"
#include "components/model.h"
#include "game/grandprix.h"
#include "game/trackmanager.h"

#include <cfloat>
#include <cmath>

#include "delegate.h"
#include "scene/inode.h"

#include "engine/entity.h"
#include "game/gamelookup.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

namespace {

// Compares component by component, so a quaternion and its negative count as different although
// they describe the same rotation.
bool SameRotation(const KMAT::Quaternion& a, const KMAT::Quaternion& b) {
    return std::fabs(a.i - b.i) < 1e-6f && std::fabs(a.j - b.j) < 1e-6f && std::fabs(a.k - b.k) < 1e-6f &&
           std::fabs(a.r - b.r) < 1e-6f;
}

}  // namespace

KUTL::MetaType* VeyCheckPoint::GetMeta() const { return KUTL::MetaOf<VeyCheckPoint>(); }

void VeyCheckPoint::Start(float dt) {
    (void)dt;
    KENG::Model* model = GetModel().Get();
    if (model && model->m_node) model->m_node->SetLayerMask(0x10000);
}

// Registration is retried on every Update until the manager and finish line are there, and then
// happens once. The push comes before the recalculation so that this checkpoint takes part in it.
void VeyCheckPoint::Update(float dt) {
    KENG::CheckPoint::Update(dt);
    if (m_registered) return;
    GrandPrix* race = GetGrandPrix(*this).Get();
    TrackManager* manager = race ? race->GetTrackManager().Get() : nullptr;
    if (!manager || !manager->m_finishLine.Get()) return;
    manager->m_checkPoints.push_back(KUTL::KelvoPointer<VeyCheckPoint>(m_self));
    manager->RecalculateCheckPoints();
    if (KENG::Transform* transform = GetTransform().Get()) {
        const KUTL::KelvoPointer<TrackManager> target(manager->m_self);
        // Later changes to this transform are reported to the manager, which is why
        // AddNextCheckPoint avoids needless turns.
        transform->m_changedSignal.Connect(KUTL::MakeDelegate(target, &TrackManager::OnCheckPointChanged), 0, false);
    }
    m_registered = true;
}

// The link is made first, so it stands even when one of the returns below leaves the orientation
// alone.
void VeyCheckPoint::AddNextCheckPoint(const KUTL::KelvoPointer<KENG::CheckPoint>& next) {
    KENG::CheckPoint::AddNextCheckPoint(next);
    KENG::Transform* own = GetTransform().Get();
    KENG::Transform* to = next.Get() ? next->GetTransform().Get() : nullptr;
    if (!own || !to) return;
    KMAT::Vector3 offset = to->GetTranslation() - own->GetTranslation();
    if (m_forceOrientation || offset.x == 0.0f || offset.y == 0.0f) return;
    KENG::Body* body = GetBody().Get();
    if (!body) return;
    KMAT::Vector3 forward(0.0f, 0.0f, 1.0f);
    KMAT::Quaternion rotation;
    rotation.FromAxes(offset, forward, true);
    // Turning to the orientation it has would change its Transform only by
    // rounding, and every change rebuilds the chain once more.
    if (SameRotation(rotation, own->GetRotation())) return;
    body->SetOrientation(rotation);
}

// Averages unit vectors from the previous checkpoints, so near and far ones weigh the same.
// Arrivals heading along +X and +Y give the diagonal between them. The result is zero when there
// are none or when they cancel out.
KMAT::Vector3 VeyCheckPoint::GetIncomingDirection() const {
    KMAT::Vector3 sum(0.0f, 0.0f, 0.0f);
    KENG::Transform* own = GetTransform().Get();
    if (!own) return sum;
    int count = 0;
    for (const KUTL::KelvoPointer<KENG::CheckPoint>& previous : m_previousCheckPoints) {
        KENG::Transform* from = previous.Get() ? previous->GetTransform().Get() : nullptr;
        if (!from) continue;
        const KMAT::Vector3 offset = own->GetTranslation() - from->GetTranslation();
        if (offset.LengthSquared() > 0.0f) {
            sum += offset / offset.Length();
            ++count;
        }
    }
    if (count > 0 && sum.LengthSquared() > 0.0f) {
        sum /= static_cast<float>(count);
        sum.Normalize();
    }
    return sum;
}

KUTL::KelvoPointer<VeyCheckPoint> VeyCheckPoint::BuildChain() {
    GrandPrix* race = GetGrandPrix(*this).Get();
    TrackManager* manager = race ? race->GetTrackManager().Get() : nullptr;
    if (!manager) return KUTL::KelvoPointer<VeyCheckPoint>(m_self);
    return BuildChain(*manager);
}

KUTL::KelvoPointer<VeyCheckPoint> VeyCheckPoint::BuildChain(TrackManager& manager) {
    // Depth first as one walk: each step links the current checkpoint to its
    // best candidate and goes on from there while that one is still unlinked.
    VeyCheckPoint* current = this;
    for (;;) {
        KENG::Transform* own = current->GetTransform().Get();
        if (!own) return KUTL::KelvoPointer<VeyCheckPoint>(current->m_self);
        const KMAT::Vector3 position = own->GetTranslation();
        const KMAT::Vector3 incoming = current->GetIncomingDirection();
        const KUTL::KelvoPointer<VeyCheckPoint>* best = nullptr;
        float bestScore = FLT_MAX;
        for (const KUTL::KelvoPointer<VeyCheckPoint>& candidate : manager.m_checkPoints) {
            VeyCheckPoint* c = candidate.Get();
            // Leaving out predecessors stops two checkpoints from linking straight back to each
            // other.
            if (!c || c == current || current->HasPrevious(candidate.Convert<KENG::CheckPoint>())) continue;
            KENG::Transform* at = c->GetTransform().Get();
            if (!at) continue;
            const KMAT::Vector3 offset = at->GetTranslation() - position;
            if (offset.LengthSquared() == 0.0f) continue;
            const float length = offset.Length();
            if (length == 0.0f) continue;
            const float cosine = (offset / length).Dot(incoming);
            // Runs from 0 for straight ahead to 1 for straight back. Without an incoming direction
            // it is 0.5 for all candidates, so the nearest wins.
            const float w = 1.0f - (cosine + 1.0f) * 0.5f;
            const float q = length * length * length * length;
            const float s = q * w + 1.0f;
            // Lower is better. At distance 2, q is 16, and the score is 16 ahead, 1296 to the side
            // and 4624 behind, so a turn costs far more than some extra distance.
            const float score = s * q * s;
            // Ties keep the earlier candidate in the list. A score that overflows to infinity is
            // never chosen.
            if (bestScore > score) {
                best = &candidate;
                bestScore = score;
            }
        }
        if (!best) return KUTL::KelvoPointer<VeyCheckPoint>(current->m_self);
        // Copied because best points into the manager's list, so the choice no longer depends on
        // that list while linking runs.
        const KUTL::KelvoPointer<VeyCheckPoint> chosen = *best;
        current->AddNextCheckPoint(chosen.Convert<KENG::CheckPoint>());
        // The walk has met a part that is already linked, so it ends there.
        if (!chosen->m_nextCheckPoints.empty()) return chosen;
        if (chosen.Get() == manager.m_finishLine.Get()) return KUTL::KelvoPointer<VeyCheckPoint>(current->m_self);
        // Marks this checkpoint as done before moving on. A walk that comes round to it again
        // stops, which keeps the loop finite.
        current->m_unlinked = false;
        if (!chosen->m_unlinked) return KUTL::KelvoPointer<VeyCheckPoint>(current->m_self);
        current = chosen.Get();
    }
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::VeyCheckPoint>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::CheckPoint>());
    KUTL_META_MEMBER(meta, VRN::VeyCheckPoint, m_forceOrientation);
}
KENG_REGISTER_ENGINE_TYPE(VRN::VeyCheckPoint, "VeyCheckPoint")
