// The cost of one engine frame over 1,000 entities with three components each
// (a Transform, a Body and a Model), headless.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "components/body.h"
#include "components/model.h"
#include "engine/engine.h"
#include "enginetest/headlessengine.h"
#include "enginetest/quietstreams.h"

using enginetest::QuietStreams;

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
