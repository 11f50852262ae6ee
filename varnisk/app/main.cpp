// Varnisk: the game, and with "-e" the level editor. Started from a folder
// two levels below the resources ("..\..\Resources\"). Without a window
// system it runs on the test road's variables (platform/testroad).

#include <cstdio>

#include <wx/app.h>

#include "profilingmanager.h"
#include "testroad/testroad.h"
#include "win32/keyboard.h"
#include "win32/module.h"
#include "window/kelvowindow.h"

#include "debugconsole.h"
#include "engine/engine.h"
#include "game/startup.h"
#include "kelvoeditor.h"

wxIMPLEMENT_APP_NO_MAIN(KelvoEditor);

int main(int argc, char** argv) {
    VRN::SetProcessArguments(argc, argv);
    if (!KUTL::Performance::ProfilingManager::GetInstance())
        VRN::g_profilingManager = new KUTL::Performance::ProfilingManager(__PRETTY_FUNCTION__);
    KENG::g_engine = new KENG::Engine();
    KENG::Engine& engine = *KENG::g_engine;
    KENG::LaunchOptions& options = engine.m_launchOptions;

    // A refused command line leaves the engine and the profiler to the
    // process's end.
    if (!VRN::ParseLaunchOptions(options)) {
        std::printf("Press any key to exit...");
        VRN::Console().waitForKey();
        return -1;
    }
    if (options.openConsole) VRN::Console().open();

    if (options.openEditor) {
        VRN::IgnoreEditorConflicts(options);
        const int result = wxEntry(argc, argv);
        VRN::ShutDownProgram();
        return result;
    }

    KelvoGFX::KelvoWindow::SetApplicationInstance(GetModuleHandleA(nullptr));
    VRN::ChooseDisplayMode(options);
    KelvoGFX::KelvoWindow::Create(options.fullscreen, static_cast<int>(options.width),
                                  static_cast<int>(options.height));
    KelvoGFX::KelvoWindow* window = KelvoGFX::KelvoWindow::Get();
    engine.m_windowHandle = window ? window->GetHandle() : nullptr;

    Platform::TestRoad road;
    std::string error;
    if (!road.Start(static_cast<HWND>(engine.m_windowHandle), &error)) {
        std::fprintf(stderr, "Error: %s.\n", error.c_str());
        delete window;
        VRN::ShutDownProgram();
        return 2;
    }

    VRN::SetUpEngine(engine);
    VRN::NameFirstLevel(engine, "Intro");
    VRN::RunMessageLoop([&engine](float dt) { engine.Update(dt); }, VRN::MessagePump::System(), &road);
    VRN::ShutDownProgram();  // the Graphics system deletes the game window
    road.Stop();
    return 0;
}
