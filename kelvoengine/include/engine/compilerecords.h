#pragma once
// The build tree's compile commands (compile_commands.json): how each unit of
// the program was compiled, so a rebuilt unit matches the running program.

#include <string>
#include <vector>

namespace KENG {

struct CompileRecord {
    std::string m_directory;               // where the command runs
    std::string m_file;                    // the unit's source, as recorded
    std::vector<std::string> m_arguments;  // the compiler first, when recorded as a list
    std::string m_command;                 // else the command line
};

// The record's command as arguments, the compiler first.
std::vector<std::string> RecordArguments(const CompileRecord& record);

// The records of a compile_commands.json text ("arguments" lists or "command"
// lines, split only when asked for); entries without a file or a command are
// passed over, and a text it cannot read gives none.
std::vector<CompileRecord> ParseCompileRecords(const std::string& json);

// A command line split as a POSIX shell splits words (quotes and backslashes
// removed); nothing is expanded.
std::vector<std::string> SplitCommandLine(const std::string& command);

// The record of a source file (both names made absolute and normal), else null.
const CompileRecord* FindCompileRecord(const std::vector<CompileRecord>& records, const std::string& file);

// The recorded command with the compiler replaced, its object written to
// object, dependency-file options dropped (they would rewrite the build
// tree's), and the options of a module unit added: position-independent code,
// hidden symbols.
std::vector<std::string> ModuleCompileArguments(const CompileRecord& record, const std::string& compiler,
                                                const std::string& object);

// The sanitizer options of a recorded command, which the link needs as well.
std::vector<std::string> SanitizerOptions(const CompileRecord& record);

}  // namespace KENG
