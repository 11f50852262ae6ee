/*
 * Runs the command queue with commands that log every call to them, so the order of calls and
 * deletions can be compared as text. A push initialises the command and empties the redo stack,
 * and Undo and Redo move a command between the two stacks and return it. The queue owns what is
 * pushed and deletes it, so each log has to outlive its queue. The count signals are tested first
 * by recording them and then through the buttons that follow them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delegate.h"

#include "commandqueue.h"
#include "ieditorcommand.h"
#include "undoredobuttons.h"

namespace {

using Log = std::vector<std::string>;

// Writes each call and its own deletion into a shared log.
class CountingCommand : public KEDT::IEditorCommand {
public:
    CountingCommand(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    ~CountingCommand() override { m_log.push_back("delete " + m_name); }
    void Initialize() override { m_log.push_back("init " + m_name); }
    void Redo() override { m_log.push_back("redo " + m_name); }
    void Undo() override { m_log.push_back("undo " + m_name); }

private:
    std::string m_name;
    // Held by reference because the destructor writes here too; the log must still exist when the
    // queue deletes the command.
    Log& m_log;
};

// Records the count signals in the order they are raised.
struct CountRecorder {
    void Redo(unsigned count) { log.push_back("redo count " + std::to_string(count)); }
    void Undo(unsigned count) { log.push_back("undo count " + std::to_string(count)); }
    Log log;
};

class CommandQueueTest : public ::testing::Test {
protected:
    CommandQueueTest() {
        // Both handlers append to one log, which makes the order of the two signals visible and
        // not just their values.
        m_queue.m_redoCountSignal.Connect(KUTL::MakeDelegate(&m_counts, &CountRecorder::Redo));
        m_queue.m_undoCountSignal.Connect(KUTL::MakeDelegate(&m_counts, &CountRecorder::Undo));
    }
    KEDT::IEditorCommand* Push(const std::string& name) {
        return m_queue.Push(new CountingCommand(name, m_log));
    }
    // Empties the log while returning it, so the next expectation sees just the calls made since.
    Log TakeLog() { return std::exchange(m_log, {}); }
    Log TakeCounts() { return std::exchange(m_counts.log, {}); }

    // Members are destroyed in reverse order, so the queue goes first and its commands can still
    // log their deletion here.
    Log m_log;
    CountRecorder m_counts;
    KEDT::CommandQueue m_queue;
};

TEST_F(CommandQueueTest, UndoesNewestFirstRedoesAndAPushDropsTheRedoStack) {
    KEDT::IEditorCommand* a = Push("A");
    Push("B");
    EXPECT_EQ(TakeLog(), (Log{"init A", "init B"}));

    // Undo returns the command it undid: first B, which is not a, and then A.
    EXPECT_NE(m_queue.Undo(), a);
    EXPECT_EQ(m_queue.Undo(), a);
    EXPECT_EQ(TakeLog(), (Log{"undo B", "undo A"}));
    EXPECT_EQ(m_queue.Redo(), a);
    EXPECT_EQ(TakeLog(), (Log{"redo A"}));

    Push("C");
    // The new command is initialised before the redo stack is emptied, so "init C" comes before
    // the deletion of B.
    EXPECT_EQ(TakeLog(), (Log{"init C", "delete B"}));
    EXPECT_EQ(m_queue.GetRedoCount(), 0u);
    EXPECT_EQ(m_queue.Redo(), nullptr);
    EXPECT_EQ(m_queue.GetUndoCount(), 2u);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(CommandQueueTest, SignalsRedoThenUndoCountAndNothingWhenAStackIsEmpty) {
    EXPECT_EQ(m_queue.Undo(), nullptr);
    EXPECT_EQ(m_queue.Redo(), nullptr);
    EXPECT_TRUE(TakeCounts().empty());

    Push("A");
    EXPECT_EQ(TakeCounts(), (Log{"redo count 0", "undo count 1"}));
    m_queue.Undo();
    EXPECT_EQ(TakeCounts(), (Log{"redo count 1", "undo count 0"}));
    m_queue.Redo();
    EXPECT_EQ(TakeCounts(), (Log{"redo count 0", "undo count 1"}));
}

TEST(CommandQueue, KeepsEveryPushAndDeletesRedoThenUndoNewestFirst) {
    // Declared outside the block so that what the queue's destructor logs can be read afterwards.
    Log log;
    {
        KEDT::CommandQueue queue;
        for (int i = 0; i < 500; ++i) queue.Push(new CountingCommand(std::to_string(i), log));
        EXPECT_EQ(queue.GetUndoCount(), 500u);
        queue.Undo();
        queue.Undo();  // redo stack: 499, then 498 (the newest)
        log.clear();
        queue.Push(new CountingCommand("A", log));
        queue.Push(new CountingCommand("B", log));
        queue.Undo();  // redo: B; undo: ..., 497, A
        log.clear();
    }
    // Of the 500 numbered commands, 499 and 498 were deleted when A was pushed, and that part of
    // the log was cleared. The 498 left plus A and B make 500 deletions, with the redo stack going
    // first.
    ASSERT_EQ(log.size(), 500u);
    EXPECT_EQ(log[0], "delete B");
    EXPECT_EQ(log[1], "delete A");
    EXPECT_EQ(log[2], "delete 497");
    EXPECT_EQ(log.back(), "delete 0");
}

// A tool button that keeps its enabled state and every change of it.
struct FakeButton : KEDT::ButtonSwitch {
    void Enable(bool on) override {
        enabled = on;
        changes += on ? '+' : '-';
    }
    bool enabled = false;
    std::string changes;
};

TEST(UndoRedoButtons, FollowTheCountsWhileBound) {
    Log log;
    FakeButton undo;
    FakeButton redo;
    KEDT::UndoRedoButtons buttons(undo, redo);
    KEDT::CommandQueue queue;
    buttons.Bind(queue);

    queue.Push(new CountingCommand("A", log));  // undo 1
    EXPECT_TRUE(undo.enabled);
    EXPECT_FALSE(redo.enabled);
    queue.Push(new CountingCommand("B", log));  // undo 2: unchanged
    queue.Undo();                               // redo 1, undo 1
    EXPECT_TRUE(redo.enabled);
    queue.Undo();  // redo 2, undo 0
    EXPECT_FALSE(undo.enabled);
    EXPECT_TRUE(redo.enabled);
    queue.Redo();  // redo 1, undo 1
    queue.Push(new CountingCommand("C", log));  // redo 0, undo 2
    EXPECT_FALSE(redo.enabled);
    EXPECT_TRUE(undo.enabled);
    // Enable is called when a count arrives as 0 or 1, but not at 2. The undo counts 1, 2, 1, 0,
    // 1, 2 therefore give "++-+", and the redo counts 0, 0, 1, 2, 1, 0 give "--++-".
    EXPECT_EQ(undo.changes, "++-+");
    EXPECT_EQ(redo.changes, "--++-");

    buttons.Unbind(queue);
    // These take the undo count to 1 and then 0, which would add "+-" to the undo button if it
    // were still bound.
    queue.Undo();
    queue.Undo();
    EXPECT_EQ(undo.changes, "++-+");
    EXPECT_EQ(redo.changes, "--++-");
    EXPECT_EQ(queue.m_undoCountSignal.GetSubscriptionCount(), 0u);
}

}  // namespace
