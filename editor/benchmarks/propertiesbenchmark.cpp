// The inspector's per-tick refresh of an entity of about 300 rows beside one
// engine frame of the same level, in one run, with their ratio printed at
// the end. Run under an X server:
//   xvfb-run -a editor_properties_benchmark [level]      (default "Valhalla")

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

#include <wx/propgrid/manager.h>

#include "editorrun.h"
#include "enginetest/quietstreams.h"
#include "gamemainframe.h"
#include "propertypage.h"

#include "engine/engine.h"
#include "engine/entity.h"

namespace {

std::string g_level = "Valhalla";
constexpr int kTags = 288;

// The editor on the level inspecting an entity of the level given enough
// tags for about 300 rows.
struct InspectorRun {
    InspectorRun() : editor(g_level) {
        entity = (*editor.engine)->CreateEntity("Inspected");
        for (int i = 0; i < kTags; ++i) entity->AddTag("tag" + std::to_string(i));
        editor.Tick();
        editor.frame->InspectEntity(entity);
        wxPropertyGridPage* page = editor.frame->GetInspectorPage();
        for (auto it = page->GetIterator(wxPG_ITERATE_DEFAULT); !it.AtEnd(); ++it) ++rows;
    }
    editorbench::EditorRun editor;
    KUTL::KelvoPointer<KENG::Entity> entity;
    int rows = 0;
};

void EngineFrame(benchmark::State& state) {
    enginetest::QuietStreams quiet;
    InspectorRun run;
    for (auto _ : state) run.editor.engine->Step(editorbench::EditorRun::kStep);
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
        run.editor.frame->RefreshInspector();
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
    if (!editorbench::StartToolkit(argc, argv, "editor_properties_benchmark", &g_level)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.times["EngineFrame"];
    const double refresh = reporter.times["RefreshInspector"];
    if (frame > 0.0 && refresh > 0.0)
        std::printf("RefreshInspector %.1f us, engine frame %.1f us: the refresh costs %.3f of a frame\n", refresh,
                    frame, refresh / frame);
    editorbench::StopToolkit();
    return 0;
}
