/*
 * Starts the editor application. It first sets up the toolkit's diagnostics and image formats,
 * then creates and initializes the main frame, connects the game hooks, sets up the engine and
 * binds the frame to it.
 */
#include "kelvoeditor.h"

#include <cstdio>

#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>

#include "game/startup.h"
#include "gamehooks.h"
#include "gamemainframe.h"
#include "win32/nativepath.h"

namespace {

// A failed toolkit check is reported, never shown as a modal dialog.
void AssertToStandardError(const wxString& file, int line, const wxString& function, const wxString& condition,
                           const wxString& message) {
    std::fprintf(stderr, "wx assert %s:%d in %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(function.utf8_str()), static_cast<const char*>(condition.utf8_str()),
                 static_cast<const char*>(message.utf8_str()));
}

}  // namespace

bool KelvoEditor::OnInit() {
    wxSetAssertHandler(&AssertToStandardError);
    // SetActiveTarget hands back the previous log target, which the caller then owns and has to
    // delete.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    // Registered before the frame is built, because its toolbar loads PNG pictures.
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxICOHandler);
    {
        // Toolkit log messages are muted until the end of this block, while the frame is created.
        wxLogNull quiet;
        m_mainFrame = KEDT::GameMainFrame::Instance();
    }
    m_mainFrame->Initialize();
    KEDT::ConnectGameHooks();
    VRN::SetUpEngineForEditor();
    m_mainFrame->BindToEngine();
    m_mainFrame->SetIcon(wxIcon(win32::ToNativePath("..\\..\\Resources\\Icons\\racing_game.ico"), wxBITMAP_TYPE_ICO));
    SetTopWindow(m_mainFrame);
    return true;
}
