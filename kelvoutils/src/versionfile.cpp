#include "versionfile.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "win32/environment.h"
#include "win32/registry.h"
#include "wininet/wininet.h"

namespace KUTL {
namespace {

constexpr const char* kSettingsKey = "Software\\Kelvo\\Editor";
constexpr const char* kServerValue = "VersionServer";
constexpr const char* kServerVariable = "KELVO_VERSION_SERVER";
constexpr const char* kVersionFilePath = "/files/games/Vey/Vey_Version.txt";
// Reload from the server and send the no-cache pragma.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE;

std::string ReadSetting() {
    char value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA(kServerVariable, value, sizeof value);
    if (length > 0 && length < sizeof value) return std::string(value, length);

    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD size = sizeof value;
    std::string text;
    if (RegQueryValueExA(key, kServerValue, nullptr, nullptr, reinterpret_cast<LPBYTE>(value), &size) ==
        ERROR_SUCCESS)
        text = value;
    RegCloseKey(key);
    return text;
}

// "host" or "host:port" with a host of letters, digits, '.' and '-' and a port
// of 1 to 65535; anything else (a path, user names, another scheme) is refused.
bool IsServerAddress(const std::string& address) {
    const size_t colon = address.find(':');
    const std::string host = address.substr(0, colon);
    if (host.empty() || host.front() == '-' || host.front() == '.') return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    if (colon == std::string::npos) return true;
    const std::string port = address.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    const int number = std::atoi(port.c_str());
    return number >= 1 && number <= 65535;
}

bool QueryNumber(HINTERNET request, DWORD query, DWORD& value) {
    DWORD size = sizeof value;
    return HttpQueryInfoW(request, query | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr) != FALSE;
}

// Reads the whole body of an accepted response into a new block.
char* ReadBody(HINTERNET request, DWORD contentLength) {
    char* data = static_cast<char*>(std::malloc(static_cast<size_t>(contentLength) + 1));
    if (!data) return nullptr;
    DWORD received = 0;
    for (;;) {
        DWORD read = 0;
        // Never more than the room before the final byte: a longer body is cut.
        if (!InternetReadFile(request, data + received, contentLength - received, &read)) {
            std::free(data);
            return nullptr;
        }
        if (read == 0) break;
        received += read;
    }
    if (received < contentLength) {
        std::free(data);
        return nullptr;
    }
    data[contentLength] = '\0';
    return data;
}

}  // namespace

bool DownloadVersionFile(char** buffer, uint32_t* length) {
    if (!buffer || !length) return false;
    const std::string server = ReadSetting();
    if (!IsServerAddress(server)) return false;
    const std::string url = "http://" + server + kVersionFilePath;

    HINTERNET internet = InternetOpenA("KelvoUtils", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!internet) return false;
    HINTERNET request = InternetOpenUrlA(internet, url.c_str(), nullptr, static_cast<DWORD>(-1), kRequestFlags, 0);
    if (!request) {
        InternetCloseHandle(internet);
        return false;
    }
    char* data = nullptr;
    DWORD status = 0;
    DWORD contentLength = 0;
    // An error page is no version file; an unknown or oversized length is
    // refused before anything is allocated.
    if (QueryNumber(request, HTTP_QUERY_STATUS_CODE, status) && status == 200 &&
        QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH, contentLength) && contentLength <= kMaxVersionFileSize)
        data = ReadBody(request, contentLength);
    InternetCloseHandle(request);
    InternetCloseHandle(internet);
    if (!data) return false;
    *buffer = data;
    *length = contentLength + 1;
    return true;
}

}  // namespace KUTL
