/*
 * Turns the engine's callbacks into strings such as "S0.Update(0.5)", so a test can run the engine
 * and compare the sequence with what it expects. Systems, game, components and mode pass a label
 * and a callback name to Record, which appends to the list that Log holds and LogOf filters. The
 * component and the mode can also create or remove entities from inside a callback, which puts the
 * effects of such a change into the same sequence. Registration at the end ties each type to a
 * name, so the engine's Factory can create it from a string.
 */
#pragma once
// Engine types that write every call they receive into one log, to prove call
// orders. The header registers types: include it in one source file of a test
// program only.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/gamemode.h"

namespace enginetest {

// Made at the first call and kept until the program ends, so entries from one test are still there
// in the next unless it clears the returned reference.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// "%g" drops trailing zeros and keeps six significant digits: 0 gives "Game.Start(0)", and a step
// of 1/60 gives "(0.0166667)". Expected strings must use that form.
inline void Record(const std::string& who, const char* what, float dt) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", dt);
    Log().push_back(who + "." + what + "(" + text + ")");
}

inline void Record(const std::string& who, const char* what) { Log().push_back(who + "." + what); }

// Entries of the log that start with prefix, in order.
inline std::vector<std::string> LogOf(const std::string& prefix) {
    std::vector<std::string> out;
    // A plain prefix match: "Box" also picks up "Box2.Update(0)" and "Box/a.Update(0)", while
    // "Box." keeps to the exact label. An empty prefix copies the whole log.
    for (const std::string& entry : Log())
        if (entry.compare(0, prefix.size(), prefix) == 0) out.push_back(entry);
    return out;
}

// Each N is a separate type with its own meta and label, so several systems can stand side by side
// in one engine and be told apart. The overrides only log and don't call the base.
template <int N>
class RecordingSystem : public KENG::System {
public:
    KUTL::MetaType* GetMeta() const override;
    std::string Who() const { return "S" + std::to_string(N); }
    void Initialize() override { Record(Who(), "Initialize"); }
    void Start(float dt) override { Record(Who(), "Start", dt); }
    void PreUpdate(float dt) override { Record(Who(), "Pre", dt); }
    void Update(float dt) override { Record(Who(), "Update", dt); }
    void PostUpdate(float dt) override { Record(Who(), "Post", dt); }
    void LateUpdate(float dt) override { Record(Who(), "Late", dt); }
    void Shutdown() override { Record(Who(), "Shutdown"); }
};

// Initialize and Update log first and then run the real game's code, so whatever that code records
// follows the game's own entry. The other overrides replace the base behaviour with a log entry.
class RecordingGame : public KENG::Game {
public:
    KUTL::MetaType* GetMeta() const override;
    void Initialize() override {
        Record("Game", "Initialize");
        KENG::Game::Initialize();
    }
    void Start(float dt) override { Record("Game", "Start", dt); }
    void PreUpdate(float dt) override { Record("Game", "Pre", dt); }
    void Update(float dt) override {
        Record("Game", "Update", dt);
        KENG::Game::Update(dt);
    }
    void PostUpdate(float dt) override { Record("Game", "Post", dt); }
    void LateUpdate(float dt) override { Record("Game", "Late", dt); }
    void Shutdown() override { Record("Game", "Shutdown"); }
};

