/*
 * Drives the converter from the command line to exit: it settles the two global folders, prepares
 * the environment, starts Maya with its FBX plugin, converts what is out of date and then polls
 * for changes. The order matters, since the watchers are built on g_workingFolder and the Maya
 * export needs the library running. StartUp fills m_conversions and m_watchers, which the refresh
 * pass and the watch loop share. Both passes record failures in m_anyConversionFailed, which
 * Shutdown turns into the exit status.
 */
#include "converterprogram.h"

#include <cstdio>
#include <cstdlib>

#include "brimconfig.h"
#include "conversions.h"
#include "converterfolders.h"
#include "maya/mglobal.h"
#include "maya/mlibrary.h"
#include "mayaenvironment.h"
#include "win32/module.h"
#include "win32/regularfile.h"
#include "win32/sleep.h"

namespace {

constexpr int kConvertTries = 5;
constexpr int kFailureStatus = 1;
constexpr int kUsageStatus = -1;

}  // namespace

ConverterProgram::ConverterProgram() = default;
ConverterProgram::~ConverterProgram() = default;

int ConverterProgram::Run(int argc, char** argv) {
    ConverterOptions options;
    if (ParseOptions(argc, argv, options) == OptionsResult::Help) {
        std::fputs(kUsageText, stdout);
        std::fputs("Press any key to exit...", stdout);
        std::fflush(stdout);
        std::getchar();
        return kUsageStatus;
    }

    // Kept for QuitKeyPressed, which compares it with the foreground window.
    m_consoleWindow = GetConsoleWindow();

    // The command line counts only when both folders exist. Otherwise both are set aside and
    // brim.config decides, so a good -i does not survive a bad -o.
    const bool folders = options.m_workingFolder.Exists() && options.m_resourcesFolder.Exists()
                             ? LoadCommandLineConfig(options)
                             : LoadConfigFile();
    if (!folders) return kFailureStatus;

    if (!SetUpMayaEnvironment(m_console)) {
        m_console.WaitForKey();
        return kFailureStatus;
    }
    if (!StartUp()) return kFailureStatus;
    RunWatchLoop(options.m_exitOnFinish);
    // Ends the process, so a completed run does not return from here.
    Shutdown(options.m_exitOnFinish);
}

// Run calls this only when both folders existed a moment ago. They are tested again, and the two
// results are kept apart so that the printout can name each bad folder.
bool ConverterProgram::LoadCommandLineConfig(const ConverterOptions& options) {
    g_workingFolder = options.m_workingFolder;
    g_resourcesFolder = options.m_resourcesFolder;

    m_console.Print("Loading Command-line Config...... ");
    const bool workingExists = g_workingFolder.Exists();
    const bool resourcesExists = g_resourcesFolder.Exists();
    if (workingExists && resourcesExists) m_console.PrintSuccess();
    else m_console.PrintFailed();

    m_console.Print("  Working Directory:   " + g_workingFolder.m_path + "\n", kGrey);
    if (!workingExists) m_console.PrintError("Error: Invalid Working Path Specified!", 1, false);
    m_console.Print("  Resources Directory: " + g_resourcesFolder.m_path + "\n", kGrey);
    if (!resourcesExists) m_console.PrintError("Error: Invalid Resources Path Specified!", 1, false);

    if (workingExists && resourcesExists) return true;
    m_console.Print("\n");
    m_console.PrintError("", 0, true);
    return false;
}

