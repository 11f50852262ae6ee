#pragma once
// The new-version check: a thread that compares the installed game's version
// number with the version server's copy, polling until the server's number is
// higher, and then hands the main thread one message.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace KEDT {

// The local version file, relative to the working folder.
inline constexpr char kLocalVersionFile[] = "..\\..\\Resources\\Update\\Vey_Version.txt";

// Scans a version text: optional blanks, one word (skipped), blanks, a decimal
// number ("%*s%f"); the rest is ignored. False when no number follows the word.
bool ScanVersionNumber(const char* text, float* number);

// Reads the first line (at most 255 characters) of the local version file
// (a data path, mapped by the platform layer) into *number: 0 when the line
// holds no number or cannot be read. False, *number untouched, when the file
// does not exist.
bool ReadLocalVersion(const std::string& path, float* number);

struct VersionMessage {
    std::string m_title;
    std::string m_text;
};

class VersionCheck {
public:
    // The download: on success a malloc'ed text ending in 0 that the caller
    // frees (KUTL::DownloadVersionFile's contract).
    using Downloader = std::function<bool(char** buffer, uint32_t* length)>;

    // Polls with download every interval (30 s in the editor).
    VersionCheck(Downloader download, std::chrono::milliseconds interval);
    // Stops and joins the thread.
    ~VersionCheck();
    VersionCheck(const VersionCheck&) = delete;
    VersionCheck& operator=(const VersionCheck&) = delete;

    // Reads the local number from localFile and starts the poll thread; when
    // the file does not exist, or the thread was started before, nothing
    // starts. True when this call started it.
    bool Start(const std::string& localFile);
    // Requests the stop, which ends a wait at once (a download in progress
    // ends first), and joins the thread.
    void Stop();
    // The handed-over message, taken once; false while there is none.
    bool TakeMessage(VersionMessage* message);
    // Whether the thread was started.
    bool Started() const { return m_thread.joinable(); }

private:
    // The thread: download, compare, wait or hand over and end.
    void VersionPollThread();

    Downloader m_download;
    std::chrono::milliseconds m_interval;
    float m_localVersion = 0.0f;  // written before the thread starts

    // Shared with the thread, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    bool m_hasMessage = false;
    VersionMessage m_message;

    std::thread m_thread;
};

}  // namespace KEDT
