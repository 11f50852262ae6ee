/*
 * Rebuilds changed source files while the program runs and loads the result as a new module.
 * Initialize registers the constructors of the program itself and watches the folders of their
 * files. Update then drives a cycle: a saved file is queued, AdvanceBuild turns the queue into
 * compile and link steps for the ModuleBuilder, and the finished module is loaded at the start of
 * the following Update. SetupObjectConstructors serves both the program and the loaded modules,
 * and m_changedFiles tells it which constructors of a new module count.
 */
#include "engine/runtimeobjectsystem.h"

#include <cstdio>

#include "wholefile.h"
#include "win32/files.h"
#include "win32/fullpath.h"
#include "win32/nativepath.h"
#include "win32/process.h"
#include "win32/registry.h"

#include "engine/compilerecords.h"
#include "engine/factory.h"
#include "runtimebuildpaths.h"

namespace KENG {

const std::string g_compileCompleted = "_COMPILE_COMPLETED_";

namespace {

// Headers every module build would precompile; recorded only (the recorded
// commands compile the units).
const char* const kFixedIncludeFiles[] = {
    "..\\kelvoengine\\include\\precompiled.h",
    KELVO_AUDIO_LAYER_HEADER,
    KELVO_WX_PRECOMPILED_HEADER,
    "..\\kelvoutils\\include\\kelvoutils.h",
    "..\\kelvographics\\include\\kelvoutils.h",
    "..\\kelvomath\\include\\vector3.h",
    "..\\KelvoPhysics\\include\\whatever.h",
};

// Room reserved in advance, not a limit: the vector still grows past it.
constexpr size_t kWatcherRoom = 15;
// A build tree's records run to a few megabytes.
constexpr size_t kMaxCompileRecordsSize = size_t(256) << 20;

bool IsSave(int32_t kind) {
    return kind == KUTL::FileChange::ADDED || kind == KUTL::FileChange::MODIFIED || kind == KUTL::FileChange::MOVED;
}

// The result points into the vector, so it is valid only until the vector changes.
const KUTL::Path* FindPath(const std::vector<KUTL::Path>& paths, const KUTL::Path& path) {
    for (const KUTL::Path& entry : paths)
        if (entry == path) return &entry;
    return nullptr;
}

void AddUnique(std::vector<KUTL::Path>& paths, const KUTL::Path& path) {
    if (!FindPath(paths, path)) paths.push_back(path);
}

// The absolute name of a Windows-style path as the file system knows it.
std::string AbsoluteNative(const std::string& path) {
    char full[4096];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // On success the call returns the length without the terminator, and for a short buffer the
    // size it needs, so a length of 4096 or more means nothing usable was written. An empty result
    // stands for failure, which StartBuild checks.
    return length > 0 && length < sizeof full ? std::string(full, length) : std::string();
}

// The program's build records: the compile commands beside the program, else
// those of the build tree it was built in.
std::string CompileRecordsFile() {
    char program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    // A name that does not fit is cut off and reported with the full buffer size, so only a
    // smaller length is a whole name.
    if (length > 0 && length < sizeof program) {
        std::string beside(program, length);
        beside.erase(beside.rfind('/') + 1);
        beside += "compile_commands.json";
        if (KUTL::Path(beside).Exists()) return beside;
    }
    return KELVO_COMPILE_COMMANDS_FILE;
}

// The object file of a unit in a build's folder.
std::string ObjectName(const std::string& folder, size_t index, const KUTL::Path& source) {
    // With folder "obj" and index 3001, "..\game\player.cpp" becomes "obj/3001_player.o". A name
    // without a separator is kept whole, since npos + 1 is 0. The index keeps apart units of the
    // same name from different folders.
    std::string stem = source.m_path.substr(source.m_path.find_last_of("\\/") + 1);
    stem = stem.substr(0, stem.rfind('.'));
    return folder + "/" + std::to_string(index) + "_" + stem + ".o";
}

}  // namespace

// Tries the versions from newest to oldest and takes the first one that has a registry value. When
// none has, folder and version stay as they were, and StartBuild refuses to work while the folder
// is empty.
void RuntimeCompiler::FindVisualStudioCompiler() {
    HKEY key = nullptr;
    // KEY_READ in the 32-bit view; a failed open leaves no value to read.
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\VisualStudio\\SxS\\VC7", 0, 0x20219, &key);
    struct Version {
        const char* m_value;
        int m_number;
    };
    for (const Version& version : {Version{"11.0", 11}, Version{"10.0", 10}, Version{"9.0", 9}, Version{"8.0", 8}}) {
        char folder[260] = {};
        // Set anew for each version, because the query overwrites it with the size of the data.
        DWORD size = sizeof folder;
        if (RegQueryValueExA(key, version.m_value, nullptr, nullptr, reinterpret_cast<LPBYTE>(folder), &size) !=
            ERROR_SUCCESS)
            continue;
        m_compilerFolder = KUTL::Path(folder) + KUTL::Path("bin\\");
        m_compilerVersion = version.m_number;
        break;
    }
    RegCloseKey(key);
}

// Destroying the compiler destroys its builder too, and that terminates a step that is still
// running.
RuntimeObjectSystem::~RuntimeObjectSystem() { delete m_compiler; }

void RuntimeObjectSystem::Initialize() {
    delete m_compiler;
    m_compiler = new RuntimeCompiler();
    m_compiler->m_startTime = _time64(nullptr);
    m_compiler->FindVisualStudioCompiler();

    // The program exports the same entry point as a built module, so its own classes are
    // registered in the same way as reloaded ones.
    auto function = reinterpret_cast<GetPerModuleInterfaceFunction>(
        GetProcAddress(GetModuleHandleA(nullptr), "GetPerModuleInterface"));
    if (!function) {
        std::fprintf(stderr, "%s", "Failed to get the PerModuleInterface function!");
        return;
    }
    IEngineModuleInterface* program = function();
    program->SetModuleFileName("main.exe");
    m_interfaceSources = program->GetRequiredSourceFiles();

    for (const char* file : kFixedIncludeFiles) AddIncludeFile(file);
    // Has to run before the loop below, which takes its folders from the m_watchedFiles filled
    // here.
    SetupObjectConstructors(function);

    m_folderWatchers.reserve(kWatcherRoom);
    for (const KUTL::Path& file : m_watchedFiles) {
        const KUTL::Path folder = file.GetParent();
        bool watched = false;
        for (const KUTL::FolderWatcher& watcher : m_folderWatchers) watched = watched || watcher.GetRoot() == folder;
        if (watched) continue;
        struct _stat64i32 status;
        // A file that is not on this machine gives no reason to watch its folder, but another file
        // of the same folder that does exist still gets it watched.
        if (_stat64i32(file.GetFullPath().c_str(), &status) != 0) continue;
        m_folderWatchers.emplace_back(folder, false);
    }
}

void RuntimeObjectSystem::SetupObjectConstructors(GetPerModuleInterfaceFunction getModuleInterface) {
    if (!getModuleInterface) return;
    IEngineModuleInterface* module = getModuleInterface();
    if (!module) return;
    std::vector<IEngineObjectConstructor*>& constructors = module->GetConstructors();
    // After a build only the classes whose source was compiled in it are handed over. The last
    // entry fills the gap of a removed one, so i stays put to test the entry just moved in, and
    // the order is not kept. With three constructors of which only the second was rebuilt, the
    // third replaces the first, is then replaced by the second, and one remains. The list is a
    // reference, so the module's own list shrinks.
    if (!m_changedFiles.empty()) {
        for (size_t i = 0; i < constructors.size();) {
            if (FindPath(m_changedFiles, KUTL::Path(constructors[i]->GetFileName()))) {
                ++i;
                continue;
            }
            constructors[i] = constructors.back();
            constructors.pop_back();
        }
    }
    for (IEngineObjectConstructor* constructor : constructors) {
        const char* source = constructor->GetFileName();
        AddWatchedFile(source);
        if (source) AddUnique(m_sourceFiles, KUTL::Path(source));
        // The headers have no count: a null name ends them.
        for (unsigned i = 0;; ++i) {
            const char* header = constructor->GetIncludeFile(i);
            if (!header) break;
            AddWatchedFile(header);
            AddIncludeFile(header);
            // One header can belong to several sources, and ChooseUnits compiles all of them when
            // it changes.
            m_headerOwners.emplace(KUTL::Path(header), KUTL::Path(source ? source : ""));
        }
    }
    // The factory receives the address of this member, not of the module's list. The next module
    // overwrites it.
    m_constructorsHandedOver = constructors;
    Factory* factory = m_factory ? m_factory : GetFactory().Get();
    if (factory) factory->AddConstructors(&m_constructorsHandedOver);
}

bool RuntimeObjectSystem::LoadCompiledModule() {
    // Cleared before anything can fail, since AdvanceBuild starts no build while it is set. After
    // a failed load the program goes on with the constructors it already has.
    m_buildPending = false;
    HMODULE module = m_modulePath.GetSize() > 0 ? LoadLibraryA(m_modulePath.m_path.c_str()) : nullptr;
    if (!module) {
        std::fprintf(stderr, "%s\n", "Failed to load the library");
        return false;
    }
    auto function = reinterpret_cast<GetPerModuleInterfaceFunction>(GetProcAddress(module, "GetPerModuleInterface"));
    if (!function) {
        std::fprintf(stderr, "%s\n", "Failed to get interface function");
        return false;
    }
    function()->SetModuleFileName(m_modulePath.m_path.c_str());
    // The constructors handed over run code inside this module, so it has to stay loaded.
    m_loadedModules.push_back(module);
    std::fprintf(stderr, "%s\n", "Compilation Succeeded!");
    SetupObjectConstructors(function);
    return true;
}

// The order matters: a finished module is loaded first, which lets AdvanceBuild start the next
// build in the same call.
void RuntimeObjectSystem::Update(float dt) {
    (void)dt;
    if (m_buildPending && m_compiler && m_compiler->m_buildFinished) {
        m_compiler->m_buildFinished = false;
        LoadCompiledModule();
    }
    std::vector<KUTL::FileChange> changes;
    for (KUTL::FolderWatcher& watcher : m_folderWatchers) {
        KUTL::FileChange change;
        // Takes at most one change from each watcher per Update.
        if (watcher.GetNextChange(change)) changes.push_back(change);
    }
    for (const KUTL::FileChange& change : changes) OnFileChanged(change);
    AdvanceBuild();
}

// Only queues the file. Several saves before the next build leave one entry, and files that merely
// share a watched folder are ignored.
void RuntimeObjectSystem::OnFileChanged(const KUTL::FileChange& change) {
    if (!IsSave(change.m_kind)) return;
    // A moved change names the new path: a save by renaming over the file.
    if (const KUTL::Path* watched = FindPath(m_watchedFiles, change.m_path)) AddUnique(m_queuedChanges, *watched);
}

void RuntimeObjectSystem::AdvanceBuild() {
    if (!m_compiler) return;
    switch (m_compiler->m_builder.Poll()) {
        case ModuleBuilder::State::RUNNING:
            // Files saved during a build stay in m_queuedChanges and go into the next one
            // together.
            return;
        case ModuleBuilder::State::SUCCEEDED:
            m_modulePath = KUTL::Path(m_buildModule);
            // SetupObjectConstructors filters the new module's constructors by this list, so it
            // must hold exactly the units that were compiled.
            m_changedFiles = m_buildUnits;
            m_buildPending = true;
            m_compiler->m_buildFinished = true;
            break;
        case ModuleBuilder::State::FAILED:
            // The interface objects may be what failed: make them again.
            m_interfaceObjects.clear();
            break;
        case ModuleBuilder::State::IDLE:
            break;
    }
    // One build at a time, and none while a finished one waits to be loaded.
    if (!m_queuedChanges.empty() && !m_buildPending) StartBuild();
}

std::vector<KUTL::Path> RuntimeObjectSystem::ChooseUnits() const {
    std::vector<KUTL::Path> units;
    for (const KUTL::Path& changed : m_queuedChanges) {
        if (FindPath(m_sourceFiles, changed)) {
            AddUnique(units, changed);
            continue;
        }
        const auto owners = m_headerOwners.equal_range(changed);
        for (auto owner = owners.first; owner != owners.second; ++owner) AddUnique(units, owner->second);
    }
    return units;
}

bool RuntimeObjectSystem::StartBuild() {
    const std::vector<KUTL::Path> units = ChooseUnits();
    // Emptied before the checks, so a build that cannot start or that fails is not repeated until
    // a watched file is saved again.
    m_queuedChanges.clear();
    if (m_compiler->m_compilerFolder.m_path.empty() || units.empty()) return false;

    std::string json;
    // Read again for each build, so regenerated records take effect without a restart.
    KUTL::ReadWholeFile(CompileRecordsFile(), json, kMaxCompileRecordsSize);
    const std::vector<CompileRecord> records = ParseCompileRecords(json);
    const std::string compiler = win32::ToNativePath((m_compiler->m_compilerFolder + KUTL::Path("g++")).m_path);

    // Every build of this process writes below its own folder and names its
    // module by a new number: a path seen before would load the old module.
    const int build = ++m_buildCount;
    const KUTL::Path output(m_compiler->m_outputFolder);
    const KUTL::Path objects = output + KUTL::Path(m_compiler->m_intermediateFolder) +
                               KUTL::Path(std::to_string(GetCurrentProcessId()));
    if (!objects.Exists()) objects.CreateDirectory();
    const std::string outputFolder = AbsoluteNative(output.m_path);
    const std::string objectFolder = AbsoluteNative(objects.m_path);
    // Existence is tested again because the folder may just have been created above, and that can
    // fail.
    if (outputFolder.empty() || objectFolder.empty() || !objects.Exists()) {
        std::fprintf(stderr, "Cannot make the build folder %s\n", objects.m_path.c_str());
        return false;
    }

    std::vector<BuildStep> steps;
    std::vector<std::string> linkInputs;
    std::vector<std::string> sanitizers;
    m_buildUnits.clear();
    for (const KUTL::Path& unit : units) {
        const CompileRecord* record = FindCompileRecord(records, unit.m_path);
        // A unit without a record is left out and the others are still built. It stays out of
        // m_buildUnits too, so the loaded module does not replace its constructors.
        if (!record) {
            std::fprintf(stderr, "No compile command is recorded for %s\n", unit.m_path.c_str());
            continue;
        }
        // The second unit of build 3 gets index 3001, so builds do not overwrite each other's
        // objects. The interface objects below use the bare index from 0, which keeps them out of
        // the way of units while there are fewer than 1000.
        const std::string object = ObjectName(objectFolder, static_cast<size_t>(build) * 1000 + m_buildUnits.size(), unit);
        steps.push_back({ModuleCompileArguments(*record, compiler, object), record->m_directory});
        linkInputs.push_back(object);
        // The link needs the sanitizer options used for compiling. Each unit overwrites them, so
        // those of the last one count.
        sanitizers = SanitizerOptions(*record);
        m_buildUnits.push_back(unit);
    }
    if (m_buildUnits.empty()) return false;

    // The module's own interface: built once, linked into every module.
    if (m_interfaceObjects.empty()) {
        for (size_t i = 0; i < m_interfaceSources.size(); ++i) {
            const CompileRecord* record = FindCompileRecord(records, m_interfaceSources[i].m_path);
            if (!record) {
                std::fprintf(stderr, "No compile command is recorded for %s\n", m_interfaceSources[i].m_path.c_str());
                return false;
            }
            const std::string object = ObjectName(objectFolder, i, m_interfaceSources[i]);
            steps.push_back({ModuleCompileArguments(*record, compiler, object), record->m_directory});
            m_interfaceObjects.push_back(object);
        }
    }
    // Build 2 of process 1234 gives "RuntimeModule_1234_2.so".
    m_buildModule = outputFolder + "/RuntimeModule_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(build) + ".so";
    // With -Bsymbolic the module's references to its own global symbols bind to its own
    // definitions. Otherwise new code could end up calling the old functions of the same name in
    // the running program.
    std::vector<std::string> link{compiler, "-shared", "-fPIC", "-Wl,-Bsymbolic"};
    link.insert(link.end(), sanitizers.begin(), sanitizers.end());
    link.insert(link.end(), {"-o", m_buildModule});
    link.insert(link.end(), linkInputs.begin(), linkInputs.end());
    link.insert(link.end(), m_interfaceObjects.begin(), m_interfaceObjects.end());
    // Comes last, so it runs only after every compile step has exited with 0.
    steps.push_back({link, std::string()});

    m_compiler->m_buildFinished = false;
    if (!m_compiler->m_builder.Start(std::move(steps), objectFolder + "/build.log")) {
        // No step ran, so the objects listed above may not exist. An empty list makes the next
        // build compile them again.
        m_interfaceObjects.clear();
        return false;
    }
    return true;
}

void RuntimeObjectSystem::AddWatchedFile(const char* file) {
    if (file) AddUnique(m_watchedFiles, KUTL::Path(file));
}

void RuntimeObjectSystem::AddIncludeFile(const char* file) {
    // Unlike the watched files, this list keeps duplicates.
    if (file) m_includeFiles.push_back(KUTL::Path(file));
}

}  // namespace KENG