// Reads brim.config and stores its folders in the globals before testing them. A folder that does
// not exist therefore stays in its global, and only the false result keeps Run from going on with
// it.
bool ConverterProgram::LoadConfigFile() {
    std::FILE* file = win32::OpenRegularFile("brim.config", "r");
    if (!file) {
        m_console.PrintError("No config file was found!", 0, true);
        return false;
    }
    m_console.Print("Loading Config File...... ");
    const BrimConfig config = ReadBrimConfig(file);
    std::fclose(file);

    // Both counts must be above zero: 1 and 0 goes to the error at the end and leaves the globals
    // as they were.
    if (config.m_workingCount > 0 && config.m_resourcesCount > 0) {
        g_workingFolder.m_path = config.m_workingFolder;
        g_resourcesFolder.m_path = config.m_resourcesFolder;
        const bool workingExists = g_workingFolder.Exists();
        const bool resourcesExists = g_resourcesFolder.Exists();
        if (workingExists && resourcesExists) m_console.PrintSuccess();
        else m_console.PrintFailed();

        m_console.Print("  Working Directory:   " + g_workingFolder.m_path + "\n", kGrey);
        if (!workingExists) m_console.PrintError("Error: Invalid Working Path Specified!", 1, false);
        m_console.Print("  Resources Directory: " + g_resourcesFolder.m_path + "\n", kGrey);
        if (!resourcesExists) m_console.PrintError("Error: Invalid Resources Path Specified!", 1, false);
        for (const std::string& warning : config.m_warnings) m_console.Print(warning, kYellow);

        if (workingExists && resourcesExists) return true;
        m_console.Print("\n");
        m_console.PrintError("", 0, true);
        MLibrary::cleanup(kFailureStatus, true);
        return false;
    }

    m_console.PrintFailed();
    for (const std::string& warning : config.m_warnings) m_console.Print(warning, kYellow);
    m_console.PrintError("Error: Must specify valid Resource and Working directories!", 1, true);
    MLibrary::cleanup(kFailureStatus, true);
    return false;
}

// Brings up the library, the plugin, the conversions and the watchers in that order, then does the
// first refresh, which needs all four.
bool ConverterProgram::StartUp() {
    char programPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, programPath, sizeof programPath);

    m_console.Print("Loading Maya............. ");
    const MStatus started = MLibrary::initialize(programPath, false);
    if (!started) {
        // perror takes no colour argument, so the console colour is switched before it.
        m_console.SetColour(kBrightRed);
        started.perror("MLibrary::initialize");
        m_console.Print("Could not load Maya!\n", kBrightRed);
        m_console.Print("Press any key to quit...\n");
        m_console.WaitForKey();
        return false;
    }
    m_console.PrintSuccess();

    m_console.Print("Loading FBX.............. ");
    const MStatus plugin = MGlobal::executeCommand("loadPlugin fbxmaya.mll;", false, false);
    if (!plugin) {
        m_console.SetColour(kBrightRed);
        plugin.perror("Could not load fbx plugin!\n");
        m_console.SetColour(kWhite);
        m_console.Print("Press any key to quit...\n");
        m_console.WaitForKey();
        // Maya is already running here, so it is taken down again; with exitWhenDone true the
        // process ends in this call with status 1.
        MLibrary::cleanup(kFailureStatus, true);
        return false;
    }
    m_console.PrintSuccess();

    m_conversions = CreateConversions();

    // Conversions can share a source folder, as the fev and fsb ones share Sound. One watcher per
    // distinct folder keeps a change from being reported twice.
    for (size_t i = 0; i < m_conversions.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = m_conversions[j]->m_sourceFolder == m_conversions[i]->m_sourceFolder;
        if (!seen) m_watchers.emplace_back(g_workingFolder + KUTL::Path(m_conversions[i]->m_sourceFolder));
    }

    m_console.Print("Refreshing Directories... ");
    std::vector<std::string> converted;
    // Catches up with files that are already out of date; later changes come through RunWatchLoop.
    for (KUTL::FolderWatcher& watcher : m_watchers) RefreshWatcher(watcher, converted);
    m_console.PrintSuccess();
    if (!converted.empty()) {
        m_console.Print("  File Changes Detected:\n", kGrey);
        for (const std::string& name : converted) m_console.Print("  " + name + "\n", kGrey);
        m_console.Print("\n");
    }
    m_console.Print("\n");
    return true;
}

