// One engine frame (1/60 s) of the race on the race fixture's track with four
// players, each in a quarter of a 1280 x 720 view with its own overlay, beside
// the same frame with one player, in one run. The device renders through the
// recording Direct3D stand-in; the pads come from the test road's script (full
// throttle); the start ride and the countdown are over before timing begins.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "enginetest/headlessengine.h"
#include "racetest/racefixture.h"

#include "controllers/player.h"
#include "engine/game.h"
#include "framework/gamemode.h"
#include "game/grandprix.h"
#include "systems/physics.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Race {
public:
    explicit Race(int players) {
        std::string pattern = (std::filesystem::temp_directory_path() / "split-benchmark-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        m_root = pattern;
        if (!racetest::WriteRaceFixture(m_root.string())) return;
        std::filesystem::current_path(m_root / "Game" / "Bin");
        KENG::Physics::SetWorldOptions(KUTL::Path((m_root / "Resources" / "Shapes").string()), 0);
        enginetest::HeadlessOptions options;
        options.game = "Varnisk";
        options.device = enginetest::Device::Recording;
        options.width = 1280;
        options.height = 720;
        m_engine = std::make_unique<enginetest::HeadlessEngine>(options);
        KENG::Engine& engine = **m_engine;
        KENG::Game& game = *engine.GetGame();
        std::string script;
        for (int number = 0; number < players; ++number) {
            auto player = engine.m_factory.Create("Player").DynamicCast<VRN::Player>();
            player->m_number = number;
            player->Initialize();
            game.m_controllers[number] = player.Convert<KENG::Controller>();
            script += "1 pad " + std::to_string(number) + " connect\n";
            script += "1 pad " + std::to_string(number) + " trigger right 255\n";
        }
        m_engine->LoadScript(script);
        game.m_pendingLevel = racetest::kRaceLevel;
        m_engine->Step(kFrame);
        VRN::GrandPrix* race = game.GetGameMode<VRN::GrandPrix>().Get();
        for (int i = 0; race && race->m_startSequenceRunning && i < 60 * 30; ++i) m_engine->Step(kFrame);
        m_ready = race && !race->m_waitingToStart;
    }
    ~Race() {
        m_engine.reset();
        KENG::Physics::ResetWorldOptions();
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
    }
    bool Ready() const { return m_ready; }
    void Frame() { m_engine->Step(kFrame); }

private:
    std::filesystem::path m_previous = std::filesystem::current_path();
    std::filesystem::path m_root;
    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
    bool m_ready = false;
};

// One race at a time: the engine and the scripted input are process-wide.
// Ended in main, before the program's statics go.
std::unique_ptr<Race> g_race;
int g_players = 0;

Race& RaceOf(int players) {
    if (g_players != players || !g_race) {
        g_race.reset();
        g_race = std::make_unique<Race>(players);
        g_players = players;
    }
    return *g_race;
}

void BM_RaceFrame(benchmark::State& state) {
    Race& race = RaceOf(static_cast<int>(state.range(0)));
    if (!race.Ready()) {
        state.SkipWithError("the race could not be set up and started");
        return;
    }
    for (auto _ : state) race.Frame();
}
BENCHMARK(BM_RaceFrame)->Arg(4)->Arg(1)->ArgName("players")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_race.reset();
    return 0;
}
