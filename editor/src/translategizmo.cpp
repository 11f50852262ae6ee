/*
 * Draws the three axis handles of the editor's gizmo and turns mouse hits on them into a movement
 * along one axis. Each update scales the handles, picks one, colours them and finally places the
 * models and their hit boxes, so picking tests against the boxes placed before. The m_drag flags
 * link these steps: they mark the axis under the mouse while hovering and the held axis while
 * dragging. Initialize has to create the nodes before any mode can show them.
 */
#include "translategizmo.h"

#include <cmath>

#include "device/idevice.h"
#include "matrix4.h"
#include "scene/inode.h"
#include "vector4.h"
#include "window/virtualkeys.h"

#include "systems/graphics.h"
#include "systems/inputsystem.h"

#include "gizmomath.h"

namespace KEDT {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;
constexpr int kHandleLayer = 1;

const char* const kHandleModels[3] = {"Models\\m_editor_gizmo_arrow.kmb", "Models\\m_editor_gizmo_rotate.kmb",
                                      "Models\\m_editor_gizmo_scale.kmb"};

const KMAT::Vector3 kAxisColours[3] = {KMAT::Vector3(1, 0, 0), KMAT::Vector3(0, 1, 0), KMAT::Vector3(0, 0, 1)};
const KMAT::Vector3 kYellow(1, 1, 0);

// The turn of an axis's handle: the models point along +Z.
KMAT::Matrix4 AxisTurn(int axis) {
    // A quarter turn about Y brings +Z onto +X, and a negative quarter turn about X brings +Z onto
    // +Y.
    if (axis == 0) return KMAT::Matrix4::RotationY(kHalfPi);
    if (axis == 1) return KMAT::Matrix4::RotationX(-kHalfPi);
    return KMAT::Matrix4();
}

bool Shown(KelvoGFX::iNode* node) { return node && !node->IsHidden(); }

}  // namespace

TranslateGizmo::TranslateGizmo(GizmoHost* host) : GizmoBase(host) {}

void TranslateGizmo::Initialize() {
    GizmoBase::Initialize();
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    if (!device) return;
    for (int set = 0; set < 3; ++set) {
        for (int axis = 0; axis < 3; ++axis) {
            KelvoGFX::iNode* node = device->CreateModelNode(kHandleModels[set]);
            // The nodes lie in groups of three per model, so the rotate handle for Y is at 1 * 3 +
            // 1 = 4. A model that failed to load stays null, and later uses test for that.
            m_handleNodes[set * 3 + axis] = node;
            if (!node) continue;
            if (axis != 2) node->SetTransform(AxisTurn(axis));
            node->SetColor(kAxisColours[axis], true);
            node->SetCastShadows(false, true);
            node->SetEntryFlagA(false, true);
            // Without the depth test the handles stay visible through objects in front of them.
            node->SetDepthTest(false, true);
            node->SetLayerMask(kHandleLayer, true);
            node->SetHidden(true);
        }
    }
    for (int axis = 0; axis < 3; ++axis) m_activeHandles[axis] = m_handleNodes[axis];
}

void TranslateGizmo::SetPosition(const KMAT::Vector3& position) {
    m_position = position;
    m_handlePosition = position;
}

void TranslateGizmo::SetMode(int mode) {
    // The old handles are hidden before the array is switched, as they could not be reached
    // afterwards. A mode outside 0 to 2 keeps the current set and shows it again.
    ShowActiveHandles(false);
    if (mode >= 0 && mode <= 2)
        for (int axis = 0; axis < 3; ++axis) m_activeHandles[axis] = m_handleNodes[mode * 3 + axis];
    ShowActiveHandles(true);
}

void TranslateGizmo::ShowActiveHandles(bool shown) {
    for (KelvoGFX::iNode* node : m_activeHandles)
        if (node) node->SetHidden(!shown);
}

void TranslateGizmo::ClearDrag() {
    m_dragX = m_dragY = m_dragZ = false;
    m_axisDelta = KMAT::Vector3(0, 0, 0);
    m_hitDelta = KMAT::Vector3(0, 0, 0);
}

