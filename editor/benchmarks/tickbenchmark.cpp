// The cost of one editor tick (the main frame's update, the engine's frame
// and the frame's post-update) on a level, beside the engine's frame alone in
// the same run, rendered into the viewport canvas. Run under an X server:
//   xvfb-run -a editor_tick_benchmark [level]      (default "Valhalla")

#include <benchmark/benchmark.h>

#include <string>

#include "editorrun.h"
#include "enginetest/quietstreams.h"

namespace {

std::string g_level = "Valhalla";

void EngineFrame(benchmark::State& state) {
    enginetest::QuietStreams quiet;
    editorbench::EditorRun run(g_level);
    for (auto _ : state) run.engine->Step(editorbench::EditorRun::kStep);
}
BENCHMARK(EngineFrame)->Unit(benchmark::kMillisecond);

void EditorTick(benchmark::State& state) {
    enginetest::QuietStreams quiet;
    editorbench::EditorRun run(g_level);
    for (auto _ : state) run.Tick();
}
BENCHMARK(EditorTick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!editorbench::StartToolkit(argc, argv, "editor_tick_benchmark", &g_level)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    editorbench::StopToolkit();
    return 0;
}
