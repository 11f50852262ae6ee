#pragma once
// One recorded change to the level, kept by the command queue: Redo applies
// the state after the change again, Undo restores the state before it. The
// change itself is made by the command's maker; pushing only records it.

#include "engine/referenceobject.h"

namespace KEDT {

class IEditorCommand : public KENG::ReferenceObject {
public:
    // Given the engine's main injector at once, so that the command reaches
    // the engine without being part of a level.
    IEditorCommand();
    IEditorCommand(const IEditorCommand&) = delete;
    IEditorCommand& operator=(const IEditorCommand&) = delete;

    virtual void Redo() = 0;
    virtual void Undo() = 0;
    // Whether undoing or redoing it changes the level (and so marks it
    // dirty); a selection change does not.
    virtual bool ChangesLevel() const { return true; }
};

}  // namespace KEDT
