#pragma once
// The editor's splash screen: "splash_editor.png" centred on the screen with
// a simple border as its only style (no time-out, so it shows until the main
// frame closes it once the first level has loaded); like every splash screen
// it also closes on a click or a key.

#include <wx/splash.h>

namespace KEDT {

class EditorSplashScreen : public wxSplashScreen {
public:
    explicit EditorSplashScreen(wxWindow* parent);
};

}  // namespace KEDT
