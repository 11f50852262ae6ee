// The selection's gizmo on the engine fixture: the real device over the
// recording stand-in with the three handle models in the resource tree, the
// Input system's mouse and buttons written by the test between ticks, and a
// camera moved to drag (the pick ray goes through the centre pixel).

#include <gtest/gtest.h>

#include <cmath>

#include "commandqueue.h"
#include "gizmohost.h"
#include "gizmomaster.h"
#include "scene/camera.h"
#include "scene/inode.h"
#include "transformcommand.h"

#include "components/model.h"
#include "enginetest/resourcetreefixture.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"

namespace {

using KMAT::Vector3;
using Selection = KEDT::GizmoMaster::Selection;

// One frame at 60 Hz. No timing is checked here, so every update gets the same step.
constexpr float kTick = 1.0f / 60.0f;
// Indexes into the Input system's four key bitsets: key / 64 picks the bitset and key % 64 the
// bit, so 16 is bit 16 of the first one.
constexpr int kLeft = 1, kShift = 16;

// MarkDirty is counted rather than kept as a flag, so a test can tell one mark per drag from one
// per tick.
class Host : public KEDT::GizmoHost {
public:
    KUTL::KelvoPointer<KelvoGFX::iCamera> GetCamera() const override { return m_camera; }
    void MarkDirty() override { ++m_dirty; }
    KEDT::CommandQueue& GetCommandQueue() override { return m_queue; }

    KUTL::KelvoPointer<KelvoGFX::iCamera> m_camera;
    int m_dirty = 0;
    KEDT::CommandQueue m_queue;
};

class GizmoTest : public enginetest::ResourceTreeFixture {
protected:
    // The base class brings the engine up first, since the input system and the device come from
    // it. The models are written before m_master.Initialize because the handle nodes are made from
    // them.
    void SetUp() override {
        ResourceTreeFixture::SetUp();
        for (const char* name : {"arrow", "rotate", "scale"})
            WriteModelResource(std::string("Models/m_editor_gizmo_") + name + ".kmb",
                               {graphicstest::MeshEntry("handle"), graphicstest::MeshEntry("tip")});
        m_input = Engine().GetSystem<KENG::Input>().Get();
        KelvoGFX::iDevice* device = Engine().GetSystem<KENG::Graphics>()->m_device;
        ASSERT_NE(device, nullptr);
        m_host.m_camera = device->CreateCamera(KelvoGFX::Viewport{0, 0, 640, 480});
        m_host.m_queue.Initialize();
        m_master.Initialize();
        // The fourth argument switches snapping to the grid of 25. It is off here, so a drag of 30
        // from x = 3 ends at 33; the snapping test turns it on and ends at 25.
        m_master.SetSettings(25.0f, 4, true, false, 15.0f, false);
    }

