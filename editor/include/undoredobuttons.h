#pragma once
// The undo and redo buttons follow the command queue's stack counts: a
// button is enabled when its count becomes 1 and disabled when it becomes 0;
// other counts leave it as it is.

#include "kelvopointer.h"

namespace KEDT {

class CommandQueue;

class ButtonSwitch {
public:
    virtual ~ButtonSwitch() = default;
    virtual void Enable(bool enabled) = 0;
};

// The rule for one button and one new count.
void FollowCount(ButtonSwitch& button, unsigned count);

class UndoRedoButtons {
public:
    UndoRedoButtons(ButtonSwitch& undo, ButtonSwitch& redo);
    UndoRedoButtons(const UndoRedoButtons&) = delete;
    UndoRedoButtons& operator=(const UndoRedoButtons&) = delete;

    // Subscribes to the queue's two count signals (priority 0, not one-shot).
    void Bind(CommandQueue& queue);
    void Unbind(CommandQueue& queue);

    void OnRedoCountChanged(unsigned count) { FollowCount(m_redo, count); }
    void OnUndoCountChanged(unsigned count) { FollowCount(m_undo, count); }

private:
    ButtonSwitch& m_undo;
    ButtonSwitch& m_redo;
    // Non-owning; one block, so the subscriptions can be removed again.
    KUTL::KelvoPointer<UndoRedoButtons> m_subscriber;
};

}  // namespace KEDT