// Converts the files of one watched folder that have a conversion and need it. Each gets a single
// attempt, without the retries of the watch loop.
void ConverterProgram::RefreshWatcher(KUTL::FolderWatcher& watcher, std::vector<std::string>& converted) {
    const std::vector<KUTL::Path> files = watcher.GetFiles();
    for (const KUTL::Path& file : files) {
        Conversion* conversion = FindConversion(m_conversions, file);
        if (!conversion || !conversion->NeedsConversion(file)) continue;
        // Added before the attempt, so the list StartUp prints also holds files whose conversion
        // failed.
        converted.push_back(file.GetFileName().m_path);
        // The prefix is cut from a copy for display, as RunConversion still needs the full path.
        KUTL::Path relative(file.m_path);
        relative.RemovePrefix(g_workingFolder);
        m_console.Print("Converting... " + relative.m_path + "\n");
        if (!RunConversion(*conversion, file)) {
            m_console.PrintFailed();
            m_console.PrintError(conversion->m_failure, 1, false);
            m_anyConversionFailed = true;
        }
    }
}

// GetAsyncKeyState reads the keyboard whichever window has the focus, so without the foreground
// test a Q typed in another program would end this one. With no console window the keys are not
// looked at.
bool ConverterProgram::QuitKeyPressed() const {
    if (!m_consoleWindow || GetForegroundWindow() != m_consoleWindow) return false;
    // 0x8000 is set while the key is down and 0x0001 when it was pressed since the last call, so a
    // short tap between two polls counts too.
    const bool quit = (GetAsyncKeyState('Q') & 0x8001) != 0;
    const bool escape = (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0;
    return quit || escape;
}

// Each round drains the watchers, converts what they gave and then decides whether to leave.
// report starts true, so with exitOnFinish the loop ends after its first round even if nothing
// changed. Without it, the waiting line is printed once and again only after another conversion
// attempt.
void ConverterProgram::RunWatchLoop(bool exitOnFinish) {
    bool report = true;
    for (;;) {
        std::vector<std::string> changed;
        for (KUTL::FolderWatcher& watcher : m_watchers) {
            KUTL::FileChange change;
            // Changes of other kinds are still taken off the queue, but dropped.
            while (watcher.GetNextChange(change))
                if (change.m_kind == KUTL::FileChange::ADDED || change.m_kind == KUTL::FileChange::MODIFIED)
                    changed.push_back(change.m_path.m_path);
        }
        for (const std::string& path : changed) {
            const KUTL::Path file(path);
            Conversion* conversion = FindConversion(m_conversions, file);
            if (!conversion) continue;
            m_console.ClearStatusLine();
            m_console.Print("Converting File.......... ");
            bool converted = false;
            // A file just reported can still be open in the program that writes it, so up to five
            // attempts are made, each after a sleep of 1 ms. Only the failure left after the last
            // one is printed.
            for (int attempt = 0; attempt < kConvertTries && !converted; ++attempt) {
                Sleep(1);
                converted = RunConversion(*conversion, file);
            }
            if (converted) {
                m_console.PrintSuccess();
            } else {
                m_console.PrintFailed();
                m_console.PrintError(conversion->m_failure, 1, false);
                m_anyConversionFailed = true;
            }
            report = true;
        }
        if (report) {
            if (exitOnFinish) break;
            m_console.PrintStatusLine("\nWaiting for file. Press Q to quit...");
            report = false;
        }
        if (QuitKeyPressed()) break;
        Sleep(1);
    }
}

// The watchers and conversions are released by hand because the process ends inside
// MLibrary::cleanup, and the destructor of this object would not run.
void ConverterProgram::Shutdown(bool exitOnFinish) {
    m_console.Print("Exiting!\n");
    m_watchers.clear();
    m_conversions.clear();
    // Failures count only in an exit-on-finish run: one failed file gives status 1 there, while a
    // session left with Q gives 0.
    MLibrary::cleanup(exitOnFinish && m_anyConversionFailed ? kFailureStatus : 0, true);
    std::exit(0);  // cleanup with exitWhenDone does not return
}
