#pragma once
// The three handles of the selection in the viewport: arrows (move), rings
// (rotate) or scale handles, one set shown at a time, kept at a constant size
// on screen. A left press on a handle starts a drag along its axis, which
// lasts until the button is released; with the button up the handle under the
// mouse turns yellow.

#include "orientedbox.h"
#include "quaternion.h"
#include "vector3.h"

#include "gizmobase.h"

namespace KelvoGFX {
class iNode;
}

namespace KEDT {

class TranslateGizmo : public GizmoBase {
public:
    explicit TranslateGizmo(GizmoHost* host = nullptr);

    // Injected, then the nine handle nodes made through the graphics device
    // (arrows, rings, scale handles; X turned onto +X in red, Y onto +Y in
    // green, Z blue), without shadows, depth test or their first render
    // flag, on layer 1 and hidden. The arrows are the active set.
    void Initialize() override;
    // Hidden: flags and deltas cleared, nothing else. Otherwise the size from
    // the camera's distance, the pick ray and hits, then with the left button
    // down a handle picked on a fresh press and the drag colours (the dragged
    // handle yellow, the other two hidden), with it up the hovered handle
    // yellow and the flags and deltas cleared; then the handles placed.
    void Update(float dt) override;
    // Also where the handles are drawn.
    void SetPosition(const KMAT::Vector3& position) override;
    virtual void SetRotation(const KMAT::Quaternion& rotation) { (void)rotation; }

    // Hides the active set, makes the arrows (0), rings (1) or scale handles
    // (2) active (another value keeps the set) and shows it.
    void SetMode(int mode);
    // Sets the flag of the handle whose box holds its plane's hit nearest to
    // the box's long axis (see PickHandleAxis); none on ties or hidden nodes.
    // A plane the ray has not met yet holds no hit.
    void PickHandle();
    // The drag's deltas from the dragged axis's hits, then the active nodes
    // and the pick boxes at the handle position moved by the axis delta.
    void PlaceHandles();

    bool IsDragging() const { return m_dragX || m_dragY || m_dragZ; }
    // The active handles shown or hidden together.
    void ShowActiveHandles(bool shown);

    KelvoGFX::iNode* m_activeHandles[3] = {};
    KelvoGFX::iNode* m_handleNodes[9] = {};
    bool m_dragX = false;
    bool m_dragY = false;
    bool m_dragZ = false;
    // Full sizes in gizmo units.
    KMAT::OrientedBox m_handleBoxes[3] = {{1.0f, 0.2f, 0.2f}, {0.2f, 1.0f, 0.2f}, {0.2f, 0.2f, 1.0f}};
    bool m_visible = false;
    KMAT::Vector3 m_handlePosition{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_axisDelta{0.0f, 0.0f, 0.0f};
    KMAT::Vector3 m_hitDelta{0.0f, 0.0f, 0.0f};
    float m_scale = 1.0f;

private:
    void ClearDrag();
    // Axis colours on the active nodes; the flagged one yellow, and while
    // dragging the other two hidden.
    void ColourHandles(bool dragging);
};

}  // namespace KEDT
