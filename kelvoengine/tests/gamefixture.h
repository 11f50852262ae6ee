/*
 * Data takes two roads through these helpers. Level text is put together by the string builders,
 * stored by LevelTree and found by the game through the folder that Options places in the launch
 * options. Behaviour comes back through Calls, a single program-wide list to which the logging
 * types append "who.what" entries. The metadata and registrations at the end let the Factory
 * create those types by name, so a test can ask for "MainMenu" or "LoggingController" as it would
 * for an engine type.
 */
#pragma once
// Helpers for the game, game-mode, controller and level tests: a temporary
// levels tree, a headless engine whose game watches it, level documents built
// from short texts, and game modes and controllers that log their calls. The
// header registers types: include it in one source file of a test program.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "components/agent.h"
#include "components/destructible.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "enginetest/headlessengine.h"
#include "framework/controller.h"
#include "framework/gamemode.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace gametest {

using Strings = std::vector<std::string>;

// One list for modes and controllers alike, so their entries show the order between them. It lasts
// for the whole run and has to be cleared by the test.
inline Strings& Calls() {
    static Strings calls;
    return calls;
}

inline void Call(const std::string& who, const std::string& what) { Calls().push_back(who + "." + what); }

// Game modes that log Initialize, Update, PostUpdate, Shutdown, EndGame and
// the spawn questions under their type name.
class LoggingMode : public KENG::GameMode {
public:
    // GetMeta is virtual, so a derived mode logs under its own registered name without overriding
    // anything else.
    std::string Who() const { return GetMeta()->GetName(); }
    void Initialize() override {
        // The base runs first, so entries logged during its work come before this one.
        KENG::GameMode::Initialize();
        Call(Who(), "Initialize");
    }
    void Update(float dt) override {
        KENG::GameMode::Update(dt);
        Call(Who(), "Update");
    }
    // These three log without calling the base, unlike Initialize and Update.
    void PostUpdate(float) override { Call(Who(), "PostUpdate"); }
    void Shutdown() override { Call(Who(), "Shutdown"); }
    void EndGame() override { Call(Who(), "EndGame"); }
    bool ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) override {
        // With a controller and the reason "time", MainMenu logs
        // "MainMenu.ShouldEndGame(controller,time)"; an empty pointer gives "none". The answer
        // still comes from the base.
        Call(Who(), std::string("ShouldEndGame(") + (controller.Get() ? "controller" : "none") + "," + reason + ")");
        return KENG::GameMode::ShouldEndGame(controller, reason);
    }
    bool CanSpawn(KUTL::KelvoPointer<KENG::Controller> controller) override {
        Call(Who(), "CanSpawn");
        // False refuses at once, without asking the base. True leaves the decision to the base, so
        // it does not force a spawn.
        return m_allowSpawn && KENG::GameMode::CanSpawn(controller);
    }
    void GetSpawnTransform(KUTL::KelvoPointer<KENG::Controller> controller, KMAT::Vector3& position,
                           KMAT::Quaternion& rotation) override {
        Call(Who(), "GetSpawnTransform");
        KENG::GameMode::GetSpawnTransform(controller, position, rotation);
    }
    // Without m_spawnAgents the base's empty agent; otherwise an entity
    // "Ship" with an Agent and a Destructible at the position, handed to the
    // controller's SetAgent.
    KUTL::KelvoPointer<KENG::Agent> SpawnAgent(KUTL::KelvoPointer<KENG::Controller> controller,
                                               const KMAT::Vector3& position,
                                               const KMAT::Quaternion& rotation) override {
        Call(Who(), "SpawnAgent");
        if (!m_spawnAgents) return KENG::GameMode::SpawnAgent(controller, position, rotation);
        // A unique name lets several agents be spawned in one test without their entities sharing
        // a name.
        KUTL::KelvoPointer<KENG::Entity> ship = GetEngine()->CreateEntity(KENG::MakeUniqueEntityName("Ship"));
        ship->GetTransform()->SetTranslation(position);
        ship->GetTransform()->SetRotation(rotation);
        KUTL::KelvoPointer<KENG::Agent> agent = ship->AddComponent<KENG::Agent>();
        if (m_destructibleAgents) ship->AddComponent<KENG::Destructible>();
        // The controller is used without a check, so it must not be empty when m_spawnAgents is
        // set.
        controller->SetAgent(agent);
        return agent;
    }

    bool m_allowSpawn = true;
    bool m_spawnAgents = false;
    bool m_destructibleAgents = true;
};

class MainMenu : public LoggingMode {
public:
    KUTL::MetaType* GetMeta() const override;
};
class Lobby : public LoggingMode {
public:
    KUTL::MetaType* GetMeta() const override;
};

// Logs its Update and SetScore under "C<number>".
class LoggingController : public KENG::Controller {
public:
    KUTL::MetaType* GetMeta() const override;
    // Built from m_number at the time of the call, because tests set the number after Create has
    // returned.
    std::string Who() const { return "C" + std::to_string(m_number); }
    void Update(float dt) override {
        // Logged before the base runs, so whatever the base causes appears after this entry. The
        // modes do it the other way round.
        Call(Who(), "Update");
        KENG::Controller::Update(dt);
    }
    void SetScore(int score) override {
        Call(Who(), "SetScore(" + std::to_string(score) + ")");
        KENG::Controller::SetScore(score);
    }
};