    // The camera 100 units before the X handle's middle on the -Y side,
    // looking along +Y, moved by offset: the centre pixel's ray meets the X
    // drag plane (y = position.y) at the handle's middle plus offset.
    void Aim(const Vector3& position, const Vector3& offset = Vector3()) {
        // For position (3, 3, 3) the handle's middle is (5.5, 3, 3) and the camera stands at (5.5,
        // -97, 3). An offset of (30, 0, 0) moves camera and target together, so the point hit on
        // the drag plane moves by exactly 30 while the mouse stays still.
        auto* camera = dynamic_cast<KelvoGFX::Camera*>(m_host.m_camera.Get());
        const Vector3 middle = position + Vector3(2.5f, 0, 0) + offset;
        camera->m_position = middle - Vector3(0, 100, 0);
        camera->m_target = middle;
    }
    // One tick with these keys held (the previous tick's are the last set).
    void Tick(const Selection& selection, std::initializer_list<int> keys = {}) {
        // The current keys become the previous ones before being cleared. A key passed in two
        // ticks running therefore reads as held, and one passed for the first time as just
        // pressed.
        for (int i = 0; i < 4; ++i) {
            m_input->m_lastBitSetArray[i] = m_input->m_bitSetArray[i];
            m_input->m_bitSetArray[i].reset();
        }
        for (int key : keys) m_input->m_bitSetArray[key / 64].set(key % 64);
        m_input->m_mousePosition = m_input->m_rawMousePosition = m_mouse;
        m_master.UpdateWithSelection(kTick, selection);
    }
    // Hover, press on the X handle, drag by offset in one tick, release.
    void DragX(const Selection& selection, const Vector3& start, const Vector3& offset,
               std::initializer_list<int> heldAlso = {}) {
        // The first tick without a button places the pick boxes at the selection; the press in the
        // second tick needs them there to find the handle.
        Aim(start);
        Tick(selection);
        Tick(selection, {kLeft});
        Aim(start, offset);
        // Tick takes an initializer_list, which a vector cannot become, so the drag tick is
        // written out here. The bits of the press tick are not cleared, and keys in heldAlso go
        // down only now, after the press.
        std::vector<int> held(heldAlso);
        held.push_back(kLeft);
        for (int i = 0; i < 4; ++i) m_input->m_lastBitSetArray[i] = m_input->m_bitSetArray[i];
        for (int key : held) m_input->m_bitSetArray[key / 64].set(key % 64);
        m_master.UpdateWithSelection(kTick, selection);
        Tick(selection);
    }
    Vector3 At(const KUTL::KelvoPointer<KENG::Entity>& entity) { return entity->GetTransform()->GetTranslation(); }
    // Looked up on every call, because SetMode exchanges the active handles and a kept pointer
    // would still name the old mode's node.
    KelvoGFX::iNode* Active(int axis) { return m_master.m_gizmo.m_activeHandles[axis]; }

