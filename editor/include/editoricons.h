#pragma once
// The editor's icons, read from "../../Resources/Editor/Icons/" by the
// working folder (any image type); a missing file gives an invalid bitmap.

#include <wx/bitmap.h>

namespace KEDT {

wxBitmap EditorIcon(const char* file);

}  // namespace KEDT
