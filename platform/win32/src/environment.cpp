/*
 * Serves the Win32 environment calls from the process environment. "Path" in any case becomes
 * PATH, its list separators swapped between ';' and ':' on the way in and out; other names stay
 * case-sensitive. Both calls first consult a shared table of forced failures, which tests fill
 * through SetEnvironmentFailure.
 */
#include "win32/environment.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>

namespace {

struct Failure {
    bool m_get = false;
    bool m_set = false;
};

// Built on first use, so it is ready even for callers running during static initialization.
std::map<std::string, Failure>& Failures() {
    static std::map<std::string, Failure> failures;
    return failures;
}

bool IsPath(const char* name) { return strcasecmp(name, "Path") == 0; }

// The variable the name stands for here; "Path" is PATH whatever its case.
std::string NativeName(const char* name) { return IsPath(name) ? "PATH" : name; }

std::string Translate(std::string value, char from, char to) {
    for (char& c : value)
        if (c == from) c = to;
    return value;
}

const Failure* FailureOf(const char* name) {
    // Keyed by native name, so a failure set for "Path" also hits "PATH".
    const auto found = Failures().find(NativeName(name));
    return found == Failures().end() ? nullptr : &found->second;
}

}  // namespace

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    if (!name || !*name) return 0;
    if (const Failure* failure = FailureOf(name); failure && failure->m_get) return 0;
    const char* raw = std::getenv(NativeName(name).c_str());
    // An empty variable reads like an unset one: both give 0.
    if (!raw || !*raw) return 0;
    const std::string value = IsPath(name) ? Translate(raw, ':', ';') : std::string(raw);
    // The two results differ by the terminator. For "abc", size 3 or less returns 4, the size
    // needed, and leaves the buffer alone; size 4 copies and returns 3.
    if (!buffer || size <= value.size()) return static_cast<DWORD>(value.size() + 1);
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return static_cast<DWORD>(value.size());
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
    if (!name || !*name || std::strchr(name, '=')) return FALSE;
    if (const Failure* failure = FailureOf(name); failure && failure->m_set) return FALSE;
    const std::string native = NativeName(name);
    // A null value removes the variable, while an empty string sets it to empty.
    if (!value) return unsetenv(native.c_str()) == 0;
    const std::string text = IsPath(name) ? Translate(value, ';', ':') : std::string(value);
    return setenv(native.c_str(), text.c_str(), 1) == 0;
}

namespace win32 {

void SetEnvironmentFailure(const char* name, bool failGet, bool failSet) {
    // Clearing both flags drops the entry, so the variable behaves normally again.
    if (!failGet && !failSet) {
        Failures().erase(NativeName(name));
        return;
    }
    Failures()[NativeName(name)] = Failure{failGet, failSet};
}

void ClearEnvironmentFailures() { Failures().clear(); }

}  // namespace win32
