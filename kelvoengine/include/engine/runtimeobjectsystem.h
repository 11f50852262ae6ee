#pragma once
// Connects the program's registered types to the Factory and rebuilds them
// while the program runs. At start-up it reads the program's own module
// interface (the exported GetPerModuleInterface), records the source file and
// headers of every registered type, hands every constructor to the Factory
// and watches the source folders. A saved change to a watched file rebuilds
// the units it concerns into a new shared object; once that build has
// finished, Update loads the module and hands its constructors to the
// Factory, which swaps the live objects of the rebuilt types.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "folderwatcher.h"
#include "path.h"
#include "win32/module.h"

#include "engine/modulebuilder.h"
#include "engine/system.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

class Factory;

// Defined with the compiler settings; nothing reads it.
extern const std::string g_compileCompleted;

// The compiler settings, and the build that runs with them.
class RuntimeCompiler {
public:
    RuntimeCompiler() = default;
    RuntimeCompiler(const RuntimeCompiler&) = delete;
    RuntimeCompiler& operator=(const RuntimeCompiler&) = delete;

    // The compiler folder and version from the registry: the first of the
    // values "11.0", "10.0", "9.0", "8.0" found; the folder stays empty when
    // there is none.
    void FindVisualStudioCompiler();

    std::string m_intermediateFolder = "obj";
    // Relative to the program's working folder.
    std::string m_outputFolder = "..\\..\\Build\\Artifacts\\RuntimeBuildArtifacts";
    KUTL::Path m_compilerFolder;
    int m_compilerVersion = 0;
    bool m_buildFinished = false;
    int64_t m_startTime = 0;
    // Deleting the settings ends a build that still runs.
    ModuleBuilder m_builder;
};

// Header paths ordered by their text, byte by byte.
struct PathTextLess {
    bool operator()(const KUTL::Path& a, const KUTL::Path& b) const { return a.m_path < b.m_path; }
};

class RuntimeObjectSystem : public System {
public:
    explicit RuntimeObjectSystem(Factory* factory = nullptr) : m_factory(factory) {}
    // Ends a build that still runs; loaded modules stay loaded.
    ~RuntimeObjectSystem() override;
    RuntimeObjectSystem(const RuntimeObjectSystem&) = delete;
    RuntimeObjectSystem& operator=(const RuntimeObjectSystem&) = delete;

    // Compiler settings, then the program's constructors to the Factory and
    // one watcher per existing source folder. Without the export in the
    // program it reports so and hands nothing over.
    void Initialize() override;
    // Loads a finished build, takes at most one change per watcher (a saved
    // watched file queues a build), and advances the build. Never waits.
    void Update(float dt) override;

    // Loads m_modulePath and hands its constructors over; false when the file
    // is missing or empty, cannot be loaded or lacks the export.
    bool LoadCompiledModule();
    // Records the module's files and hands its constructors to the Factory;
    // with a changed-files list, only the constructors of those files.
    void SetupObjectConstructors(GetPerModuleInterfaceFunction getModuleInterface);

    void SetFactory(Factory* factory) { m_factory = factory; }
    // True while a build runs.
    bool IsBuilding() const { return m_compiler && m_compiler->m_builder.IsRunning(); }

    RuntimeCompiler* m_compiler = nullptr;
    bool m_buildPending = false;
    KUTL::Path m_modulePath;
    std::vector<KUTL::Path> m_watchedFiles;
    std::multimap<KUTL::Path, KUTL::Path, PathTextLess> m_headerOwners;
    std::vector<KUTL::Path> m_includeFiles;
    std::vector<KUTL::FolderWatcher> m_folderWatchers;
    std::vector<KUTL::Path> m_changedFiles;
    std::vector<HMODULE> m_loadedModules;
    std::vector<IEngineObjectConstructor*> m_constructorsHandedOver;

private:
    void AddWatchedFile(const char* file);
    void AddIncludeFile(const char* file);
    // Queues a saved change to a watched file for the next build.
    void OnFileChanged(const KUTL::FileChange& change);
    // Polls the running build; starts the next one when changes wait.
    void AdvanceBuild();
    bool StartBuild();
    // The units a build of the queued changes compiles.
    std::vector<KUTL::Path> ChooseUnits() const;

    Factory* m_factory;
    // Every registered type's source file, each once.
    std::vector<KUTL::Path> m_sourceFiles;
    // The program's module-interface sources, linked into every module.
    std::vector<KUTL::Path> m_interfaceSources;
    std::vector<KUTL::Path> m_queuedChanges;
    std::vector<KUTL::Path> m_buildUnits;
    std::string m_buildModule;
    std::vector<std::string> m_interfaceObjects;
    int m_buildCount = 0;
};

}  // namespace KENG
