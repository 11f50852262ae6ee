/*
 * Finds the user's documents folder, the one folder kind that SHGetFolderPathA answers for. The
 * sources are tried in order: the XDG_DOCUMENTS_DIR variable, the entry of that name in
 * user-dirs.dirs, then Documents under HOME. Whether the folder exists is not checked.
 */
#include "win32/shell.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// XDG_DOCUMENTS_DIR from the user-dirs file: a quoted absolute path or one
// starting with $HOME.
std::string FromUserDirs(const std::string& home) {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (config.empty()) {
        if (home.empty()) return std::string();
        config = home + "/.config";
    }
    std::ifstream file(config + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::string line;
    while (std::getline(file, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) continue;
            // Drops the 5 characters of $HOME: with home "/home/u", "$HOME/Docs" becomes
            // "/home/u/Docs".
            value = home + value.substr(5);
        }
        // A relative or empty value is passed over, and a later line can still supply the folder.
        if (!value.empty() && value.front() == '/') return value;
    }
    return std::string();
}

}  // namespace

HRESULT SHGetFolderPathA(void*, int folder, HANDLE, DWORD, LPSTR path) {
    if (!path) return E_FAIL;
    // Cleared first, so the failures below leave an empty string.
    path[0] = '\0';
    // The mask ignores flags above the low byte.
    if ((folder & 0xFF) != CSIDL_PERSONAL) return E_FAIL;
    const std::string home = Environment("HOME");
    std::string documents = Environment("XDG_DOCUMENTS_DIR");
    if (documents.empty()) documents = FromUserDirs(home);
    if (documents.empty() && !home.empty()) documents = home + "/Documents";
    // The path and its terminator must fit in MAX_PATH characters, the room the caller has to
    // provide.
    if (documents.empty() || documents.size() >= MAX_PATH) return E_FAIL;
    std::memcpy(path, documents.c_str(), documents.size() + 1);
    return S_OK;
}