// Logs under its entity's name; can act in its Update.
class RecordingComponent : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Worked out anew at each call, as the owner can change: a component without an owner logs as
    // "?", one named "a" on entity "Box" as "Box/a".
    std::string Who() const {
        KUTL::KelvoPointer<KENG::Entity> owner = GetOwner();
        std::string who = owner.Get() ? owner->m_name : std::string("?");
        return m_objectName.empty() ? who : who + "/" + m_objectName;
    }
    void Initialize() override { Record(Who(), "Initialize"); }
    void Start(float dt) override { Record(Who(), "Start", dt); }
    void PreUpdate(float dt) override { Record(Who(), "Pre", dt); }
    void Update(float dt) override {
        Record(Who(), "Update", dt);
        // Cleared after use, so the entity is created in one Update and not again in the next.
        if (!m_createInUpdate.empty()) {
            CreateEntity(m_createInUpdate);
            m_createInUpdate.clear();
        }
        for (const std::string& name : m_removeInUpdate) GetEngine()->RemoveEntity(name);
        m_removeInUpdate.clear();
    }
    void PostUpdate(float dt) override { Record(Who(), "Post", dt); }
    void LateUpdate(float dt) override { Record(Who(), "Late", dt); }
    void Shutdown() override { Record(Who(), "Shutdown"); }
    // The number in a trigger entry is the collision kind, not a time step, since it goes through
    // the same float parameter.
    void OnTriggerEnter(const KENG::CollisionInfo& info) override { Record(Who(), "TriggerEnter", info.m_kind); }
    void OnTriggerExit(const KENG::CollisionInfo& info) override { Record(Who(), "TriggerExit", info.m_kind); }
    void OnTriggerStay(const KENG::CollisionInfo& info) override { Record(Who(), "TriggerStay", info.m_kind); }

    std::string m_createInUpdate;
    std::vector<std::string> m_removeInUpdate;
};

// A game mode whose shutdown can ask for removals.
class RecordingMode : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;
    void Update(float dt) override { Record("Mode", "Update", dt); }
    void PostUpdate(float dt) override { Record("Mode", "Post", dt); }
    // Logged before the removals, so entries they cause come after "Mode.Shutdown".
    void Shutdown() override {
        Record("Mode", "Shutdown");
        for (const std::string& name : m_removeOnShutdown) GetEngine()->RemoveEntity(name);
    }
    std::vector<std::string> m_removeOnShutdown;
};

}  // namespace enginetest

// A further system index needs a line here and an ENGINETEST_RECORDING_SYSTEM line below.
KUTL_DECLARE_META(enginetest::RecordingSystem<0>)
KUTL_DECLARE_META(enginetest::RecordingSystem<1>)
KUTL_DECLARE_META(enginetest::RecordingSystem<2>)
KUTL_DECLARE_META(enginetest::RecordingSystem<3>)
KUTL_DECLARE_META(enginetest::RecordingSystem<4>)
KUTL_DECLARE_META(enginetest::RecordingGame)
KUTL_DECLARE_META(enginetest::RecordingComponent)
KUTL_DECLARE_META(enginetest::RecordingMode)

template <int N>
KUTL::MetaType* enginetest::RecordingSystem<N>::GetMeta() const {
    return KUTL::MetaOf<RecordingSystem<N>>();
}
inline KUTL::MetaType* enginetest::RecordingGame::GetMeta() const { return KUTL::MetaOf<RecordingGame>(); }
inline KUTL::MetaType* enginetest::RecordingComponent::GetMeta() const {
    return KUTL::MetaOf<RecordingComponent>();
}
inline KUTL::MetaType* enginetest::RecordingMode::GetMeta() const { return KUTL::MetaOf<RecordingMode>(); }

// #N turns the index into text that joins the literal before it, so 3 registers
// "RecordingSystem3".
#define ENGINETEST_RECORDING_SYSTEM(N)                                               \
    template <>                                                                      \
    void KUTL::RegisterMeta<enginetest::RecordingSystem<N>>(KUTL::MetaType & meta) { \
        meta.AddBase(KUTL::MetaOf<KENG::System>());                                  \
    }                                                                                \
    KENG_REGISTER_ENGINE_TYPE(enginetest::RecordingSystem<N>, "RecordingSystem" #N)
ENGINETEST_RECORDING_SYSTEM(0)
ENGINETEST_RECORDING_SYSTEM(1)
ENGINETEST_RECORDING_SYSTEM(2)
ENGINETEST_RECORDING_SYSTEM(3)
ENGINETEST_RECORDING_SYSTEM(4)

template <>
void KUTL::RegisterMeta<enginetest::RecordingGame>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Game>());
}
// Setting HeadlessOptions::game to this name makes HeadlessEngine create the recording game.
KENG_REGISTER_ENGINE_TYPE(enginetest::RecordingGame, "RecordingGame")

template <>
void KUTL::RegisterMeta<enginetest::RecordingComponent>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(enginetest::RecordingComponent, "RecordingComponent")

template <>
void KUTL::RegisterMeta<enginetest::RecordingMode>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(enginetest::RecordingMode, "RecordingMode")
