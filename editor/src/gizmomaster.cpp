/*
 * Lets a gizmo move or rotate the selected entities and highlights the selection.
 * UpdateWithSelection runs the sequence: it notices a changed selection, refreshes the highlight,
 * places the gizmo at the pivot, updates it and passes its movement to ApplyDrag. A drag takes its
 * starting values when it begins and pushes one command with the values before and after when it
 * ends. The first selected entity is the primary one: it gives the pivot and the gizmo's rotation.
 */
#include "gizmomaster.h"

#include "rigidbody.h"
#include "scene/inode.h"
#include "window/virtualkeys.h"

#include "components/body.h"
#include "components/model.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "systems/inputsystem.h"

#include "commandqueue.h"
#include "gizmohost.h"
#include "gizmomath.h"
#include "transformcommand.h"

namespace KEDT {

namespace {

const KelvoGFX::Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const KelvoGFX::Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
const KelvoGFX::Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);

KENG::Transform* TransformOf(const KUTL::KelvoPointer<KENG::Entity>& entity) {
    KENG::Entity* e = entity.Get();
    // Null both for an entity that is gone and for one without a transform; the two readers below
    // then answer with the origin and a default rotation.
    return e ? e->GetTransform().Get() : nullptr;
}

KMAT::Vector3 TranslationOf(const KUTL::KelvoPointer<KENG::Entity>& entity) {
    KENG::Transform* transform = TransformOf(entity);
    return transform ? transform->GetTranslation() : KMAT::Vector3(0, 0, 0);
}

KMAT::Quaternion RotationOf(const KUTL::KelvoPointer<KENG::Entity>& entity) {
    KENG::Transform* transform = TransformOf(entity);
    return transform ? transform->GetRotation() : KMAT::Quaternion();
}

bool SameLists(const GizmoMaster::Selection& a, const GizmoMaster::Selection& b) {
    // Order counts: the same entities in another order are a different selection, because the
    // first one sets the pivot.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

// Dynamic bodies and the static default sphere show their shapes.
bool ShowsBodyShape(const KENG::Body* body) {
    const KPHY::RigidBody* rigid = body ? body->GetRigidBody() : nullptr;
    return rigid && (rigid->m_kind == KPHY::RigidBody::KIND_DYNAMIC || rigid->m_kind == KPHY::RigidBody::KIND_PROCEDURAL);
}

}  // namespace

GizmoMaster::GizmoMaster(GizmoHost* host) : m_gizmo(host), m_host(host) {}

GizmoMaster::~GizmoMaster() = default;

// Without a primary, UpdateWithSelection reads the pivot from the first entity on each call, until
// a changed selection sets a primary again.
void GizmoMaster::Reset() { m_primary = KUTL::KelvoPointer<KENG::Entity>(); }

void GizmoMaster::SetHost(GizmoHost* host) {
    m_host = host;
    m_gizmo.SetHost(host);
}

void GizmoMaster::Initialize() {
    if (KENG::g_engine) KENG::g_engine->Inject(m_self);
    m_gizmo.Initialize();
}

void GizmoMaster::SetSettings(float gridSize, int gridDepth, bool drawGrid, bool snapTranslation, float rotationStep,
                              bool snapRotation) {
    m_gridSize = gridSize;
    m_gridDepth = gridDepth;
    m_drawGrid = drawGrid;
    m_snapTranslation = snapTranslation;
    m_rotationStep = rotationStep;
    m_snapRotation = snapRotation;
    // Dropped for the same reason as in Reset, so the pivot is read again from the entity.
    m_primary = KUTL::KelvoPointer<KENG::Entity>();
}

void GizmoMaster::SetMode(int mode) {
    m_mode = mode;
    m_dragTotal = KMAT::Vector3(0, 0, 0);
    m_gizmo.SetMode(mode);
}

bool GizmoMaster::KeyDown(int key) const {
    KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>();
    return input && input->IsDown(key);
}

void GizmoMaster::UpdateWithSelection(float dt, const Selection& selection) {
    if (selection.empty()) {
        m_gizmo.m_visible = false;
        m_gizmo.ShowActiveHandles(false);
        // Called with the empty selection to take the highlight off the entities that were
        // selected before.
        UpdateHighlight(selection);
        m_gizmo.Update(dt);
        m_primary = KUTL::KelvoPointer<KENG::Entity>();
        return;
    }
    const KUTL::KelvoPointer<KENG::Entity>& first = selection.front();
    if (!m_primary || !(m_primary == first)) m_pivot = TranslationOf(first);
    // Has to come before UpdateHighlight, which overwrites m_lastSelection with the current
    // selection; afterwards no change could be seen.
    if (!SameLists(selection, m_lastSelection)) {
        m_primary = first;
        m_startPositions.clear();
        for (const auto& entity : selection) m_startPositions.push_back(TranslationOf(entity));
        m_pivot = TranslationOf(first);
        m_dragTotal = KMAT::Vector3(0, 0, 0);
        m_gizmo.m_visible = true;
        m_gizmo.ShowActiveHandles(true);
    }
    UpdateHighlight(selection);
    // Position and rotation are set before the update, so the gizmo works from this call's pivot.
    m_gizmo.SetPosition(m_pivot);
    m_gizmo.SetRotation(RotationOf(first));
    m_gizmo.Update(dt);
    // The second test lets the call after the release through, where the gizmo no longer drags but
    // ApplyDrag still has to close the drag.
    if (m_gizmo.IsDragging() || m_dragging) ApplyDrag(selection);
}

void GizmoMaster::ApplyDrag(const Selection& selection) {
    // Mode 0 moves and mode 1 rotates; other modes change nothing here.
    if (m_mode != 0 && m_mode != 1) return;
    const bool move = m_mode == 0;
    if (!m_dragging && m_gizmo.IsDragging()) {
        m_dragging = true;
        m_dragTotal = KMAT::Vector3(0, 0, 0);
        if (move) {
            // Taken again at the start of the drag, as the entities may have moved since they were
            // selected.
            m_startPositions.clear();
            for (const auto& entity : selection) m_startPositions.push_back(TranslationOf(entity));
        } else {
            m_startRotations.clear();
            for (const auto& entity : selection) m_startRotations.push_back(RotationOf(entity));
        }
        if (m_host) m_host->MarkDirty();
    } else if (m_dragging && !m_gizmo.IsDragging()) {
        m_dragging = false;
        if (move) {
            auto* command = new TransformCommand(this);
            // The entities and both value lists run in parallel: entry i of each belongs to the
            // same entity.
            command->m_entities = selection;
            command->m_before = m_startPositions;
            for (const auto& entity : selection) command->m_after.push_back(TranslationOf(entity));
            // With no host there is no queue to hand the command to, so it is deleted here.
            if (m_host) m_host->GetCommandQueue().Push(command);
            else delete command;
        } else {
            auto* command = new RotationCommand();
            command->m_entities = selection;
            command->m_before = m_startRotations;
            for (const auto& entity : selection) command->m_after.push_back(RotationOf(entity));
            if (m_host) m_host->GetCommandQueue().Push(command);
            else delete command;
        }
    }

    const KMAT::Vector3 delta = m_gizmo.m_axisDelta;
    if (move) m_pivot += delta;
    // The total stays unsnapped, so movements smaller than a grid step add up.
    m_dragTotal += delta;

    if (move) {
        for (size_t i = 0; i < selection.size(); ++i) {
            KENG::Transform* transform = TransformOf(selection[i]);
            if (!transform) continue;
            // Snapping starts from the position at the beginning of the drag. With a grid of 25, a
            // start at 0 and steps of 5, totals of 5 and 10 give 0 and 15 gives 25; snapping the
            // current position instead would round each step back to 0. The index test guards
            // against a selection longer than the recorded starts.
            if (m_snapTranslation && i < m_startPositions.size())
                transform->SetTranslation(SnapToGrid(m_startPositions[i] + m_dragTotal, m_gridSize));
            else if (!m_snapTranslation)
                transform->SetTranslation(transform->GetTranslation() + delta);
        }
    } else if (!m_snapRotation) {
        // The factor shrinks with the camera's distance from the pivot, and holding shift makes
        // the turn finer.
        const float factor = RotationDragFactor(m_gizmo.CameraDistance(m_pivot), KeyDown(VK_SHIFT));
        for (const auto& entity : selection)
            if (KENG::Transform* transform = TransformOf(entity))
                transform->SetRotation(RotateByDrag(transform->GetRotation(), delta, factor));
    }
}

void GizmoMaster::UpdateHighlight(const Selection& selection) {
    for (const auto& entity : m_lastSelection) {
        KENG::Entity* e = entity.Get();
        if (!e) continue;
        // The old highlight is cleared in full before the new one is set, so an entity that left
        // the selection, or switched between shape and box, keeps no stale marking.
        if (KENG::Body* body = e->GetComponent<KENG::Body>().Get()) body->m_drawShapes = false;
        if (KENG::Model* model = e->GetComponent<KENG::Model>().Get()) {
            model->m_showWireBox = false;
            model->wireBox = kWhite;
        }
    }
    m_lastSelection = selection;
    const bool xHeld = KeyDown('X');
    for (size_t i = 0; i < selection.size(); ++i) {
        KENG::Entity* e = selection[i].Get();
        if (!e) continue;
        const KelvoGFX::Color& colour = i == 0 ? kRed : kGreen;
        KENG::Body* body = e->GetComponent<KENG::Body>().Get();
        // A body that shows its shape takes precedence over the model, so such an entity gets no
        // wire box.
        if (ShowsBodyShape(body)) {
            body->m_debugColor = colour;
            body->m_drawShapes = true;
        } else if (KENG::Model* model = e->GetComponent<KENG::Model>().Get()) {
            // Holding X replaces the model's wire box with the shapes of its body, if it has one;
            // the box was already switched off in the loop above.
            if (xHeld) {
                if (body) body->m_drawShapes = true;
            } else {
                model->m_showWireBox = true;
                model->wireBox = colour;
            }
        }
    }
}

}  // namespace KEDT
