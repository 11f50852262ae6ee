/*
 * Imitates the registry with string values held in memory and in one settings file. RegOpenKeyExA
 * copies the registered defaults, applies the file on top and hands out a heap snapshot of one
 * key's values; RegQueryValueExA reads that snapshot and RegCloseKey frees it. A change to the
 * defaults or the file therefore shows only in keys opened afterwards. One lock guards the shared
 * state, while a snapshot is not changed after it is made.
 */
#include "win32/registry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>

#include "win32/regularfile.h"

using win32::OpenRegularFile;

namespace {

// A settings file holds a few keys; what lies beyond this is not read, so a
// huge file cannot fill the memory.
constexpr size_t kMaxSettingsFile = size_t{16} << 20;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Doubles as the test for a predefined root. RegQueryValueExA and RegCloseKey treat a key as an
// OpenKey pointer only after this has returned null for it.
const char* RootName(HKEY root) {
    if (root == HKEY_CLASSES_ROOT) return "hkey_classes_root";
    if (root == HKEY_CURRENT_USER) return "hkey_current_user";
    if (root == HKEY_LOCAL_MACHINE) return "hkey_local_machine";
    return nullptr;
}

// Keys by full lower-case name ("hkey_local_machine\software\..."), values by
// lower-case name.
using Values = std::map<std::string, std::string>;
using Keys = std::map<std::string, Values>;

// m_lock guards the other members, so a function takes it before it reads or changes them.
struct RegistryState {
    std::mutex m_lock;
    Keys m_defaults;
    std::string m_fileOverride;
    bool m_failNextClose = false;
};

RegistryState& State() {
    static RegistryState state;
    return state;
}

std::string TrimSeparators(std::string key) {
    while (!key.empty() && key.back() == '\\') key.pop_back();
    return key;
}

// Must be called with the lock held, as it reads m_fileOverride. The first source that is set and
// not empty wins; with none, the empty result makes ApplySettingsFile do nothing.
std::string SettingsFile(const RegistryState& state) {
    if (!state.m_fileOverride.empty()) return state.m_fileOverride;
    if (const char* file = std::getenv("KELVO_REGISTRY_FILE"); file && *file) return file;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/kelvo/registry.reg";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/kelvo/registry.reg";
    return {};
}

// A quoted string starting at text[pos]; pos moves past the closing quote.
std::optional<std::string> ReadQuoted(const std::string& text, size_t& pos) {
    if (pos >= text.size() || text[pos] != '"') return std::nullopt;
    std::string out;
    for (++pos; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        // The backslash is dropped and the next character kept as it is: C:\\Data in the file
        // becomes C:\Data, \" does not end the string, and \n gives a plain n.
        if (c == '\\' && pos + 1 < text.size()) out += text[++pos];
        else out += c;
    }
    // Without a closing quote there is no string, and the caller skips the entry.
    return std::nullopt;
}

// Applies the settings file to the keys; lines it does not understand are skipped.
void ApplySettingsFile(const std::string& file, Keys& keys) {
    if (file.empty()) return;
    // A pipe or folder under the file's name is never opened for reading.
    std::FILE* handle = OpenRegularFile(file, "rb");
    if (!handle) return;
    std::string text;
    char buffer[4096];
    // Reaching the limit is not an error: what has been read so far is still applied.
    for (size_t n; text.size() < kMaxSettingsFile && (n = std::fread(buffer, 1, sizeof buffer, handle)) > 0;)
        text.append(buffer, n);
    std::fclose(handle);
    std::istringstream in(text);
    std::string line;
    std::string current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == ';') continue;
        if (line[start] == '[') {
            // The last bracket on the line ends the name, so [a]b] names the key a]b.
            const size_t end = line.rfind(']');
            if (end == std::string::npos || end <= start) continue;
            std::string name = line.substr(start + 1, end - start - 1);
            const bool remove = !name.empty() && name[0] == '-';
            if (remove) name.erase(0, 1);
            current = TrimSeparators(Lower(name));
            if (remove) {
                // Removes the key of exactly this name; its subkeys are entries of their own and
                // stay. With current empty, value lines are skipped until the next section that
                // names a key.
                keys.erase(current);
                current.clear();
            } else {
                // Creates the key even if no value follows, so that opening it succeeds.
                keys[current];
            }
            continue;
        }
        if (current.empty()) continue;
        size_t pos = start;
        const std::optional<std::string> name = ReadQuoted(line, pos);
        if (!name || pos >= line.size() || line[pos] != '=') continue;
        ++pos;
        // An entry of the form "name"=- deletes the value, which lets the file take away a
        // default.
        if (pos < line.size() && line[pos] == '-') {
            keys[current].erase(Lower(*name));
            continue;
        }
        // Data that is not a quoted string is skipped, and text after the closing quote is
        // ignored.
        if (const std::optional<std::string> value = ReadQuoted(line, pos)) keys[current][Lower(*name)] = *value;
    }
}

