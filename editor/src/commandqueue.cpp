/*
 * Owns the editor's commands on an undo and a redo stack, newest at the back. Undo and Redo move
 * one command across, and Push adds one and empties the redo stack. Each of the three ends by
 * signalling both counts, redo first.
 */
#include "commandqueue.h"

#include "ieditorcommand.h"

#include "engine/engine.h"

namespace KEDT {

CommandQueue::~CommandQueue() {
    DeleteNewestFirst(m_redoStack);
    DeleteNewestFirst(m_undoStack);
}

void CommandQueue::Initialize() {
    if (KENG::Engine* engine = KENG::g_engine) engine->Inject(m_self);
}

IEditorCommand* CommandQueue::Push(IEditorCommand* command) {
    if (!command) return nullptr;
    command->Initialize();
    m_undoStack.push_back(command);
    // The undone commands belong to a history this push replaces, so they are deleted.
    DeleteNewestFirst(m_redoStack);
    RaiseCounts();
    return command;
}

IEditorCommand* CommandQueue::Undo() {
    if (m_undoStack.empty()) return nullptr;
    IEditorCommand* command = m_undoStack.back();
    // The command runs while still on its stack and moves once it has returned.
    command->Undo();
    m_undoStack.pop_back();
    m_redoStack.push_back(command);
    RaiseCounts();
    return command;
}

IEditorCommand* CommandQueue::Redo() {
    if (m_redoStack.empty()) return nullptr;
    IEditorCommand* command = m_redoStack.back();
    command->Redo();
    m_redoStack.pop_back();
    m_undoStack.push_back(command);
    RaiseCounts();
    return command;
}

void CommandQueue::RaiseCounts() {
    m_redoCountSignal.Invoke(static_cast<unsigned>(m_redoStack.size()));
    m_undoCountSignal.Invoke(static_cast<unsigned>(m_undoStack.size()));
}

void CommandQueue::DeleteNewestFirst(std::deque<IEditorCommand*>& stack) {
    while (!stack.empty()) {
        IEditorCommand* command = stack.back();
        // Popped before the delete, so the stack holds no dangling pointer.
        stack.pop_back();
        delete command;
    }
}

}  // namespace KEDT
