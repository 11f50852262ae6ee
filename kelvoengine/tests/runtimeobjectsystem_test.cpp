/*
 * Covers how RuntimeObjectSystem prepares itself and how RuntimeCompiler finds its compiler. For
 * the setup tests, constructors with chosen source paths and header lists are put into a module
 * interface, and the results are read from the system: the watched files, the owners of each
 * header and the folder watchers. Initialize works on the program's shared interface, so one test
 * adds its constructors there and takes them out again. The registry tests write values for Visual
 * Studio versions to a settings file and check the folder and version that
 * FindVisualStudioCompiler picks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "enginetest/headlessengine.h"
#include "testsupport/tempdir.h"
#include "visualstudio/installation.h"
#include "win32/nativepath.h"
#include "win32/registry.h"

#include "engine/engine.h"

namespace {

using testsupport::TempDir;

// Probe and OtherProbe have no members of their own. They are two types so that two constructors
// can carry different names and be told apart in the factory.
class Probe : public KENG::ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;
};
class OtherProbe : public KENG::ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace

// This part stands outside the unnamed namespace because a specialization of KUTL::RegisterMeta
// has to be written in a namespace that encloses KUTL. The two probe types remain visible here.
KUTL_DECLARE_META(Probe)
KUTL_DECLARE_META(OtherProbe)
KUTL::MetaType* Probe::GetMeta() const { return KUTL::MetaOf<Probe>(); }
KUTL::MetaType* OtherProbe::GetMeta() const { return KUTL::MetaOf<OtherProbe>(); }
template <>
void KUTL::RegisterMeta<Probe>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
template <>
void KUTL::RegisterMeta<OtherProbe>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KUTL_DEFINE_META(Probe, "Probe")
KUTL_DEFINE_META(OtherProbe, "OtherProbe")

namespace {

// A unit's header list given by hand.
class Headers : public KENG::IRuntimeIncludeFileList {
public:
    explicit Headers(std::vector<std::string> headers) : m_headers(std::move(headers)) {}
    // Gives nullptr from the end of the list onwards, which is how a reader finds the end. The
    // text belongs to m_headers, so the pointer is good for as long as this object lives.
    const char* GetIncludeFile(unsigned index) const override {
        return index < m_headers.size() ? m_headers[index].c_str() : nullptr;
    }

private:
    std::vector<std::string> m_headers;
};

// The header list is passed on as a pointer. The tests declare it before the constructor that uses
// it, so that it is destroyed later.
template <typename T>
KENG::EngineObjectConstructor<T> MakeConstructor(Headers* headers, const std::string& source) {
    return KENG::EngineObjectConstructor<T>(headers, KUTL::MetaOf<T>(), false, source.c_str());
}

// SetupObjectConstructors is given a plain function, which cannot capture a local module. The test
// hands its module over through this global and must set it before the call.
KENG::EngineModuleInterface* g_handMadeModule = nullptr;
KENG::IEngineModuleInterface* HandMadeModule() { return g_handMadeModule; }

std::vector<std::string> Texts(const std::vector<KUTL::Path>& paths) {
    std::vector<std::string> texts;
    for (const KUTL::Path& path : paths) texts.push_back(path.m_path);
    return texts;
}

TEST(RuntimeObjectSystemInitialize, FindsTheProgramsInterfaceAndHandsEveryConstructorOver) {
    enginetest::HeadlessEngine engine;
    KENG::RuntimeObjectSystem& system = engine->m_runtimeObjectSystem;
    KENG::EngineModuleInterface& program = KENG::EngineModuleInterface::Instance();
    EXPECT_EQ(program.GetModuleFileName(), "main.exe");
    ASSERT_FALSE(program.GetConstructors().empty());
    EXPECT_EQ(system.m_constructorsHandedOver, program.GetConstructors());
    EXPECT_EQ(engine->m_factory.GetConstructors().size(), program.GetConstructors().size());

    // Checked with an assertion that ends the test, because the next lines copy and index the
    // first seven entries and would run past the end of a shorter list.
    ASSERT_GE(system.m_includeFiles.size(), 7u);
    const std::vector<std::string> includes = Texts(system.m_includeFiles);
    const std::vector<std::string> fixed(includes.begin(), includes.begin() + 7);
    EXPECT_EQ(fixed[0], "..\\kelvoengine\\include\\precompiled.h");
    EXPECT_TRUE(fixed[1].ends_with("platform/fmod/include/fmod/fmod.h")) << fixed[1];
    EXPECT_TRUE(fixed[2].ends_with("/wx/wxprec.h")) << fixed[2];
    EXPECT_EQ(std::vector<std::string>(fixed.begin() + 3, fixed.end()),
              (std::vector<std::string>{"..\\kelvoutils\\include\\kelvoutils.h", "..\\kelvographics\\include\\kelvoutils.h",
                                        "..\\kelvomath\\include\\vector3.h", "..\\KelvoPhysics\\include\\whatever.h"}));

    // The engine's own sources exist here: their folders are watched, each once.
    std::set<std::string> roots;
    for (const KUTL::FolderWatcher& watcher : system.m_folderWatchers) roots.insert(watcher.GetRoot().m_path);
    // A set drops duplicates, so equal sizes prove that no two watchers share a root.
    EXPECT_EQ(roots.size(), system.m_folderWatchers.size());
    EXPECT_GE(roots.size(), 5u);
    EXPECT_EQ(system.m_compiler->m_intermediateFolder, "obj");
    EXPECT_EQ(system.m_compiler->m_outputFolder, "..\\..\\Build\\Artifacts\\RuntimeBuildArtifacts");
    EXPECT_GT(system.m_compiler->m_startTime, 0);
}

TEST(RuntimeObjectSystemSetup, SharedHeaderIsWatchedOnceAndOwnedByEachUnit) {
    TempDir dir;
    const std::string shared = (dir / "shared.h").string();
    Headers firstHeaders({shared, (dir / "first.h").string()});
    Headers secondHeaders({shared});
    auto first = MakeConstructor<Probe>(&firstHeaders, (dir / "first.cpp").string());
    auto second = MakeConstructor<OtherProbe>(&secondHeaders, (dir / "second.cpp").string());
    KENG::EngineModuleInterface module;
    module.AddConstructor(&first);
    module.AddConstructor(&second);
    g_handMadeModule = &module;

    // The system keeps company with a factory given by pointer, so the factory is declared first
    // and destroyed last.
    KENG::Factory factory;
    KENG::RuntimeObjectSystem system(&factory);
    system.SetupObjectConstructors(&HandMadeModule);
    // The units name three headers in all, shared.h twice. The watched files list it once, where
    // it first appears, which makes four entries with the two sources. The include list and the
    // owner map keep both mentions and hold three entries each.
    EXPECT_EQ(Texts(system.m_watchedFiles),
              (std::vector<std::string>{(dir / "first.cpp").string(), shared, (dir / "first.h").string(),
                                        (dir / "second.cpp").string()}));
    EXPECT_EQ(Texts(system.m_includeFiles), (std::vector<std::string>{shared, (dir / "first.h").string(), shared}));
    ASSERT_EQ(system.m_headerOwners.count(KUTL::Path(shared)), 2u);
    // The owners are expected in the order in which the constructors were added, so the container
    // has to keep entries with equal keys in that order.
    auto owners = system.m_headerOwners.equal_range(KUTL::Path(shared));
    EXPECT_EQ(owners.first->second.m_path, (dir / "first.cpp").string());
    EXPECT_EQ(std::next(owners.first)->second.m_path, (dir / "second.cpp").string());
    EXPECT_EQ(system.m_headerOwners.size(), 3u);
    // No changed-files list: every constructor is handed over.
    EXPECT_EQ(factory.GetConstructors().size(), 2u);
    EXPECT_NE(factory.FindConstructor("OtherProbe"), nullptr);
}

TEST(RuntimeObjectSystemInitialize, OneWatcherPerFolderAndTwentyFoldersAllReport) {
    TempDir dir;
    std::vector<std::filesystem::path> sources;
    // Makes f0 to f19 with one unit each, and f0 then gets a second one. That is 21 sources in 20
    // folders, hence the 20 watchers expected below.
    for (int i = 0; i < 20; ++i) sources.push_back(dir.Write("f" + std::to_string(i) + "/unit.cpp", "// unit\n"));
    sources.push_back(dir.Write("f0/second.cpp", "// second unit in the first folder\n"));
    Headers none({});
    std::vector<KENG::EngineObjectConstructor<Probe>> constructors;
    constructors.reserve(sources.size() + 1);
    for (const auto& source : sources) constructors.push_back(MakeConstructor<Probe>(&none, source.string()));
    // A source that does not exist gets no watcher of its own.
    constructors.push_back(MakeConstructor<Probe>(&none, (dir / "gone/unit.cpp").string()));

    std::vector<KENG::IEngineObjectConstructor*>& program = KENG::EngineModuleInterface::Instance().GetConstructors();
    const size_t before = program.size();
    // Pointers to local constructors enter the program-wide list just for the call of Initialize.
    // The resize below cuts them off again; otherwise later tests in this process would find
    // pointers to destroyed objects.
    for (auto& constructor : constructors) program.push_back(&constructor);
    KENG::Factory factory;
    KENG::RuntimeObjectSystem system(&factory);
    system.Initialize();
    program.resize(before);

    // Picks out the watchers whose root begins with the temporary folder, since Initialize also
    // makes some for the engine's own sources. The pointers stay valid because the test does not
    // change the watcher list after this.
    std::vector<KUTL::FolderWatcher*> ours;
    for (KUTL::FolderWatcher& watcher : system.m_folderWatchers)
        if (watcher.GetRoot().m_path.rfind(dir.Str(), 0) == 0) ours.push_back(&watcher);
    EXPECT_EQ(ours.size(), 20u);
    EXPECT_GT(system.m_folderWatchers.size(), 15u);

    // Every watcher, including those made before the list grew, still reports.
    for (const auto& source : sources) dir.Write(std::filesystem::relative(source, dir.Root()).string(), "// saved\n");
    // The folder f0 receives two saves and may report more than once, so a set counts watchers
    // instead of changes. The loop ends when all have reported or after 20 seconds.
    std::set<KUTL::FolderWatcher*> reported;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (reported.size() < ours.size() && std::chrono::steady_clock::now() < deadline) {
        for (KUTL::FolderWatcher* watcher : ours) {
            KUTL::FileChange change;
            if (watcher->GetNextChange(change)) reported.insert(watcher);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(reported.size(), ours.size());
}

class CompilerRegistry : public ::testing::Test {
protected:
    // Undoes UseValues, whose settings lie outside the fixture and would otherwise reach the tests
    // that run later in the same process.
    void TearDown() override {
        win32::SetRegistryFile("");
        VisualStudioStandIn::RegisterInstallation();
    }
    // Only the values of the settings file: the stand-in's default is dropped.
    void UseValues(const std::string& values) {
        win32::ClearRegistryDefaults();
        win32::SetRegistryFile(
            m_dir.Write("registry.reg", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\VisualStudio\\SxS\\VC7]\n" + values)
                .string());
    }
    TempDir m_dir;
};

TEST_F(CompilerRegistry, NewestVersionWins) {
    // As text "9.0" would sort after "11.0", so this pair shows that the higher number wins. The
    // slash at the end of a value is dropped before the bin folder is added: "/opt/new/" gives
    // "/opt/new\bin\", and "/opt/nine" without one gives the same form.
    UseValues("\"9.0\"=\"/opt/old/\"\n\"11.0\"=\"/opt/new/\"\n");
    KENG::RuntimeCompiler compiler;
    compiler.FindVisualStudioCompiler();
    EXPECT_EQ(compiler.m_compilerFolder.m_path, "/opt/new\\bin\\");
    EXPECT_EQ(compiler.m_compilerVersion, 11);

    UseValues("\"8.0\"=\"/opt/eight\"\n\"9.0\"=\"/opt/nine\"\n");
    KENG::RuntimeCompiler older;
    older.FindVisualStudioCompiler();
    EXPECT_EQ(older.m_compilerFolder.m_path, "/opt/nine\\bin\\");
    EXPECT_EQ(older.m_compilerVersion, 9);
}

TEST_F(CompilerRegistry, NoValueLeavesTheFolderEmpty) {
    // The key holds a value, but 12.0 is not a version that the lookup takes, so folder and
    // version stay as they were.
    UseValues("\"12.0\"=\"/opt/unknown/\"\n");
    KENG::RuntimeCompiler compiler;
    compiler.FindVisualStudioCompiler();
    EXPECT_EQ(compiler.m_compilerFolder.m_path, "");
    EXPECT_EQ(compiler.m_compilerVersion, 0);
}

TEST_F(CompilerRegistry, TheStandInRegistersTheCompilerOnPath) {
    KENG::RuntimeCompiler compiler;
    compiler.FindVisualStudioCompiler();
    ASSERT_EQ(compiler.m_compilerVersion, 11);
    const std::string prefix = VisualStudioStandIn::FindCompilerPrefix();  // "/usr/"
    // Cuts the last slash off the prefix: "/usr/" becomes "/usr", and the expected folder is
    // "/usr\bin\". The mixed separators are why the next check goes through ToNativePath before it
    // asks the file system.
    EXPECT_EQ(compiler.m_compilerFolder.m_path, prefix.substr(0, prefix.size() - 1) + "\\bin\\");
    EXPECT_TRUE(std::filesystem::exists(win32::ToNativePath(compiler.m_compilerFolder.m_path + "g++")));
}

}  // namespace
