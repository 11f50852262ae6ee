/*
 * Runs the editor's undoable commands against a real engine, with fakes in place of the frame and
 * the gizmos. Transform and rotation commands hold entity pointers beside lists of values before
 * and after, and skip entities that have been destroyed. The selection command keeps names instead
 * and looks them up at each Undo or Redo, so it can find an entity that was made again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enginetest/headlessengine.h"

#include "commandtargets.h"
#include "selectioncommand.h"
#include "transformcommand.h"

#include "components/transform.h"
#include "engine/entity.h"

namespace {

using Entities = std::vector<KUTL::KelvoPointer<KENG::Entity>>;

// The frame's selection and inspector as the commands leave them.
struct FakeFrame : KEDT::SelectionTarget {
    void SetSelection(const Entities& entities) override {
        selection.clear();
        // A null entity is written as "<empty>", so a command that passed on a destroyed one would
        // fail the comparison instead of crashing here.
        for (const auto& entity : entities) selection.push_back(entity ? entity->m_name : "<empty>");
    }
    void ClearInspector() override { inspected = "<cleared>"; }
    void InspectEntity(const KUTL::KelvoPointer<KENG::Entity>& entity) override { inspected = entity->m_name; }
    std::vector<std::string> selection;
    std::string inspected;
};

struct FakeGizmos : KEDT::GizmoResetTarget {
    void Reset() override { ++resets; }
    int resets = 0;
};

class EditorCommandsTest : public ::testing::Test {
protected:
    EditorCommandsTest() {
        for (const char* name : {"A", "B", "C"}) m_entities.push_back(m_engine->CreateEntity(name));
        m_engine.Step(0.0f);
    }
    void Remove(const std::string& name) {
        // The step lets the engine carry out the removal, after which pointers to the entity test
        // as false.
        m_engine->RemoveEntity(name);
        m_engine.Step(0.0f);
    }
    static KMAT::Vector3 At(const KUTL::KelvoPointer<KENG::Entity>& entity) {
        return entity->GetTransform()->GetTranslation();
    }

    enginetest::HeadlessEngine m_engine;
    Entities m_entities;
};

TEST_F(EditorCommandsTest, MoveUndoAndRedoSkipADestroyedEntityAndResetTheGizmos) {
    FakeGizmos gizmos;
    KEDT::TransformCommand move(&gizmos);
    move.m_entities = m_entities;
    // The lists run in parallel with m_entities: index i holds the values of entity i.
    move.m_before = {KMAT::Vector3(1, 0, 0), KMAT::Vector3(2, 0, 0), KMAT::Vector3(3, 0, 0)};
    move.m_after = {KMAT::Vector3(1, 5, 0), KMAT::Vector3(2, 5, 0), KMAT::Vector3(3, 5, 0)};
    ASSERT_NE(move.m_injector.Get(), nullptr);  // made with the engine's injector

    Remove("B");
    ASSERT_FALSE(m_entities[1]);
    move.Undo();
    EXPECT_FLOAT_EQ(At(m_entities[0]).x, 1.0f);
    // Skipping B must not shift the values, so C still gets its own 3 and not B's 2.
    EXPECT_FLOAT_EQ(At(m_entities[2]).x, 3.0f);
    EXPECT_FLOAT_EQ(At(m_entities[2]).y, 0.0f);
    move.Redo();
    EXPECT_FLOAT_EQ(At(m_entities[0]).y, 5.0f);
    EXPECT_FLOAT_EQ(At(m_entities[2]).y, 5.0f);
    // One reset for each Undo or Redo, not one for each entity, which would make four.
    EXPECT_EQ(gizmos.resets, 2);
    EXPECT_TRUE(move.ChangesLevel());
}

TEST_F(EditorCommandsTest, RotationSetsEachEntitysRotationBeforeOrAfter) {
    KEDT::RotationCommand turn;
    turn.m_entities = {m_entities[0], m_entities[2]};
    turn.m_before = {KMAT::Quaternion(0, 0, 0, 1), KMAT::Quaternion(0, 0, 0, 1)};
    // Both are unit quaternions, as 0.36 + 0.64 = 1, and they turn about different axes so that
    // mixed-up entities would show.
    turn.m_after = {KMAT::Quaternion(0, 0.6f, 0, 0.8f), KMAT::Quaternion(0.8f, 0, 0, 0.6f)};
    turn.Redo();
    EXPECT_FLOAT_EQ(m_entities[0]->GetTransform()->GetRotation().j, 0.6f);
    EXPECT_FLOAT_EQ(m_entities[2]->GetTransform()->GetRotation().i, 0.8f);
    EXPECT_FLOAT_EQ(m_entities[1]->GetTransform()->GetRotation().r, 1.0f);  // not part of it
    turn.Undo();
    EXPECT_FLOAT_EQ(m_entities[0]->GetTransform()->GetRotation().r, 1.0f);
    EXPECT_FLOAT_EQ(m_entities[2]->GetTransform()->GetRotation().i, 0.0f);
}

TEST_F(EditorCommandsTest, SelectionIsRestoredByNameWithoutTheEntitiesDeletedSince) {
    FakeFrame frame;
    KEDT::SelectionCommand select(frame);
    select.SetBefore({m_entities[1], m_entities[2]});
    select.SetAfter({m_entities[0]});
    // The names are copied when the selection is set, while the entities are still alive.
    EXPECT_EQ(select.m_beforeNames, (std::vector<std::string>{"B", "C"}));
    EXPECT_FALSE(select.ChangesLevel());

    select.Redo();
    EXPECT_EQ(frame.selection, (std::vector<std::string>{"A"}));
    EXPECT_EQ(frame.inspected, "A");

    Remove("B");
    // Of B and C just C can still be found, so it is both selected and inspected.
    select.Undo();
    EXPECT_EQ(frame.selection, (std::vector<std::string>{"C"}));
    EXPECT_EQ(frame.inspected, "C");

    Remove("C");
    select.Undo();
    EXPECT_TRUE(frame.selection.empty());
    // With nobody left to select, the inspector is cleared and does not go on showing C.
    EXPECT_EQ(frame.inspected, "<cleared>");
}

TEST_F(EditorCommandsTest, SelectionFindsAnEntityMadeAgainUnderTheSameName) {
    FakeFrame frame;
    KEDT::SelectionCommand select(frame);
    select.SetBefore({m_entities[0]});
    Remove("A");
    // This is a different object under the old name; the pointer given to SetBefore no longer
    // leads to a live entity.
    KUTL::KelvoPointer<KENG::Entity> again = m_engine->CreateEntity("A");
    m_engine.Step(0.0f);
    select.Undo();
    EXPECT_EQ(frame.selection, (std::vector<std::string>{"A"}));
    EXPECT_EQ(frame.inspected, "A");
}

}  // namespace
