#pragma once
// The editor's splash screen, shown centred until the first level has
// loaded; like every splash screen it closes itself on a click or a key.

#include <wx/splash.h>

namespace KEDT {

class EditorSplashScreen : public wxSplashScreen {
public:
    explicit EditorSplashScreen(wxWindow* parent);
};

}  // namespace KEDT
