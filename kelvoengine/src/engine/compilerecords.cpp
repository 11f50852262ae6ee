/*
 * Reads a compile database and turns a record of it into the arguments for building the same
 * source as position-independent code. ParseCompileRecords reads the JSON, FindCompileRecord picks
 * the record for a source file, and ModuleCompileArguments rewrites its options. Both that
 * function and SanitizerOptions get their words from RecordArguments, which splits the command
 * line when a record has no argument list.
 */
#include "engine/compilerecords.h"

#include <cctype>
#include <filesystem>

namespace KENG {
namespace {

// A small reader for the JSON that CMake writes: values are strings, arrays
// of strings and objects; anything else is skipped.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : m_text(text) {}

    // Returns false on malformed text, possibly after adding some records. A well-formed entry
    // that lacks a file or a command is dropped without an error.
    bool ReadRecords(std::vector<CompileRecord>& records) {
        if (!Expect('[')) return false;
        if (Peek(']')) return true;
        do {
            CompileRecord record;
            std::string command;
            if (!ReadRecord(record, command)) return false;
            // An argument list wins over a command string, whichever key came first, since it
            // needs no splitting.
            if (record.m_arguments.empty()) record.m_command = std::move(command);
            if (!record.m_file.empty() && (!record.m_arguments.empty() || !record.m_command.empty()))
                records.push_back(std::move(record));
        } while (Expect(','));
        return Expect(']');
    }

private:
    bool ReadRecord(CompileRecord& record, std::string& command) {
        if (!Expect('{')) return false;
        if (Peek('}')) return true;
        do {
            std::string key;
            if (!ReadString(key) || !Expect(':')) return false;
            if (key == "arguments") {
                if (!ReadStrings(record.m_arguments)) return false;
                // In a do-while loop, continue jumps to the condition, so the comma is still
                // consumed before the next key.
                continue;
            }
            std::string value;
            if (!ReadValue(value)) return false;
            if (key == "directory") record.m_directory = value;
            else if (key == "file") record.m_file = value;
            else if (key == "command") command = value;
        } while (Expect(','));
        return Expect('}');
    }

    bool ReadStrings(std::vector<std::string>& values) {
        if (!Expect('[')) return false;
        if (Peek(']')) return true;
        do {
            std::string value;
            if (!ReadString(value)) return false;
            values.push_back(value);
        } while (Expect(','));
        return Expect(']');
    }

    // A string, or any other scalar read as text.
    bool ReadValue(std::string& value) {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '"') return ReadString(value);
        const size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != '}') ++m_pos;
        value = m_text.substr(start, m_pos - start);
        // Running into the end of the text means that the enclosing object was never closed.
        return m_pos < m_text.size();
    }

    // Decodes escapes while copying; false means that the text ended before the closing quote.
    bool ReadString(std::string& out) {
        if (!Expect('"')) return false;
        out.clear();
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) return false;
            const char e = m_text[m_pos++];
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    if (m_pos + 4 > m_text.size()) return false;
                    const unsigned code = static_cast<unsigned>(std::stoul(m_text.substr(m_pos, 4), nullptr, 16));
                    m_pos += 4;
                    // Paths and options are ASCII; keep others as UTF-8.
                    if (code < 0x80) {
                        out += static_cast<char>(code);
                    } else if (code < 0x800) {
                        out += static_cast<char>(0xC0 | (code >> 6));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (code >> 12));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    }
                    break;
                }
                // Covers the escaped quote, backslash and slash, which stand for themselves.
                default: out += e; break;
            }
        }
        return false;
    }

    void SkipSpace() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    }
    // Skips white space and consumes the character if it matches. On a mismatch the character
    // stays in place, which lets callers try something else.
    bool Peek(char c) {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool Expect(char c) { return Peek(c); }

    // Held by reference, so the text must outlive the reader.
    const std::string& m_text;
    size_t m_pos = 0;
};

// Makes paths comparable by text alone, without touching the disk or resolving symbolic links:
// "../src/a.cpp" in "/b/build" becomes "/b/src/a.cpp".
std::string Normal(const std::string& file, const std::string& directory) {
    std::filesystem::path path(file);
    if (path.is_relative() && !directory.empty()) path = std::filesystem::path(directory) / path;
    return path.lexically_normal().string();
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

}  // namespace

