/*
 * Loads ready-made modules through RuntimeObjectSystem and checks how their constructors join
 * those of the program. The program's own SwapProbe answers 1, while the module's version answers
 * 2 and comes with a further type, NewProbe, so the answer tells whose code an object runs. The
 * tests put a path into m_modulePath, let the system load it, and then look at the factory, the
 * live objects and the constructors handed over. With m_changedFiles empty both module
 * constructors are handed over; a source listed there narrows them to that unit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "enginetest/headlessengine.h"
#include "probes.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

#include "engine/engine.h"

// The program's own SwapProbe; the test module registers a second version.
KUTL::MetaType* SwapProbe::GetMeta() const { return KUTL::MetaOf<SwapProbe>(); }
int SwapProbe::Answer() const { return 1; }

// Both members registered here are expected to reach the replacement object with their values, so
// a member left out of this list would fall outside what the swap test covers.
template <>
void KUTL::RegisterMeta<SwapProbe>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
    KUTL_META_MEMBER(meta, SwapProbe, m_count);
    KUTL_META_MEMBER(meta, SwapProbe, m_label);
}
KENG_REGISTER_ENGINE_TYPE(SwapProbe, "SwapProbe")

namespace {

using testsupport::TempDir;

class LoadCompiledModule : public ::testing::Test {
protected:
    KENG::RuntimeObjectSystem& System() { return m_engine->m_runtimeObjectSystem; }

    // A copy of a module under a new name: every load is a fresh module with
    // its own constructor list.
    std::string CopyOf(const char* module) {
        // The counter is raised before use, giving module1.so, module2.so and so on. The dynamic
        // loader hands back a library that is already loaded when asked for the same file again,
        // and its registrations would not run a second time.
        const std::filesystem::path copy = m_dir / ("module" + std::to_string(++m_copies) + ".so");
        std::filesystem::copy_file(module, copy);
        return copy.string();
    }

    // Loads the module at path; returns what it printed to standard error.
    std::string Load(const std::string& path, bool& loaded) {
        // The outcome goes out through the reference because the return value carries the
        // messages. The text is read while the capture is still in place.
        System().m_modulePath = KUTL::Path(path);
        testsupport::CaptureStderr capture;
        loaded = System().LoadCompiledModule();
        return capture.Text();
    }

    // Members are destroyed in reverse order, so the engine goes before the folder that holds the
    // modules it has loaded. Moving m_engine up would turn this round.
    TempDir m_dir;
    int m_copies = 0;
    enginetest::HeadlessEngine m_engine;
};

TEST_F(LoadCompiledModule, SwapsTheLiveObjectsOfTheRebuiltTypeOnly) {
    KENG::Factory& factory = m_engine->m_factory;
    KUTL::KelvoPointer<KENG::EngineObject> first = factory.Create("SwapProbe");
    KUTL::KelvoPointer<KENG::EngineObject> second = factory.Create("SwapProbe");
    KUTL::KelvoPointer<KENG::EngineObject> entity = factory.Create("Entity");
    ASSERT_TRUE(first.Get() && second.Get() && entity.Get());
    first->m_objectName = "first";
    static_cast<SwapProbe*>(first.Get())->m_count = 7;
    static_cast<SwapProbe*>(second.Get())->m_label = "second label";
    // The ids must be taken now: after the load both pointers read null, and the ids are the way
    // to the replacements.
    const uint32_t firstId = first->m_objectID;
    const uint32_t secondId = second->m_objectID;
    KENG::EngineObject* entityBefore = entity.Get();
    const size_t typesBefore = factory.GetConstructors().size();

    bool loaded = false;
    const std::string messages = Load(CopyOf(KELVO_TEST_MODULE), loaded);
    ASSERT_TRUE(loaded) << messages;
    EXPECT_NE(messages.find("Compilation Succeeded!\n"), std::string::npos) << messages;
    EXPECT_EQ(System().m_buildPending, false);
    EXPECT_EQ(System().m_loadedModules.size(), 1u);
    // SwapProbe and NewProbe are both handed over, yet the factory ends up with one type more than
    // before, since SwapProbe takes the place of the entry with the same name.
    EXPECT_EQ(System().m_constructorsHandedOver.size(), 2u);

    // Old pointers read empty; the replacements carry names, ids and members.
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);
    KUTL::KelvoPointer<KENG::EngineObject> newFirst = factory.FindObject(firstId);
    KUTL::KelvoPointer<KENG::EngineObject> newSecond = factory.FindObject(secondId);
    ASSERT_TRUE(newFirst.Get() && newSecond.Get());
    EXPECT_EQ(newFirst->m_objectName, "first");
    EXPECT_EQ(newFirst->m_objectID, firstId);
    EXPECT_EQ(static_cast<SwapProbe*>(newFirst.Get())->m_count, 7);
    EXPECT_EQ(static_cast<SwapProbe*>(newSecond.Get())->m_label, "second label");
    // Answer 2 means that the object was made by the module's constructor and not merely kept with
    // its old code. The next line checks the same for objects created after the load.
    EXPECT_EQ(static_cast<SwapProbe*>(newFirst.Get())->Answer(), 2);
    EXPECT_EQ(static_cast<SwapProbe*>(factory.Create("SwapProbe").Get())->Answer(), 2);

    // No other engine type was touched; the new type can be made.
    EXPECT_EQ(entity.Get(), entityBefore);
    EXPECT_EQ(factory.GetConstructors().size(), typesBefore + 1);
    KUTL::KelvoPointer<KENG::EngineObject> added = factory.Create("NewProbe");
    ASSERT_NE(added.Get(), nullptr);
    EXPECT_EQ(added->GetMeta()->GetName(), "NewProbe");
}

TEST_F(LoadCompiledModule, ChangedFilesKeepOnlyTheirUnitsConstructors) {
    KUTL::KelvoPointer<KENG::EngineObject> probe = m_engine->m_factory.Create("SwapProbe");
    // The module holds two constructors, but with the NewProbe source as the one changed file the
    // list handed over shrinks to one. The live SwapProbe is therefore left in place.
    System().m_changedFiles = {KUTL::Path(KELVO_TEST_NEWPROBE_SOURCE)};
    bool loaded = false;
    const std::string messages = Load(CopyOf(KELVO_TEST_MODULE), loaded);
    ASSERT_TRUE(loaded) << messages;
    ASSERT_EQ(System().m_constructorsHandedOver.size(), 1u);
    EXPECT_STREQ(System().m_constructorsHandedOver[0]->GetName(), "NewProbe");
    EXPECT_NE(probe.Get(), nullptr);  // SwapProbe was not handed over
    EXPECT_NE(m_engine->m_factory.Create("NewProbe").Get(), nullptr);
}

TEST_F(LoadCompiledModule, MissingEmptyAndExportlessFilesLoadNothing) {
    m_dir.Write("empty.so", "");
    struct Case {
        std::string path;
        const char* message;
    };
    for (const Case& c : {Case{(m_dir / "missing.so").string(), "Failed to load the library\n"},
                          Case{(m_dir / "empty.so").string(), "Failed to load the library\n"},
                          Case{m_dir.Write("text.so", "not a module").string(), "Failed to load the library\n"},
                          Case{CopyOf(KELVO_TEST_NOEXPORT_MODULE), "Failed to get interface function\n"}}) {
        // Both flags start with the opposite of the expected value, so a load that gives up
        // without setting them fails the checks. The messages are compared whole, which means that
        // nothing else may be printed.
        System().m_buildPending = true;
        bool loaded = true;
        EXPECT_EQ(Load(c.path, loaded), c.message) << c.path;
        EXPECT_FALSE(loaded) << c.path;
        EXPECT_FALSE(System().m_buildPending) << c.path;
    }
    EXPECT_TRUE(System().m_loadedModules.empty());
}

TEST_F(LoadCompiledModule, UpdateLoadsOnlyAFinishedPendingBuild) {
    KENG::RuntimeObjectSystem& system = System();
    system.m_modulePath = KUTL::Path(CopyOf(KELVO_TEST_MODULE));
    system.m_buildPending = true;
    // The flag is set by hand, so no compiler runs. While it is false the pending module is left
    // alone; once it is true, the next Update loads the module and clears m_buildPending.
    system.m_compiler->m_buildFinished = false;
    system.Update(0.0f);
    EXPECT_TRUE(system.m_loadedModules.empty());
    system.m_compiler->m_buildFinished = true;
    testsupport::CaptureStderr capture;
    system.Update(0.0f);
    EXPECT_EQ(system.m_loadedModules.size(), 1u);
    EXPECT_FALSE(system.m_buildPending);
    EXPECT_NE(capture.Text().find("Compilation Succeeded!"), std::string::npos);
}

}  // namespace
