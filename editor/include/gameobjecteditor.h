#pragma once
// The archetype dialog: a child dialog of the main frame and an engine
// object, on the layout of GameObjectEditorBase; not shown until asked.

#include "gameobjecteditorbase.h"

#include "engine/referenceobject.h"

namespace KEDT {

class GameObjectEditor : public GameObjectEditorBase, public KENG::ReferenceObject {
public:
    // "Archetype Editor", 700 x 600, with the launcher's icon.
    explicit GameObjectEditor(wxWindow* parent);
};

}  // namespace KEDT