void TranslateGizmo::Update(float dt) {
    if (!m_visible) {
        ClearDrag();
        return;
    }
    const float distance = CameraDistance(m_handlePosition);
    // Scaling with the distance keeps the handles about the same size on screen: 10 units away
    // gives 0.5, and 20 gives 1. At distance 0 the last scale stays.
    if (distance > 0.0f) m_scale = 0.05f * distance;
    GizmoBase::Update(dt);

    KUTL::KelvoPointer<KENG::Input> input = GetSystem<KENG::Input>();
    if (input && input->IsDown(VK_LBUTTON)) {
        // Triggered only with both window coordinates at least 0.
        if (input->IsTriggered(VK_LBUTTON)) PickHandle();
        ColourHandles(true);
    } else {
        // Hovering borrows the drag flags: picking sets them, colouring reads them, and clearing
        // them last keeps a mere hover from moving the handles.
        PickHandle();
        ColourHandles(false);
        ClearDrag();
    }
    PlaceHandles();
}

void TranslateGizmo::ColourHandles(bool dragging) {
    const bool flags[3] = {m_dragX, m_dragY, m_dragZ};
    for (int axis = 0; axis < 3; ++axis) {
        KelvoGFX::iNode* node = m_activeHandles[axis];
        if (!node) continue;
        // Colour and visibility are restored first, so that neither the yellow nor the hiding of
        // an earlier update remains. During a drag the other handles are then hidden.
        node->SetColor(kAxisColours[axis], true);
        node->SetHidden(false);
        if (flags[axis])
            node->SetColor(kYellow, true);
        else if (dragging && IsDragging())
            node->SetHidden(true);
    }
}

void TranslateGizmo::PickHandle() {
    float distance[3];
    bool shown[3];
    for (int axis = 0; axis < 3; ++axis) {
        const KMAT::OrientedBox& box = m_handleBoxes[axis];
        // The distance stays at 1 for a handle without a usable hit.
        distance[axis] = 1.0f;
        shown[axis] = Shown(m_activeHandles[axis]);
        if (!m_hitMade[axis] || box.Classify(m_hits[axis]) != -1) continue;
        const KMAT::Vector4 local = box.inverse * KMAT::Vector4(m_hits[axis], 1.0f);
        // Measures how far the hit lies from the handle's own axis, in the box's local space, so
        // the gizmo's scale drops out. For X, local y = 0.03 and z = 0.04 give 0.05.
        const float across[3][2] = {{local.y, local.z}, {local.x, local.z}, {local.x, local.y}};
        distance[axis] = std::sqrt(across[axis][0] * across[axis][0] + across[axis][1] * across[axis][1]);
    }
    switch (PickHandleAxis(distance, shown)) {
        case 0: m_dragX = true; break;
        case 1: m_dragY = true; break;
        case 2: m_dragZ = true; break;
        default: break;
    }
}

void TranslateGizmo::PlaceHandles() {
    // One axis at most is moved, with X before Y before Z.
    const int dragged = m_dragX ? 0 : m_dragY ? 1 : m_dragZ ? 2 : -1;
    if (dragged >= 0) {
        m_hitDelta = m_hits[dragged] - m_previousHits[dragged];
        // Only the dragged component is kept: a hit that moved by (0.2, 0.1, 0) on the X handle
        // shifts it by (0.2, 0, 0).
        m_axisDelta = KMAT::Vector3(0, 0, 0);
        if (dragged == 0) m_axisDelta.x = m_hitDelta.x;
        if (dragged == 1) m_axisDelta.y = m_hitDelta.y;
        if (dragged == 2) m_axisDelta.z = m_hitDelta.z;
    }
    // The shift applies to the drawn handles only; m_handlePosition itself changes through
    // SetPosition.
    const KMAT::Vector3 p = m_handlePosition + m_axisDelta;
    const float s = m_scale;
    const KMAT::Matrix4 scale = KMAT::Matrix4::Scale(s, s, s);
    // Each box is centred half a handle along its axis: with a scale of 0.5, the X box sits 0.25
    // from the origin of the gizmo.
    const KMAT::Vector3 boxOffsets[3] = {KMAT::Vector3(s / 2, 0, 0), KMAT::Vector3(0, s / 2, 0),
                                         KMAT::Vector3(0, 0, s / 2)};
    for (int axis = 0; axis < 3; ++axis) {
        if (KelvoGFX::iNode* node = m_activeHandles[axis])
            node->SetTransform(KMAT::Matrix4::Translation(p.x, p.y, p.z) * AxisTurn(axis) * scale);
        const KMAT::Vector3 centre = p + boxOffsets[axis];
        m_handleBoxes[axis].SetTransform(KMAT::Matrix4::Translation(centre.x, centre.y, centre.z) * scale);
    }
}

}  // namespace KEDT
