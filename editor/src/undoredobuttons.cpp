/*
 * Ties an undo and a redo button to the count signals of a command queue. Bind connects the
 * handlers, and Unbind disconnects them with delegates built from the same subscriber and methods.
 */
#include "undoredobuttons.h"

#include "delegate.h"

#include "commandqueue.h"

namespace KEDT {

// Acts on 0 and 1; a count of 2 or more leaves the button as it was.
void FollowCount(ButtonSwitch& button, unsigned count) {
    if (count == 0)
        button.Enable(false);
    else if (count == 1)
        button.Enable(true);
}

UndoRedoButtons::UndoRedoButtons(ButtonSwitch& undo, ButtonSwitch& redo)
    : m_undo(undo), m_redo(redo), m_subscriber(this, false) {}

void UndoRedoButtons::Bind(CommandQueue& queue) {
    queue.m_redoCountSignal.Connect(KUTL::MakeDelegate(m_subscriber, &UndoRedoButtons::OnRedoCountChanged), 0, false);
    queue.m_undoCountSignal.Connect(KUTL::MakeDelegate(m_subscriber, &UndoRedoButtons::OnUndoCountChanged), 0, false);
}

void UndoRedoButtons::Unbind(CommandQueue& queue) {
    queue.m_redoCountSignal.Disconnect(KUTL::MakeDelegate(m_subscriber, &UndoRedoButtons::OnRedoCountChanged));
    queue.m_undoCountSignal.Disconnect(KUTL::MakeDelegate(m_subscriber, &UndoRedoButtons::OnUndoCountChanged));
}

}  // namespace KEDT
