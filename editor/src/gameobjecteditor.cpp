#include "gameobjecteditor.h"

#include <wx/icon.h>

#include "win32/nativepath.h"

namespace KEDT {

GameObjectEditor::GameObjectEditor(wxWindow* parent)
    : GameObjectEditorBase(parent, "Archetype Editor", wxSize(700, 600)) {
    SetIcon(wxIcon(win32::ToNativePath("..\\..\\Resources\\Launcher\\game_icon.ico"), wxBITMAP_TYPE_ICO));
}

}  // namespace KEDT
