// Loading and saving a level of 1,000 entities (each with a Transform, a Body
// and a Model), beside a bare TinyXML parse of the same file: the ratio shows
// what the loader adds to the parse.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <tinyxml.h>

#include "components/body.h"
#include "components/model.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "enginetest/headlessengine.h"
#include "enginetest/quietstreams.h"

namespace {

// Times three operations on one level file: a bare parse, a load into the engine and a save from
// it. The file comes from a headless engine inside LevelFolder, which Folder() builds on first
// use, ahead of the timed loops. The engines here all start with Options(), which points them at
// the temporary levels folder before the game is set up. This count sizes the level and is also
// what BM_LoadLevel checks against.
constexpr int kEntities = 1000;

using enginetest::QuietStreams;

// A temporary levels folder holding the level "Thousand", written by the
// engine itself; removed at exit.
class LevelFolder {
public:
    LevelFolder() {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and m_root can be
        // taken from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-levels-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_root = pattern;
        std::filesystem::create_directories(m_root / "levels");

        QuietStreams quiet;
        enginetest::HeadlessEngine engine(Options());
        KENG::Game& game = *engine->GetGame();
        game.m_gameModeNames = {"GameMode"};
        game.m_levelData.emplace_back();
        for (int i = 0; i < kEntities; ++i) {
            KUTL::KelvoPointer<KENG::Entity> entity = engine->CreateEntity("Entity" + std::to_string(i));
            entity->AddTag("serialize");
            entity->AddComponent<KENG::Model>()->m_modelName = "Models\\m_crate.kmb";
            entity->AddComponent<KENG::Body>()->m_shapeName = "box";
            // Positions differ per entity: entity 3 stands at (3, 6, 0.5).
            entity->GetTransform()->SetTranslation(KMAT::Vector3(static_cast<float>(i), 2.0f * i, 0.5f));
        }
        // A zero-length frame lets the new entities start before they are saved.
        engine->Update(0.0f);
        if (!game.SaveLevel("Thousand")) std::abort();
    }
    ~LevelFolder() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Needs m_root to be set. The callback runs after this function has returned, so it holds its
    // own copy of the folder string.
    enginetest::HeadlessOptions Options() const {
        enginetest::HeadlessOptions options;
        options.engineSystems = false;
        const std::string folder = (m_root / "levels").string();
        options.beforeGame = [folder](KENG::Engine& engine) { engine.m_launchOptions.levelDirectory = folder; };
        return options;
    }
    std::string File() const { return (m_root / "levels" / "Thousand" / "Thousand.xml").string(); }

private:
    std::filesystem::path m_root;
};

LevelFolder& Folder() {
    static LevelFolder folder;
    return folder;
}

void BM_ParseOnly(benchmark::State& state) {
    const std::string file = Folder().File();
    for (auto _ : state) {
        TiXmlDocument document;
        // Opening and closing are inside the loop, so the figure covers file access, parsing and
        // the destruction of the document.
        std::FILE* handle = std::fopen(file.c_str(), "rb");
        if (!handle || !document.LoadFile(handle)) state.SkipWithError("the level file did not parse");
        if (handle) std::fclose(handle);
        benchmark::DoNotOptimize(document.RootElement());
    }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// Each load also unloads the previous copy (1,000 entities removed).
void BM_LoadLevel(benchmark::State& state) {
    QuietStreams quiet;
    enginetest::HeadlessEngine engine(Folder().Options());
    KENG::Game& game = *engine->GetGame();
    for (auto _ : state) {
        game.m_pendingLevel = "Thousand";
        // Called directly instead of through Update, so that no frame work is counted in the load.
        game.LoadLevel();
        state.PauseTiming();
        // The check must come before the update, while the loaded entities still wait in
        // m_newEntities. Both are kept out of the timing.
        if (engine->m_newEntities.size() != static_cast<size_t>(kEntities)) state.SkipWithError("not loaded");
        engine->Update(0.0f);  // the new entities start
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);

// Saves under another name, so the "Thousand" file that the other benchmarks read stays as built;
// the copy is removed with the folder.
void BM_SaveLevel(benchmark::State& state) {
    QuietStreams quiet;
    enginetest::HeadlessEngine engine(Folder().Options());
    KENG::Game& game = *engine->GetGame();
    game.m_pendingLevel = "Thousand";
    // This frame picks up the pending level, which keeps the load outside the timed loop.
    engine->Update(0.0f);
    for (auto _ : state)
        if (!game.SaveLevel("ThousandCopy")) state.SkipWithError("not saved");
}
BENCHMARK(BM_SaveLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
