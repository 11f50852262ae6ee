#pragma once
// Sets an engine up without a window, in the order of the program's start-up:
// engine and process-wide pointer, main injector shared by the Factory and the
// RuntimeObjectSystem, the registered constructors, the systems, the game
// (created by type name and initialized), then Start(0) on every system in
// creation order and on the game. Deleting it shuts the engine down.

#include <cstdio>
#include <functional>
#include <string>

#include "engine/engine.h"

namespace enginetest {

struct HeadlessOptions {
    // The game's type name.
    std::string game = "Game";
    // Create the five engine systems; otherwise makeSystems creates its own.
    bool engineSystems = true;
    std::function<void(KENG::Engine&)> makeSystems;
    // Runs before the game is created (launch options and the like).
    std::function<void(KENG::Engine&)> beforeGame;
    // The first pending level ("Intro" on the game road, "Empty" in the
    // editor); empty leaves none.
    std::string firstLevel;
};

class HeadlessEngine {
public:
    explicit HeadlessEngine(const HeadlessOptions& options = HeadlessOptions()) {
        m_engine = new KENG::Engine();
        KENG::g_engine = m_engine;
        KENG::Engine& engine = *m_engine;
        KUTL::KelvoPointer<KENG::EngineInjector> injector(
            new KENG::EngineInjector(KUTL::KelvoPointer<KENG::Game>(), KUTL::KelvoPointer<KENG::Engine>(m_engine, false)));
        engine.m_mainInjector = injector;
        engine.m_factory.m_injector = injector;
        engine.m_runtimeObjectSystem.m_injector = injector;

        std::printf("Initializing engine constructors...");
        const int64_t start = KENG::CurrentTicks();
        engine.m_runtimeObjectSystem.Initialize();
        std::printf("Done! %f seconds\n", KENG::SecondsSince(start));

        if (options.engineSystems) engine.SetupSystems();
        if (options.makeSystems) options.makeSystems(engine);
        if (options.beforeGame) options.beforeGame(engine);

        engine.m_game = engine.m_factory.Create(options.game).DynamicCast<KENG::Game>();
        injector->m_game = engine.m_game;
        if (KENG::Game* game = engine.m_game.Get()) game->Initialize();
        for (const KUTL::KelvoPointer<KENG::System>& system : engine.m_systemList)
            if (KENG::System* s = system.Get()) s->Start(0.0f);
        if (KENG::Game* game = engine.m_game.Get()) {
            game->Start(0.0f);
            game->m_pendingLevel = options.firstLevel;
        }
    }
    ~HeadlessEngine() { Shutdown(); }
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    // Deletes the engine (its shutdown sequence) and clears the pointer.
    void Shutdown() {
        delete m_engine;
        m_engine = nullptr;
        KENG::g_engine = nullptr;
    }

    KENG::Engine& operator*() const { return *m_engine; }
    KENG::Engine* operator->() const { return m_engine; }
    KENG::Engine* Get() const { return m_engine; }

private:
    KENG::Engine* m_engine = nullptr;
};

}  // namespace enginetest
