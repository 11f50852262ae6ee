#include "filepath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace D3D9Layer {

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string ResolveCase(const std::string& path) {
    if (Exists(path)) {
        return path;
    }
    std::string resolved = path.size() > 0 && path[0] == '/' ? "/" : "";
    size_t start = resolved.size();
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty()) {
            continue;
        }
        std::string candidate = resolved + component;
        if (!Exists(candidate) && component != "." && component != "..") {
            DIR* folder = opendir(resolved.empty() ? "." : resolved.c_str());
            if (folder != nullptr) {
                while (dirent* entry = readdir(folder)) {
                    if (strcasecmp(entry->d_name, component.c_str()) == 0) {
                        candidate = resolved + entry->d_name;
                        break;
                    }
                }
                closedir(folder);
            }
        }
        resolved = candidate + (end < path.size() ? "/" : "");
    }
    return resolved;
}

}  // namespace

bool ReadWindowsFile(const std::string& path, std::string* bytes) {
    std::string unixPath = path;
    for (char& c : unixPath) {
        if (c == '\\') {
            c = '/';
        }
    }
    std::string resolved = ResolveCase(unixPath);
    struct stat info;
    if (stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    std::ifstream file(resolved, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        return false;
    }
    *bytes = content.str();
    return true;
}

}  // namespace D3D9Layer
