// The cost of one editor tick (the main frame's update, the engine's frame
// and the frame's post-update) on a level, beside the engine's frame alone in
// the same run, rendered into the viewport canvas. Run under an X server:
//   xvfb-run -a editor_tick_benchmark [level]      (default "Valhalla")
// from the build folder's editor directory, whose "../../Resources" is the
// source tree's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "enginetest/headlessengine.h"
#include "enginetest/quietstreams.h"
#include "gamemainframe.h"

namespace {

std::string g_level = "Valhalla";

// The editor's frame on the engine with the level loaded, its ticker
// stopped so the benchmark ticks by hand.
struct EditorRun {
    EditorRun() {
        frame = KEDT::GameMainFrame::Instance();
        frame->Initialize();
        enginetest::HeadlessOptions options;
        options.firstLevel = g_level;
        options.device = enginetest::Device::Real;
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
    ~EditorRun() {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        engine.reset();
    }
    void Tick() {
        frame->Update(kStep);
        engine->Step(kStep);
        frame->PostUpdate(kStep);
    }
    static constexpr float kStep = 1.0f / 60.0f;
    KEDT::GameMainFrame* frame = nullptr;
    std::unique_ptr<enginetest::HeadlessEngine> engine;
};

void EngineFrame(benchmark::State& state) {
    enginetest::QuietStreams quiet;
    EditorRun run;
    for (auto _ : state) run.engine->Step(EditorRun::kStep);
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond);

void EditorTick(benchmark::State& state) {
    enginetest::QuietStreams quiet;
    EditorRun run;
    for (auto _ : state) run.Tick();
}
BENCHMARK(EditorTick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) g_level = argv[1];
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    wxApp::SetInstance(new wxApp());
    int toolkitArgc = 1;  // the level is ours, not the toolkit's
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "editor_tick_benchmark: the toolkit did not start (no X server?)\n");
        return 1;
    }
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxICOHandler);
    // "..\..\Resources\" from two levels below the source tree.
    std::filesystem::current_path(KELVO_GAME_BIN);
    std::printf("Level: %s\n", g_level.c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
