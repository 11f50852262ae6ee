#pragma once
// The undo and redo stacks of the editor's commands, most recent at the back,
// without a size limit. The queue owns every command pushed onto it and
// deletes each one it drops. After every change of the stacks it raises the
// redo-count and then the undo-count signal with the stacks' new sizes.

#include <deque>

#include "kelvosignal.h"

#include "engine/referenceobject.h"

namespace KEDT {

class IEditorCommand;

class CommandQueue : public KENG::ReferenceObject {
public:
    CommandQueue() = default;
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;
    // Deletes the redo commands, then the undo commands, each newest first.
    ~CommandQueue() override;

    // Gives the queue the engine's main injector.
    void Initialize() override;

    // Takes the command over: its Initialize, onto the undo stack, every redo
    // command deleted (newest first); returns it.
    IEditorCommand* Push(IEditorCommand* command);
    // The newest undo command undone and moved onto the redo stack; returns
    // it, or null (and raises nothing) when there is none.
    IEditorCommand* Undo();
    // The newest redo command redone and moved back onto the undo stack;
    // returns it, or null (and raises nothing) when there is none.
    IEditorCommand* Redo();

    std::size_t GetUndoCount() const { return m_undoStack.size(); }
    std::size_t GetRedoCount() const { return m_redoStack.size(); }

    KUTL::Signal<unsigned> m_redoCountSignal;
    KUTL::Signal<unsigned> m_undoCountSignal;

private:
    void RaiseCounts();
    static void DeleteNewestFirst(std::deque<IEditorCommand*>& stack);

    std::deque<IEditorCommand*> m_redoStack;
    std::deque<IEditorCommand*> m_undoStack;
};

}  // namespace KEDT
