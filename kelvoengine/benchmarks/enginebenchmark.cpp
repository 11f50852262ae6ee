// The cost of one engine frame over 1,000 entities with three components each
// (a Transform, a Body and a Model), headless.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "components/body.h"
#include "components/model.h"
#include "engine/engine.h"
#include "enginetest/headlessengine.h"

namespace {

// Keeps the engine's progress lines out of the benchmark's report.
class QuietStreams {
public:
    QuietStreams() {
        std::fflush(stdout);
        std::fflush(stderr);
        m_out = dup(STDOUT_FILENO);
        m_err = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStreams() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(m_out, STDOUT_FILENO);
        dup2(m_err, STDERR_FILENO);
        close(m_out);
        close(m_err);
    }

private:
    int m_out;
    int m_err;
};

}  // namespace

static void EngineFrame(benchmark::State& state) {
    QuietStreams quiet;
    enginetest::HeadlessEngine engine;
    const int entities = static_cast<int>(state.range(0));
    for (int i = 0; i < entities; ++i) {
        auto entity = engine->CreateEntity("Entity" + std::to_string(i));
        entity->AddComponent<KENG::Body>();
        entity->AddComponent<KENG::Model>();
    }
    engine->Update(0.0f);  // start them
    for (auto _ : state) engine->Update(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * entities);
}
BENCHMARK(EngineFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
