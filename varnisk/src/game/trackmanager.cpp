/*
 * Keeps the list of a track's checkpoints and rebuilds the links between them when something has
 * changed. Changes reach it in two ways: OnCheckPointChanged raises a flag, and Update notices
 * list entries whose object has gone. The rebuild wipes all links and lets the finish line build
 * the chain anew. The creation methods assemble complete entities with body, checkpoint and gizmo,
 * while SetFinishLine enters a checkpoint into the shared list.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "game/trackmanager.h"
#include "components/veycheckpoint.h"
#include "components/model.h"

#include <algorithm>
#include <cstdio>

#include "quaternion.h"
#include "scene/inode.h"

#include "engine/engine.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

namespace {

// Gizmo model and size of the track's checkpoint entities.
void AddGizmo(KENG::Entity& entity, const char* model) {
    if (KENG::Model* gizmo = entity.AddComponent<KENG::Model>().Get()) {
        gizmo->LoadModel(model);
        if (gizmo->m_node) gizmo->m_node->SetLayerMask(1);
    }
    // SetScale leaves a scale within 1e-6 of the value as it is.
    if (KENG::Transform* transform = entity.GetTransform().Get())
        transform->SetScale(KMAT::Vector3(200.0f, 200.0f, 200.0f));
}

}  // namespace

void TrackManager::Update(float dt) {
    (void)dt;
    // The size before and after the purge shows whether a checkpoint was destroyed, which makes
    // the remaining links stale.
    const size_t listed = m_checkPoints.size();
    RemoveExpiredCheckPoints();
    if (m_checkPoints.size() != listed) m_recalculate = true;
    if (!m_recalculate) return;
    std::printf("Recalculating checkpoints...");
    RecalculateCheckPoints();
    std::printf(" Done.\n");
}

void TrackManager::RecalculateCheckPoints() {
    // Purging here as well makes the unchecked dereferences in the loop valid, even when this
    // method is called directly and not through Update.
    RemoveExpiredCheckPoints();
    for (const KUTL::KelvoPointer<VeyCheckPoint>& entry : m_checkPoints) {
        VeyCheckPoint* checkPoint = entry.Get();
        checkPoint->m_nextCheckPoints.clear();
        checkPoint->m_previousCheckPoints.clear();
        // Everything is unlinked before the chain is built, so no link from an earlier layout
        // survives. Without a live finish line the checkpoints simply stay unlinked.
        checkPoint->m_unlinked = true;
    }
    if (VeyCheckPoint* finishLine = m_finishLine.Get()) finishLine->BuildChain(*this);
    // Cleared last, so change notices raised while the chain is being built do not cause another
    // rebuild on the next Update.
    m_recalculate = false;
}

void TrackManager::OnCheckPointChanged() { m_recalculate = true; }

void TrackManager::RemoveExpiredCheckPoints() {
    // The surviving entries keep their relative order.
    m_checkPoints.erase(std::remove_if(m_checkPoints.begin(), m_checkPoints.end(),
                                       [](const KUTL::KelvoPointer<VeyCheckPoint>& entry) { return !entry.Get(); }),
                        m_checkPoints.end());
}

void TrackManager::CreateCheckPoint(const KMAT::Vector3& position, KUTL::KelvoPointer<VeyCheckPoint>& out) {
    // Emptied first, so each early return leaves the caller with an empty pointer and not with an
    // older checkpoint.
    out = KUTL::KelvoPointer<VeyCheckPoint>();
    KENG::EngineInjector* injector = m_injector.Get();
    KENG::Engine* engine = injector ? injector->m_engine.Get() : nullptr;
    if (!engine) return;
    // A track can have many checkpoints, so the name is made unique; the finish line uses a fixed
    // one.
    KUTL::KelvoPointer<KENG::Entity> pointer = engine->CreateEntity(KENG::MakeUniqueEntityName("CheckPoint"));
    KENG::Entity* entity = pointer.Get();
    if (!entity) return;
    entity->AddTag("serialize");
    if (KENG::Body* body = entity->AddComponent<KENG::Body>().Get()) {
        body->SetShape("sphere");
        body->SetPosition(position);
    }
    out = entity->AddComponent<VeyCheckPoint>();
    AddGizmo(*entity, "Models\\m_editor_gizmo_checkPoint.kmb");
}

// Creates a finish line only when there is none: if a live one exists, or the engine cannot be
// reached, the result is an empty pointer. The new checkpoint is returned without being stored in
// m_finishLine here; SetFinishLine does that.
KUTL::KelvoPointer<VeyCheckPoint> TrackManager::GetOrCreateFinishLine(const KMAT::Vector3& position,
                                                                      const KMAT::Vector3& direction) {
    KENG::EngineInjector* injector = m_injector.Get();
    KENG::Engine* engine = injector ? injector->m_engine.Get() : nullptr;
    if (m_finishLine.Get() || !engine) return KUTL::KelvoPointer<VeyCheckPoint>();
    KUTL::KelvoPointer<KENG::Entity> pointer = engine->CreateEntity("FinishLine");
    KENG::Entity* entity = pointer.Get();
    if (!entity) return KUTL::KelvoPointer<VeyCheckPoint>();
    entity->AddTag("serialize");
    if (KENG::Body* body = entity->AddComponent<KENG::Body>().Get()) {
        body->SetShape("sphere");
        body->SetPosition(position);
        KMAT::Vector3 up = direction;
        KMAT::Vector3 forward(0.0f, 0.0f, 1.0f);
        KMAT::Quaternion rotation;
        // The requested direction goes in as the up axis and the z axis as forward, so the
        // direction orients the body's up side, not its front.
        rotation.FromAxes(up, forward, true);
        body->SetOrientation(rotation);
    }
    KUTL::KelvoPointer<VeyCheckPoint> checkPoint = entity->AddComponent<VeyCheckPoint>();
    AddGizmo(*entity, "Models\\m_editor_gizmo_finishLine.kmb");
    return checkPoint;
}

// The finish line is also an ordinary list entry, so a rebuild clears its links along with the
// others.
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
    // Both ids are registered but kept out of serialized data; the object name stays in.
    KUTL_META_MEMBER(meta, VRN::TrackManager, m_objectID)->m_serializable = false;
    KUTL_META_MEMBER(meta, VRN::TrackManager, m_constructionID)->m_serializable = false;
}
KENG_REGISTER_ENGINE_TYPE(VRN::TrackManager, "TrackManager")
