/*
 * Starts the wx toolkit and ties an editor frame to a headless engine so that benchmarks can
 * advance both by hand. StartToolkit must succeed before an EditorRun is built, and the run must
 * be destroyed before StopToolkit, because its constructor and destructor use wxTheApp.
 */
#include "editorrun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "gamemainframe.h"

namespace editorbench {

EditorRun::EditorRun(const std::string& level) {
    frame = KEDT::GameMainFrame::Instance();
    frame->Initialize();
    enginetest::HeadlessOptions options;
    options.firstLevel = level;
    options.device = enginetest::Device::Real;
    // The engine needs this handle when it is built, so the frame is initialised first.
    options.window = frame->GetViewportHandle();
    engine = std::make_unique<enginetest::HeadlessEngine>(options);
    frame->BindToEngine();
    frame->GetTicker().SetRunning(false);
    frame->Show();
    for (int i = 0; i < 10; ++i) {
        wxTheApp->Yield(true);
        Tick();
    }
}

EditorRun::~EditorRun() {
    frame->Destroy();
    // wx defers deleting a destroyed top-level window until idle time; forcing that here deletes
    // the frame while the engine still exists.
    wxTheApp->ProcessIdle();
    engine.reset();
}

void EditorRun::Tick() {
    frame->Update(kStep);
    engine->Step(kStep);
    frame->PostUpdate(kStep);
}

bool StartToolkit(int argc, char** argv, const char* program, std::string* level) {
    if (argc > 1) *level = argv[1];
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    wxApp::SetInstance(new wxApp());
    int toolkitArgc = 1;  // the level is ours, not the toolkit's
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "%s: the toolkit did not start (no X server?)\n", program);
        return false;
    }
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxICOHandler);
    std::filesystem::current_path(KELVO_GAME_BIN);
    std::printf("Level: %s\n", level->c_str());
    return true;
}

void StopToolkit() {
    benchmark::Shutdown();
    wxTheApp->OnExit();
    // This deletes the application object, so OnExit has to run before it.
    wxEntryCleanup();
}

}  // namespace editorbench