std::vector<CompileRecord> ParseCompileRecords(const std::string& json) {
    std::vector<CompileRecord> records;
    JsonReader reader(json);
    // Records read before an error are thrown away, so callers get the whole database or an empty
    // list.
    if (!reader.ReadRecords(records)) records.clear();
    return records;
}

// Splits by the quoting rules of a POSIX shell, without expanding variables: g++ -DX="a b" 'c d'
// gives the three words g++, -DX=a b and c d.
std::vector<std::string> SplitCommandLine(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty() so that a pair of empty quotes still yields an empty argument.
    bool inWord = false;
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\\' && i + 1 < command.size()) {
            word += command[++i];
        } else if (c == '\'') {
            // Nothing is escaped between single quotes. A missing closing quote takes the rest of
            // the command.
            const size_t end = command.find('\'', i + 1);
            word += command.substr(i + 1, (end == std::string::npos ? command.size() : end) - i - 1);
            i = end == std::string::npos ? command.size() : end;
        } else if (c == '"') {
            for (++i; i < command.size() && command[i] != '"'; ++i) {
                // Between double quotes a backslash is dropped only before one of these four
                // characters; before others, as in "a\d", it stays in the word.
                if (command[i] == '\\' && i + 1 < command.size() &&
                    std::string("\"\\$`").find(command[i + 1]) != std::string::npos)
                    ++i;
                word += command[i];
            }
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::vector<std::string> RecordArguments(const CompileRecord& record) {
    return record.m_arguments.empty() ? SplitCommandLine(record.m_command) : record.m_arguments;
}

// The result points into records and holds only while that vector is unchanged; null means no
// match. The requested file is not joined to a directory, so a relative path can match only a
// record that normalizes to the same relative path.
const CompileRecord* FindCompileRecord(const std::vector<CompileRecord>& records, const std::string& file) {
    const std::string wanted = Normal(file, std::string());
    const std::string name = std::filesystem::path(wanted).filename().string();
    for (const CompileRecord& record : records) {
        // Only records of the same file name can match: normalize those alone.
        if (record.m_file.size() < name.size() ||
            record.m_file.compare(record.m_file.size() - name.size(), name.size(), name) != 0)
            continue;
        // The test above compares only endings, so "data.cpp" also gets past it when "a.cpp" is
        // wanted; the full path decides.
        if (Normal(record.m_file, record.m_directory) == wanted) return &record;
    }
    return nullptr;
}

// Drops the recorded output and dependency options and adds those of a module. For example g++ -O2
// -MD -MF a.d -o a.o -c a.cpp becomes the given compiler followed by -O2 -c a.cpp, -fPIC,
// -fvisibility=hidden and -o with the new object.
std::vector<std::string> ModuleCompileArguments(const CompileRecord& record, const std::string& compiler,
                                                const std::string& object) {
    std::vector<std::string> arguments{compiler};
    const std::vector<std::string> recorded = RecordArguments(record);
    // Starts at 1 because word 0 is the recorded compiler, which the given one replaces.
    for (size_t i = 1; i < recorded.size(); ++i) {
        const std::string& argument = recorded[i];
        if (argument == "-o" || argument == "-MF" || argument == "-MT" || argument == "-MQ") {
            ++i;  // and its value
            continue;
        }
        // Catches the joined forms such as -oa.o. The separate forms must be tested first, as they
        // have to skip their value too.
        if (argument == "-MD" || argument == "-MMD" || StartsWith(argument, "-o") || StartsWith(argument, "-MF"))
            continue;
        arguments.push_back(argument);
    }
    // Placed last so that they win over an earlier visibility or position-independence option.
    arguments.insert(arguments.end(), {"-fPIC", "-fvisibility=hidden", "-o", object});
    return arguments;
}

// Keeps the recorded order, which matters because a later -fno-sanitize option cancels an earlier
// -fsanitize one.
std::vector<std::string> SanitizerOptions(const CompileRecord& record) {
    std::vector<std::string> options;
    for (const std::string& argument : RecordArguments(record))
        if (StartsWith(argument, "-fsanitize") || StartsWith(argument, "-fno-sanitize")) options.push_back(argument);
    return options;
}

}  // namespace KENG
