#pragma once
// The archetype dialog: a child dialog of the main frame and an engine
// object, hidden; it has no pages yet.

#include <wx/dialog.h>

#include "engine/referenceobject.h"

namespace KEDT {

class GameObjectEditor : public wxDialog, public KENG::ReferenceObject {
public:
    // Hidden, with the launcher's icon.
    explicit GameObjectEditor(wxWindow* parent);
};

}  // namespace KEDT
