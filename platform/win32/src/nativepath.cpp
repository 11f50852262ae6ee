#include "win32/nativepath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace win32 {
namespace {

bool Present(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// The entry of folder whose name equals name without regard to case; among
// several, the first in byte order so the choice is stable.
bool FindCaseInsensitive(const std::string& folder, const std::string& name, std::string& found) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    std::vector<std::string> matches;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) matches.emplace_back(entry->d_name);
    }
    closedir(dir);
    if (matches.empty()) return false;
    found = *std::min_element(matches.begin(), matches.end());
    return true;
}

}  // namespace

std::string ToNativePath(std::string_view windowsPath) {
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || Present(path)) return path;

    // Walk the components; once one matches nothing, the rest stays as written.
    std::string result;
    size_t pos = 0;
    bool resolving = true;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        size_t end = slash == std::string::npos ? path.size() : slash;
        std::string component = path.substr(pos, end - pos);
        if (resolving && !component.empty() && component != "." && component != "..") {
            std::string candidate = result + component;
            if (!Present(candidate)) {
                std::string found;
                if (FindCaseInsensitive(result, component, found)) {
                    component = found;
                } else {
                    resolving = false;
                }
            }
        }
        result += component;
        if (slash == std::string::npos) break;
        result += '/';
        pos = slash + 1;
    }
    return result;
}

}  // namespace win32
