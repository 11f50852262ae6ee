/*
 * Loads an editor icon, by a path relative to the working folder.
 */
#include "editoricons.h"

namespace KEDT {

wxBitmap EditorIcon(const char* file) {
    return wxBitmap(wxString("../../Resources/Editor/Icons/") + file, wxBITMAP_TYPE_ANY);
}

}  // namespace KEDT
