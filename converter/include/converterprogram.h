#pragma once
// The converter's road from the command line to the shutdown: folder choice,
// Maya start-up, the six conversions with their watchers, the start pass and
// the watch-and-convert loop.

#include <string>
#include <vector>

#include "consoleoutput.h"
#include "conversion.h"
#include "converteroptions.h"
#include "folderwatcher.h"
#include "win32/keyboard.h"

class ConverterProgram {
public:
    ConverterProgram();
    ~ConverterProgram();

    // The exit status for the roads that return; the others end the process
    // through MLibrary::cleanup.
    int Run(int argc, char** argv);

    // Takes the command-line folders; false (after a key wait) when one does
    // not exist.
    bool LoadCommandLineConfig(const ConverterOptions& options);
    // Reads brim.config; false (after a key wait) when there is none. A file
    // that does not give two existing folders ends the process with status 1.
    bool LoadConfigFile();
    // Starts Maya and its FBX plug-in, registers the conversions and watchers
    // and runs the start pass. False (after a key wait) when Maya does not
    // start; a failed plug-in load ends the process with status 1.
    bool StartUp();
    // Converts the watcher's files whose outputs are missing or stale and
    // appends their names to converted.
    void RefreshWatcher(KUTL::FolderWatcher& watcher, std::vector<std::string>& converted);
    // Converts every added or modified source until Q or Escape is pressed,
    // or after the first pass with exitOnFinish.
    void RunWatchLoop(bool exitOnFinish);
    // Ends the process: status 0, or 1 with exitOnFinish when a conversion
    // failed.
    [[noreturn]] void Shutdown(bool exitOnFinish);

    const ConversionList& Conversions() const { return m_conversions; }
    bool AnyConversionFailed() const { return m_anyConversionFailed; }

private:
    bool QuitKeyPressed() const;

    ConversionList m_conversions;
    std::vector<KUTL::FolderWatcher> m_watchers;
    ConsoleOutput m_console;
    HWND m_consoleWindow = nullptr;
    bool m_anyConversionFailed = false;
};
