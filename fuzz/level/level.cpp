// A level loaded by the headless engine, as the game loads one: the engine
// is set up once, each input is written as the level "Fuzz" and loaded
// (replacing the one before), then one frame runs.

#include <cstdint>
#include <string>

#include "enginetest/headlessengine.h"
#include "fuzzinput.h"
#include "systems/editor.h"

namespace {

enginetest::HeadlessEngine& Engine() {
    static enginetest::HeadlessEngine* engine = [] {
        const std::string folder = (fuzzsupport::Folder() / "levels").string();
        fuzzsupport::WriteInput("levels/Fuzz/Fuzz.xml", nullptr, 0);
        enginetest::HeadlessOptions options;
        options.beforeGame = [folder](KENG::Engine& e) { e.m_launchOptions.levelDirectory = folder; };
        return new enginetest::HeadlessEngine(options);
    }();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enginetest::HeadlessEngine& engine = Engine();
    fuzzsupport::WriteInput("levels/Fuzz/Fuzz.xml", data, size);
    KENG::Game* game = engine->GetGame().Get();
    if (!game) return 0;
    game->m_pendingLevel = "Fuzz";
    engine->Update(1.0f / 60.0f);
    engine->Update(1.0f / 60.0f);
    if (KENG::Editor* editor = engine->GetSystem<KENG::Editor>().Get()) editor->TakePopups();
    return 0;
}
