// The inspector's per-tick refresh of an entity of about 300 rows beside one
// engine frame of the same level, in one run, with their ratio printed at
// the end. Run under an X server:
//   xvfb-run -a editor_properties_benchmark [level]      (default "Valhalla")

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/propgrid/manager.h>

#include "enginetest/headlessengine.h"
#include "enginetest/quietstreams.h"
#include "gamemainframe.h"
#include "propertypage.h"

#include "engine/engine.h"
#include "engine/entity.h"

namespace {

std::string g_level = "Valhalla";
constexpr int kTags = 288;

// The editor's frame on the engine with the level loaded, ticked by hand,
// inspecting an entity of the level given enough tags for about 300 rows.
struct InspectorRun {
    InspectorRun() {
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
        entity = (*engine)->CreateEntity("Inspected");
        for (int i = 0; i < kTags; ++i) entity->AddTag("tag" + std::to_string(i));
        Tick();
        frame->InspectEntity(entity);
        rows = 0;
        wxPropertyGridPage* page = frame->GetInspectorPage();
        for (auto it = page->GetIterator(wxPG_ITERATE_DEFAULT); !it.AtEnd(); ++it) ++rows;
    }
    ~InspectorRun() {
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
    KUTL::KelvoPointer<KENG::Entity> entity;
    int rows = 0;
};

void EngineFrame(benchmark::State& state) {
    enginetest::QuietStreams quiet;
    InspectorRun run;
    for (auto _ : state) run.engine->Step(InspectorRun::kStep);
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMicrosecond);

void RefreshInspector(benchmark::State& state) {
    enginetest::QuietStreams quiet;
    InspectorRun run;
    int tick = 0;
    for (auto _ : state) {
        // One row's member changes each time, as a game's update would.
        ++tick;
        run.entity->m_tagList[static_cast<std::size_t>(tick % kTags)] = "changed" + std::to_string(tick);
        run.frame->RefreshInspector();
    }
    state.counters["rows"] = run.rows;
}
BENCHMARK(RefreshInspector)->Unit(benchmark::kMicrosecond);

// The console's report, keeping each benchmark's time for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) g_level = argv[1];
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    wxApp::SetInstance(new wxApp());
    int toolkitArgc = 1;  // the level is ours, not the toolkit's
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "editor_properties_benchmark: the toolkit did not start (no X server?)\n");
        return 1;
    }
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxICOHandler);
    std::filesystem::current_path(KELVO_GAME_BIN);
    std::printf("Level: %s\n", g_level.c_str());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.times["EngineFrame"];
    const double refresh = reporter.times["RefreshInspector"];
    if (frame > 0.0 && refresh > 0.0)
        std::printf("RefreshInspector %.1f us, engine frame %.1f us: the refresh costs %.3f of a frame\n", refresh,
                    frame, refresh / frame);
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