    KENG::Input* m_input = nullptr;
    POINT m_mouse{320, 240};
    Host m_host;
    // Declared after m_host, whose address it takes, so it is also destroyed before the host.
    KEDT::GizmoMaster m_master{&m_host};
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(GizmoTest, HandlesAreMadeHiddenOnTheGizmoLayerAndTurnedOntoTheirAxes) {
    const Vector3 colours[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    // The nodes lie in three groups of three: i / 3 is the mode (0 move, 1 rotate, 2 scale) and i
    // % 3 the axis, which also picks the colour. Node 5 is the rotate handle for Z and so blue.
    for (int i = 0; i < 9; ++i) {
        KelvoGFX::iNode* node = m_master.m_gizmo.m_handleNodes[i];
        ASSERT_NE(node, nullptr) << i;
        EXPECT_TRUE(node->IsHidden());
        EXPECT_EQ(node->GetLayerMask(), 1);
        EXPECT_FALSE(node->GetCastShadows());
        EXPECT_FALSE(node->GetDepthTest());
        EXPECT_EQ(node->GetColor(), colours[i % 3]);
        EXPECT_EQ(node->GetChild(0)->GetColor(), colours[i % 3]);
    }
    // The X handle's +Z model axis turned onto +X, the Y handle's onto +Y.
    const KMAT::Vector4 tipX = m_master.m_gizmo.m_handleNodes[0]->GetTransform(false, false) * KMAT::Vector4(0, 0, 1, 0);
    // Node 4 is the Y handle of the rotate group. The vector's w of 0 makes it a direction, so the
    // node's translation drops out and the turn alone is compared.
    const KMAT::Vector4 tipY = m_master.m_gizmo.m_handleNodes[4]->GetTransform(false, false) * KMAT::Vector4(0, 0, 1, 0);
    ExpectNear(Vector3(tipX.x, tipX.y, tipX.z), Vector3(1, 0, 0));
    ExpectNear(Vector3(tipY.x, tipY.y, tipY.z), Vector3(0, 1, 0));
    EXPECT_EQ(Active(0), m_master.m_gizmo.m_handleNodes[0]);
}

TEST_F(GizmoTest, NothingSelectedShowsNoHandlesAndStartsNoDrag) {
    auto entity = MakeEntity("crate", Vector3(3, 3, 3));
    Aim(Vector3(3, 3, 3));
    // The handles have to be shown once first; otherwise the hidden check below would pass on
    // their initial state.
    Tick({entity});
    EXPECT_FALSE(Active(0)->IsHidden());
    Tick({});
    // Two ticks with the button down: the first is the press, the second is where a drag begun by
    // it would go on.
    Tick({}, {kLeft});
    Tick({}, {kLeft});
    for (int axis = 0; axis < 3; ++axis) EXPECT_TRUE(Active(axis)->IsHidden());
    EXPECT_FALSE(m_master.m_gizmo.IsDragging());
    EXPECT_FALSE(m_master.m_dragging);
    EXPECT_EQ(m_host.m_dirty, 0);
    EXPECT_EQ(m_host.m_queue.GetUndoCount(), 0u);
}

TEST_F(GizmoTest, TheHoveredHandleTurnsYellowAndAPressOnEmptySpaceStartsNoDrag) {
    auto entity = MakeEntity("crate", Vector3(3, 3, 3));
    Aim(Vector3(3, 3, 3));
    Tick({entity});  // places the pick boxes
    Tick({entity});
    EXPECT_EQ(Active(0)->GetColor(), Vector3(1, 1, 0));
    EXPECT_EQ(Active(1)->GetColor(), Vector3(0, 1, 0));
    EXPECT_EQ(Active(2)->GetColor(), Vector3(0, 0, 1));
    EXPECT_FALSE(m_master.m_gizmo.IsDragging());  // hovering sets no flag past the tick
    // Pointing away from every handle: all three equal, none picked.
    Aim(Vector3(3, 3, 3), Vector3(40, 0, 40));
    Tick({entity});
    EXPECT_EQ(Active(0)->GetColor(), Vector3(1, 0, 0));
    Tick({entity}, {kLeft});
    // The aim moves 20 along X with the button held, so a drag wrongly begun by the press would
    // move the entity off (3, 3, 3).
    Aim(Vector3(3, 3, 3), Vector3(60, 0, 40));
    Tick({entity}, {kLeft});
    EXPECT_FALSE(m_master.m_dragging);
    // A drag hides the two other handles, so all three being visible is a further sign that none
    // began.
    for (int axis = 0; axis < 3; ++axis) EXPECT_FALSE(Active(axis)->IsHidden());
    ExpectNear(At(entity), Vector3(3, 3, 3));
    EXPECT_EQ(m_host.m_dirty, 0);
}

TEST_F(GizmoTest, AGizmoAtTheOriginSeenFromStraightAboveIsNotPickedByAPlaneTheRayNeverMet) {
    // Looking straight down no Z plane faces the camera; a press away from
    // the handles meets only the X and Y planes, far from their boxes.
    m_mouse = POINT{100, 100};
    // The origin matters: a zero point taken for a plane the ray never met would lie right on the
    // gizmo, while for an entity elsewhere it would go unnoticed.
    auto entity = MakeEntity("crate", Vector3(0, 0, 0));
    auto* camera = dynamic_cast<KelvoGFX::Camera*>(m_host.m_camera.Get());
    camera->m_position = Vector3(0, 0, 100);
    camera->m_target = Vector3(0, 0, 0);
    // The view runs along Z, so the up vector must lie on another axis; one parallel to the view
    // gives no orientation.
    camera->m_up = KMAT::Vector4(0, 1, 0, 0);
    Tick({entity});
    Tick({entity}, {kLeft});
    EXPECT_FALSE(m_master.m_gizmo.IsDragging());
    EXPECT_FALSE(m_master.m_dragging);
}

TEST_F(GizmoTest, ASnappedDragOfThirtyAlongXWithGrid25EndsOnTheGrid) {
    m_master.SetSettings(25.0f, 4, true, true, 15.0f, false);
    auto entity = MakeEntity("crate", Vector3(3, 3, 3));
    const Selection selection{entity};
    Aim(Vector3(3, 3, 3));
    Tick(selection);
    Tick(selection, {kLeft});
    EXPECT_TRUE(m_master.m_dragging);
    // The level is marked dirty by the press itself, before the entity has moved.
    EXPECT_EQ(m_host.m_dirty, 1);
    // While dragging the X handle is yellow and the other two are hidden.
    EXPECT_EQ(Active(0)->GetColor(), Vector3(1, 1, 0));
    EXPECT_TRUE(Active(1)->IsHidden());
    EXPECT_TRUE(Active(2)->IsHidden());
    Aim(Vector3(3, 3, 3), Vector3(30, 0, 0));
    Tick(selection, {kLeft});
    // All three coordinates are snapped, not just the dragged one: 33 / 25 = 1.32 rounds to 1 and
    // gives 25, and 3 / 25 = 0.12 rounds to 0, so y and z move from 3 to 0.
    ExpectNear(At(entity), Vector3(25, 0, 0));
    Tick(selection);
    ExpectNear(At(entity), Vector3(25, 0, 0));
    EXPECT_EQ(m_host.m_queue.GetUndoCount(), 1u);
}

TEST_F(GizmoTest, AReleasePushesOneMoveInSelectionOrderAndItsUndoBringsTheHandlesBack) {
    auto a = MakeEntity("a", Vector3(3, 3, 3));
    auto b = MakeEntity("b", Vector3(10, 20, 30));
    const Selection selection{a, b};
    DragX(selection, Vector3(3, 3, 3), Vector3(30, 0, 0));
    ExpectNear(At(a), Vector3(33, 3, 3));
    // The handles sit on a, the first selected, yet b gets the same offset of 30 from its own
    // start: 10 + 30 = 40.
    ExpectNear(At(b), Vector3(40, 20, 30));
    ASSERT_EQ(m_host.m_queue.GetUndoCount(), 1u);
    EXPECT_EQ(m_host.m_dirty, 1);
    Tick(selection);
    EXPECT_EQ(m_host.m_queue.GetUndoCount(), 1u);  // one command per drag

    // Undo has already put the old positions back when it returns the command, and the command can
    // still be read for the before and after lists, which run in selection order.
    auto* command = dynamic_cast<KEDT::TransformCommand*>(m_host.m_queue.Undo());
    ASSERT_NE(command, nullptr);
    ASSERT_EQ(command->m_entities.size(), 2u);
    EXPECT_EQ(command->m_entities[0].Get(), a.Get());
    EXPECT_EQ(command->m_entities[1].Get(), b.Get());
    ExpectNear(command->m_before[0], Vector3(3, 3, 3));
    ExpectNear(command->m_before[1], Vector3(10, 20, 30));
    ExpectNear(command->m_after[0], Vector3(33, 3, 3));
    ExpectNear(command->m_after[1], Vector3(40, 20, 30));
    ExpectNear(At(a), Vector3(3, 3, 3));
    ExpectNear(At(b), Vector3(10, 20, 30));
    // The undo moves the entities; the pivot and the handles are checked after one more tick,
    // which reads the first entity's position again.
    Tick(selection);
    ExpectNear(m_master.m_pivot, Vector3(3, 3, 3));
    ExpectNear(m_master.m_gizmo.m_handlePosition, Vector3(3, 3, 3));
}

// The angle of a turned quaternion about X, after normalizing it.
float AngleAboutX(const KMAT::Quaternion& q) {
    // The drag step leaves the quaternion longer than 1. With i = 0.125 and r = 1 the angle is 2 *
    // atan(0.125) = 0.2487, which is why the tests allow 0.01 round 0.25.
    const float length = std::sqrt(q.i * q.i + q.j * q.j + q.k * q.k + q.r * q.r);
    return 2.0f * std::atan2(q.i / length, q.r / length);
}

TEST_F(GizmoTest, ARotateDragOfOneUnitAHundredUnitsAwayTurnsAQuarterRadianOrAHundredthWithShift) {
    m_master.SetMode(1);
    EXPECT_EQ(Active(0), m_master.m_gizmo.m_handleNodes[3]);
    const Vector3 at(100, 100, 100);
    auto entity = MakeEntity("crate", at);
    // Aim keeps the camera 100 units from the handle's middle, which gives a factor of about 0.25
    // radians per unit dragged.
    DragX({entity}, at, Vector3(1, 0, 0));
    EXPECT_NEAR(AngleAboutX(entity->GetTransform()->GetRotation()), 0.25f, 0.01f);
    ASSERT_EQ(m_host.m_queue.GetUndoCount(), 1u);
    ExpectNear(At(entity), at);  // a turn moves nothing

    // A fresh entity, because a turn adds to the rotation already there and the first one has its
    // quarter radian.
    auto fine = MakeEntity("fine", at);
    // Shift is down in the drag tick but not in the press tick, so the finer factor follows the
    // keys of the moment and not those at the press.
    DragX({fine}, at, Vector3(1, 0, 0), {kShift});
    EXPECT_NEAR(AngleAboutX(fine->GetTransform()->GetRotation()), 0.01f, 0.0005f);
    EXPECT_NE(dynamic_cast<KEDT::RotationCommand*>(m_host.m_queue.Undo()), nullptr);
    EXPECT_FLOAT_EQ(fine->GetTransform()->GetRotation().r, 1.0f);
}

TEST_F(GizmoTest, ScaleModeShowsTheScaleHandlesAndRecordsNothing) {
    auto entity = MakeEntity("crate", Vector3(3, 3, 3));
    Tick({entity});
    // The change of handles takes effect inside SetMode: the checks that follow run without
    // another tick.
    m_master.SetMode(2);
    EXPECT_TRUE(m_master.m_gizmo.m_handleNodes[0]->IsHidden());
    EXPECT_EQ(Active(0), m_master.m_gizmo.m_handleNodes[6]);
    EXPECT_FALSE(Active(0)->IsHidden());
    DragX({entity}, Vector3(3, 3, 3), Vector3(30, 0, 0));
    ExpectNear(At(entity), Vector3(3, 3, 3));
    EXPECT_EQ(m_host.m_queue.GetUndoCount(), 0u);
    EXPECT_EQ(m_host.m_dirty, 0);
}

TEST_F(GizmoTest, TheFirstSelectedIsHighlightedRedTheOthersGreenUntilDeselected) {
    auto a = MakeEntity("a");
    auto b = MakeEntity("b");
    auto sphere = MakeEntity("sphere");
    auto modelA = Add<KENG::Model>(a, "Model");
    auto modelB = Add<KENG::Model>(b, "Model");
    auto body = AddBody(sphere, "sphere");
    Tick({a, b, sphere});
    EXPECT_TRUE(modelA->m_showWireBox);
    EXPECT_EQ(modelA->wireBox, KelvoGFX::Color(1, 0, 0, 1));
    EXPECT_EQ(modelB->wireBox, KelvoGFX::Color(0, 1, 0, 1));
    EXPECT_TRUE(body->m_drawShapes);
    EXPECT_EQ(body->m_debugColor, KelvoGFX::Color(0, 1, 0, 1));
    // Now b is first in the selection and goes from green to red, while a loses its box and its
    // colour returns to white.
    Tick({b});
    EXPECT_FALSE(modelA->m_showWireBox);
    EXPECT_EQ(modelA->wireBox, KelvoGFX::Color(1, 1, 1, 1));
    EXPECT_EQ(modelB->wireBox, KelvoGFX::Color(1, 0, 0, 1));
    EXPECT_FALSE(body->m_drawShapes);
}

}  // namespace
