/*
 * Shows the editor's splash image centred on the screen; no timer closes it, so its owner has to
 * end it.
 */
#include "editorsplashscreen.h"

#include "win32/nativepath.h"

namespace KEDT {

EditorSplashScreen::EditorSplashScreen(wxWindow* parent)
    : wxSplashScreen(wxBitmap(win32::ToNativePath("..\\..\\Resources\\Editor\\splash_editor.png"), wxBITMAP_TYPE_ANY),
                     wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_NO_TIMEOUT, 0, parent, wxID_ANY, wxDefaultPosition,
                     wxDefaultSize, wxSIMPLE_BORDER) {}

}  // namespace KEDT
