/*
 * Starts and stops the toolkit around the whole test run, pumps its events on request, and gives a
 * test a temporary working folder. Setup must succeed before windows are made, whereas pumping
 * does nothing without an application object.
 */
#include "editortest/wxenvironment.h"

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

namespace editortest {

namespace {

// Reports the assert as a test failure and returns, so the test carries on.
void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    std::fprintf(stderr, "wx assert %s:%d in %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(function.utf8_str()), static_cast<const char*>(condition.utf8_str()),
                 static_cast<const char*>(message.utf8_str()));
    ADD_FAILURE() << "wx assert: " << condition.utf8_str() << " " << message.utf8_str() << " at " << file.utf8_str()
                  << ":" << line;
}

}  // namespace

void WxEnvironment::SetUp() {
    // Set before the toolkit starts, because GTK chooses its backend during initialisation.
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    wxSetAssertHandler(&FailOnAssert);
    static char name[] = "editortest";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp());
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "the toolkit did not start (no X server?)";
    ASSERT_TRUE(wxTheApp->CallOnInit());
    // The call returns the previous log target, which the caller must delete.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxICOHandler);
}

void WxEnvironment::TearDown() {
    // The application object can be missing when startup failed.
    if (wxTheApp) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
}

void Yield(int rounds) {
    for (int i = 0; i < rounds && wxTheApp; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

GameFolder::GameFolder() : m_previous(std::filesystem::current_path()) {
    // mkdtemp replaces the X characters in this buffer with the name it created.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-editor-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    std::filesystem::create_directories(m_root / "Game" / "Bin");
    std::filesystem::create_directory_symlink(KELVO_SOURCE_RESOURCES, m_root / "Resources");
    std::filesystem::current_path(m_root / "Game" / "Bin");
}

GameFolder::~GameFolder() {
    std::error_code ec;
    // Leaves the folder before deleting it. Errors go into ec so the destructor does not throw,
    // and remove_all deletes the link to the resources without following it.
    std::filesystem::current_path(m_previous, ec);
    std::filesystem::remove_all(m_root, ec);
}

}  // namespace editortest
