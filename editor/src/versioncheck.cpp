/*
 * Polls for a newer version on a background thread and keeps a notice for the caller. Start reads
 * the local number and launches the loop, which downloads, compares and sleeps until a newer
 * number turns up or Stop wakes it. The notice waits under m_mutex until TakeMessage moves it out.
 * m_localVersion is written before the thread starts, so the loop reads it without the lock.
 */
#include "versioncheck.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "win32/nativepath.h"

namespace KEDT {

namespace {

const char kNewVersionTitle[] = "New Version";
const char kNewVersionText[] = "A new version of the game is available! Run Hopgate to get the newest version.";

}  // namespace

// Skips the first word and reads the number after it: "version 1.25" gives 1.25, while "1.25"
// alone fails and leaves *number untouched.
bool ScanVersionNumber(const char* text, float* number) {
    if (text == nullptr) return false;
    float value = 0.0f;
    if (std::sscanf(text, "%*s%f", &value) != 1) return false;
    *number = value;
    return true;
}

bool ReadLocalVersion(const std::string& path, float* number) {
    std::FILE* file = std::fopen(win32::ToNativePath(path).c_str(), "r");
    if (file == nullptr) {
        // A missing file means no check. One that cannot be opened or parsed counts as version 0,
        // so any positive remote number is newer.
        if (errno == ENOENT || errno == ENOTDIR) return false;
        *number = 0.0f;  // there, but not readable
        return true;
    }
    char line[256] = {};
    float value = 0.0f;
    if (std::fgets(line, sizeof line, file) == nullptr || !ScanVersionNumber(line, &value)) value = 0.0f;
    std::fclose(file);
    *number = value;
    return true;
}

VersionCheck::VersionCheck(Downloader download, std::chrono::milliseconds interval)
    : m_download(std::move(download)), m_interval(interval) {}

VersionCheck::~VersionCheck() { Stop(); }

bool VersionCheck::Start(const std::string& localFile) {
    if (m_thread.joinable() || !ReadLocalVersion(localFile, &m_localVersion)) return false;
    m_thread = std::thread(&VersionCheck::VersionPollThread, this);
    return true;
}

void VersionCheck::Stop() {
    {
        // The flag changes under the mutex so that the loop cannot miss it between testing it and
        // falling asleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool VersionCheck::TakeMessage(VersionMessage* message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_hasMessage) return false;
    m_hasMessage = false;
    *message = std::move(m_message);
    m_message = VersionMessage();
    return true;
}

void VersionCheck::VersionPollThread() {
    for (;;) {
        char* buffer = nullptr;
        uint32_t length = 0;
        bool newer = false;
        if (m_download && m_download(&buffer, &length)) {
            float remote = 0.0f;
            newer = ScanVersionNumber(buffer, &remote) && remote > m_localVersion;
            std::free(buffer);
        }
        // Locked after the download, so a slow one does not block TakeMessage.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (newer) {
            m_message = VersionMessage{kNewVersionTitle, kNewVersionText};
            m_hasMessage = true;
            return;
        }
        if (m_wake.wait_for(lock, m_interval, [this] { return m_stopRequested; })) return;
    }
}

}  // namespace KEDT
