/*
 * Builds the engine's object graph in a fixed order, names the first level, and tears everything
 * down at exit. The injector comes first because the factory and the runtime object system receive
 * it before they are used, and the game is then created through that factory. Start calls follow
 * once the systems and the game are set up.
 */
#include <cstdio>

#include "debugconsole.h"

#include "engine/engineinjector.h"
#include "game/startup.h"

namespace VRN {

KUTL::Performance::ProfilingManager* g_profilingManager = nullptr;

void SetUpEngine(KENG::Engine& engine) {
    std::printf("Creating main engine injector...");
    int64_t start = KENG::CurrentTicks();
    // The game does not come from the factory until later, so the injector's m_game is assigned
    // again after Create.
    KUTL::KelvoPointer<KENG::EngineInjector> injector(
        new KENG::EngineInjector(engine.m_game, KUTL::KelvoPointer<KENG::Engine>(&engine, false)));
    engine.m_mainInjector = injector;
    std::printf("Done! %f seconds\n", KENG::SecondsSince(start));

    engine.m_factory.m_injector = injector;
    engine.m_runtimeObjectSystem.m_injector = injector;

    std::printf("Initializing engine constructors...");
    start = KENG::CurrentTicks();
    engine.m_runtimeObjectSystem.Initialize();
    std::printf("Done! %f seconds\n", KENG::SecondsSince(start));

    // Timing starts here, so the seconds printed for the game include SetupSystems.
    start = KENG::CurrentTicks();
    engine.SetupSystems();
    std::printf("Setting up the game...");
    engine.m_game = engine.m_factory.Create("Varnisk").DynamicCast<KENG::Game>();
    injector->m_game = engine.m_game;
    if (KENG::Game* game = engine.m_game.Get()) game->Initialize();
    std::printf("Done! %f seconds\n", KENG::SecondsSince(start));

    // Systems start before the game, so the game's Start finds them already started.
    for (const KUTL::KelvoPointer<KENG::System>& system : engine.m_systemList)
        if (KENG::System* s = system.Get()) s->Start(0.0f);
    if (KENG::Game* game = engine.m_game.Get()) game->Start(0.0f);
}

void NameFirstLevel(KENG::Engine& engine, const std::string& fallback) {
    KENG::Game* game = engine.m_game.Get();
    if (!game) return;
    const std::string& level = engine.m_launchOptions.loadLevel;
    // A level from the launch options wins over the fallback.
    game->m_pendingLevel = level.empty() ? fallback : level;
}

int SetUpEngineForEditor() {
    if (!KENG::g_engine) return 0;
    SetUpEngine(*KENG::g_engine);
    NameFirstLevel(*KENG::g_engine, "Empty");
    return 0;
}

void ShutDownProgram() {
    KENG::LaunchOptions options;
    // Copied out first, because the console is closed only after the engine that holds these
    // options is deleted.
    if (KENG::g_engine) options = KENG::g_engine->m_launchOptions;
    delete KENG::g_engine;
    KENG::g_engine = nullptr;
    delete g_profilingManager;
    g_profilingManager = nullptr;
    StartupConsole& console = Console();
    if (options.openConsole && console.isOpen()) console.close();
}

}  // namespace VRN
