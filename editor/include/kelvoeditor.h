#pragma once
// The level editor's application: the game program started with "-e" runs
// it inside wxWidgets' main loop (varnisk/app/main.cpp creates it).

#include <wx/app.h>

namespace KEDT {
class GameMainFrame;
}

class KelvoEditor : public wxApp {
public:
    // Sets the editor up; false ends the application at once.
    bool OnInit() override;

    KEDT::GameMainFrame* m_mainFrame = nullptr;
};

wxDECLARE_APP(KelvoEditor);