struct OpenKey {
    Values m_values;
};

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    const char* root = RootName(key);
    if (!root) return ERROR_INVALID_HANDLE;
    // Built in the same form as the stored names: HKEY_CURRENT_USER with "Software\Demo\" becomes
    // "hkey_current_user\software\demo".
    const std::string name = TrimSeparators(std::string(root) + (subKey && *subKey ? "\\" + Lower(subKey) : ""));
    Keys keys;
    {
        RegistryState& state = State();
        std::lock_guard<std::mutex> guard(state.m_lock);
        // Working on a copy keeps deletions in the file from reaching the registered defaults.
        keys = state.m_defaults;
        ApplySettingsFile(SettingsFile(state), keys);
    }
    const auto found = keys.find(name);
    if (found == keys.end()) return ERROR_FILE_NOT_FOUND;
    *result = reinterpret_cast<HKEY>(new OpenKey{found->second});
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    // A predefined root has no snapshot behind it, so its values can be read only through a key
    // opened with an empty subKey.
    if (!key || RootName(key)) return ERROR_INVALID_HANDLE;
    const OpenKey* open = reinterpret_cast<const OpenKey*>(key);
    const auto found = open->m_values.find(Lower(valueName ? valueName : ""));
    if (found == open->m_values.end()) return ERROR_FILE_NOT_FOUND;
    // Counts the terminator, so "abc" needs 4 bytes.
    const DWORD needed = static_cast<DWORD>(found->second.size() + 1);
    if (type) *type = REG_SZ;
    if (!data) {
        if (dataSize) *dataSize = needed;
        return ERROR_SUCCESS;
    }
    if (!dataSize) return ERROR_INVALID_PARAMETER;
    // Nothing is copied; the caller learns the size needed and can try again with a larger buffer.
    if (*dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, found->second.c_str(), needed);
    *dataSize = needed;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (!key) return ERROR_INVALID_HANDLE;
    if (RootName(key)) return ERROR_SUCCESS;
    delete reinterpret_cast<OpenKey*>(key);
    RegistryState& state = State();
    std::lock_guard<std::mutex> guard(state.m_lock);
    // The snapshot is already freed here, so the key must not be used or closed again even though
    // an error is returned. Closing a predefined root returns earlier and leaves the flag set.
    if (state.m_failNextClose) {
        state.m_failNextClose = false;
        return ERROR_INVALID_HANDLE;
    }
    return ERROR_SUCCESS;
}

namespace win32 {

void RegisterRegistryDefault(HKEY root, const std::string& subKey, const std::string& valueName,
                             const std::string& value) {
    const char* rootName = RootName(root);
    if (!rootName) return;
    RegistryState& state = State();
    std::lock_guard<std::mutex> guard(state.m_lock);
    // Registering the same value again replaces it. An empty subKey leaves just the root name, as
    // the trailing separator is trimmed.
    state.m_defaults[TrimSeparators(std::string(rootName) + "\\" + Lower(subKey))][Lower(valueName)] = value;
}

void SetRegistryFile(const std::string& path) {
    RegistryState& state = State();
    std::lock_guard<std::mutex> guard(state.m_lock);
    // An empty path brings back the lookup through the environment.
    state.m_fileOverride = path;
}

void ClearRegistryDefaults() {
    RegistryState& state = State();
    std::lock_guard<std::mutex> guard(state.m_lock);
    state.m_defaults.clear();
}

void FailNextRegistryClose() {
    RegistryState& state = State();
    std::lock_guard<std::mutex> guard(state.m_lock);
    state.m_failNextClose = true;
}

}  // namespace win32