// A temporary folder tree whose "levels" folder the game watches.
class LevelTree {
public:
    std::string Folder() const { return m_dir.Str() + "/levels"; }
    // PathOf("A") is levels/A/A.xml inside the temporary folder; the file need not exist.
    std::filesystem::path PathOf(const std::string& name) const {
        return m_dir / ("levels/" + name + "/" + name + ".xml");
    }
    // levels\<name>\<name>.xml
    void Write(const std::string& name, const std::string& text) const {
        m_dir.Write("levels/" + name + "/" + name + ".xml", text);
    }
    // Takes a path below levels as it stands, for files that break the folder-and-name pattern,
    // such as "Old/Hangar.xml".
    void WriteFile(const std::string& relative, const std::string& text) const {
        m_dir.Write("levels/" + relative, text);
    }
    std::string Read(const std::string& name) const { return testsupport::TempDir::Read(PathOf(name)); }

    // Engine options whose game watches this tree.
    enginetest::HeadlessOptions Options(bool engineSystems = true) const {
        enginetest::HeadlessOptions options;
        options.engineSystems = engineSystems;
        const std::string folder = Folder();
        // The folder must exist before the engine starts: for a missing one the game falls back to
        // the resource tree's levels.
        std::filesystem::create_directories(folder);
        // The folder is captured by value, since the returned options outlive this function's
        // local string.
        options.beforeGame = [folder](KENG::Engine& engine) { engine.m_launchOptions.levelDirectory = folder; };
        return options;
    }

private:
    testsupport::TempDir m_dir;
};

// ---- level documents ----

inline std::string GameModes(const Strings& names) {
    std::string text = "<std::vector name=\"GameModes\"><unsigned name=\"count\">" + std::to_string(names.size()) +
                       "</unsigned>";
    for (size_t i = 0; i < names.size(); ++i)
        text += "<string name=\"Element" + std::to_string(i) + "\">" + names[i] + "</string>";
    return text + "</std::vector>";
}

inline std::string Vector(const char* name, float x, float y, float z) {
    char text[256];
    // Writes six decimals, so 1.5 becomes 1.500000. Output is cut at 255 characters, which limits
    // the length of the name and the numbers.
    std::snprintf(text, sizeof text,
                  "<Vector3 name=\"%s\"><float name=\"x\">%f</float><float name=\"y\">%f</float>"
                  "<float name=\"z\">%f</float></Vector3>",
                  name, x, y, z);
    return text;
}

inline std::string TransformGroup(float x, float y, float z) {
    return "<Transform name=\"Transform\">" + Vector("m_translation", x, y, z) + "</Transform>";
}

// An entity group with its four members, tagged "serialize", then the given
// component groups.
inline std::string EntityGroup(const std::string& name, const std::string& components,
                               const Strings& tags = {"serialize"}) {
    // The name is written three times, as the group's name, m_objectName and m_name, so the three
    // agree. The count is taken from tags, which keeps it in step with the elements that follow.
    std::string text = "<Entity name=\"" + name +
                       "\"><ReferenceObject name=\"ReferenceObject\"><EngineObject name=\"EngineObject\">"
                       "<string name=\"m_objectName\">" + name + "</string></EngineObject></ReferenceObject>"
                       "<string name=\"m_name\">" + name + "</string><string name=\"m_archtype\"></string>"
                       "<std::vector name=\"m_tagList\"><unsigned name=\"count\">" + std::to_string(tags.size()) +
                       "</unsigned>";
    for (size_t i = 0; i < tags.size(); ++i)
        text += "<string name=\"Element" + std::to_string(i) + "\">" + tags[i] + "</string>";
    return text + "</std::vector>" + components + "</Entity>";
}

// The body is placed unchanged inside the root element, so it may join several groups, for example
// GameModes followed by entity groups.
inline std::string Document(const std::string& body, const std::string& root = "Start") {
    return "<?xml version=\"1.0\" ?>\n<" + root + ">" + body + "</" + root + ">\n";
}

// Runs one engine frame.
inline void Frame(enginetest::HeadlessEngine& engine, float dt = 0.1f) { engine.Step(dt); }

inline KENG::Entity* Find(enginetest::HeadlessEngine& engine, const std::string& name) {
    // Gives a bare pointer that keeps nothing alive; look the entity up again after a frame that
    // may have destroyed it.
    return engine->FindEntity(name).Get();
}

// Type names of an entity's components in list order.
inline Strings ComponentTypes(const KENG::Entity& entity) {
    Strings types;
    for (const auto& component : entity.m_componentVector)
        if (component.Get()) types.push_back(component->GetMeta()->GetName());
    return types;
}

}  // namespace gametest

KUTL_DECLARE_META(gametest::MainMenu)
KUTL_DECLARE_META(gametest::Lobby)
KUTL_DECLARE_META(gametest::LoggingController)

inline KUTL::MetaType* gametest::MainMenu::GetMeta() const { return KUTL::MetaOf<MainMenu>(); }
// The GetMeta bodies follow the metadata declarations above, since they use MetaOf for these
// types.
inline KUTL::MetaType* gametest::Lobby::GetMeta() const { return KUTL::MetaOf<Lobby>(); }
inline KUTL::MetaType* gametest::LoggingController::GetMeta() const { return KUTL::MetaOf<LoggingController>(); }

// A full specialization is an ordinary function, not an inline one. Two source files including
// this header would each define it, and the program would not link.
template <>
void KUTL::RegisterMeta<gametest::MainMenu>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
// Registered without the namespace, so "MainMenu" is both the name given to Create and the prefix
// of the mode's log entries.
KENG_REGISTER_ENGINE_TYPE(gametest::MainMenu, "MainMenu")

template <>
void KUTL::RegisterMeta<gametest::Lobby>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(gametest::Lobby, "Lobby")

template <>
void KUTL::RegisterMeta<gametest::LoggingController>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Controller>());
}
KENG_REGISTER_ENGINE_TYPE(gametest::LoggingController, "LoggingController")
