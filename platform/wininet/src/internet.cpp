/*
 * Performs blocking HTTP GETs on libcurl, with each transfer advancing only while its caller is
 * inside a call. A session lends its agent string to a request, which sends, waits for the headers
 * and then hands out the body read by read. libcurl's callbacks fill the request's status, length
 * and body buffer from within those same calls. Handles are object addresses kept in one locked
 * set, where the calls that take a handle look it up first. libcurl is initialised before any
 * request because a request needs a session.
 */
#include "wininet/wininet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

namespace {

constexpr long kConnectTimeoutSeconds = 3;
constexpr long kTotalTimeoutSeconds = 10;
// Body bytes held before the transfer pauses until the caller reads.
constexpr size_t kMaxPending = 64 * 1024;

class InternetObject {
public:
    InternetObject();
    virtual ~InternetObject();
    InternetObject(const InternetObject&) = delete;
    InternetObject& operator=(const InternetObject&) = delete;
};

// Allocated once and not freed, so the lock and the set below still exist for an object destroyed
// while the program exits.
std::mutex& HandleLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::unordered_set<InternetObject*>& Handles() {
    static auto* handles = new std::unordered_set<InternetObject*>;
    return *handles;
}

InternetObject::InternetObject() {
    std::lock_guard<std::mutex> guard(HandleLock());
    Handles().insert(this);
}

InternetObject::~InternetObject() {
    std::lock_guard<std::mutex> guard(HandleLock());
    Handles().erase(this);
}

// Gives null for a null handle, an address not in the set or an object of another kind, such as a
// session passed where a request is wanted. The lookup compares addresses without reading them, so
// it must come before dynamic_cast, which reads the object.
template <typename T>
T* FromHandle(HINTERNET handle) {
    std::lock_guard<std::mutex> guard(HandleLock());
    auto* object = static_cast<InternetObject*>(handle);
    if (!handle || !Handles().count(object)) return nullptr;
    return dynamic_cast<T*>(object);
}

class Session final : public InternetObject {
public:
    explicit Session(std::string agent) : m_agent(std::move(agent)) {}
    std::string m_agent;
};

std::string Lower(std::string text) {
    // tolower is undefined for negative values, which a byte above 127 can be as a plain char,
    // hence the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}

// A decimal number that fits 32 bits, else false.
bool ParseNumber(const std::string& text, DWORD& value) {
    // 4294967295 has ten digits, and the limit also keeps the 64-bit sum from overflowing.
    // "4294967296" passes here but fails the range check below. value is written only on success.
    if (text.empty() || text.size() > 10) return false;
    uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number > 0xFFFFFFFFull) return false;
    value = static_cast<DWORD>(number);
    return true;
}

class Request final : public InternetObject {
public:
    Request() : m_easy(curl_easy_init()), m_multi(curl_multi_init()) {}
    ~Request() override {
        // The easy handle must leave the multi handle before either is cleaned up. The header list
        // goes last because libcurl holds a pointer to it, not a copy.
        if (m_multi && m_easy) curl_multi_remove_handle(m_multi, m_easy);
        if (m_easy) curl_easy_cleanup(m_easy);
        if (m_multi) curl_multi_cleanup(m_multi);
        curl_slist_free_all(m_headers);
    }

    bool Open(const Session& session, const std::string& url, const std::string& extraHeaders, DWORD flags) {
        if (!m_easy || !m_multi) return false;
        if (Lower(url.substr(0, 7)) != "http://") return false;
        if (flags & INTERNET_FLAG_RELOAD) AddHeader("Cache-Control: no-cache");
        if (flags & INTERNET_FLAG_PRAGMA_NOCACHE) AddHeader("Pragma: no-cache");
        AddHeader("Connection: close");
        // Splits at "\r\n" and drops blank lines. For "A: 1\r\nB: 2" the first end is 4 and start
        // becomes 6; no further break is found, so end is the size, 10, and start 12 ends the
        // loop.
        for (size_t start = 0; start < extraHeaders.size();) {
            size_t end = extraHeaders.find("\r\n", start);
            if (end == std::string::npos) end = extraHeaders.size();
            const std::string line = Trim(extraHeaders.substr(start, end - start));
            if (!line.empty()) AddHeader(line);
            start = end + 2;
        }
        curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http");
        curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(m_easy, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
        // Keeps libcurl from using signals for its time-outs, which would not suit a program with
        // several threads.
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_easy, CURLOPT_USERAGENT, session.m_agent.c_str());
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &Request::OnHeader);
        curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &Request::OnBody);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
        if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK) return false;
        // Success means that headers came, whatever the status: a 404 opens too. A transfer that
        // breaks after its headers also opens, and Read reports the failure later.
        Drive([this] { return m_headersDone; });
        return m_headersDone;
    }

    bool QueryNumber(DWORD query, DWORD& value) const {
        if (query == HTTP_QUERY_STATUS_CODE) {
            value = m_status;
            return true;
        }
        if (query == HTTP_QUERY_CONTENT_LENGTH) return m_hasLength && ParseNumber(m_length, value);
        return false;
    }

    bool Read(char* out, DWORD size, DWORD& read) {
        read = 0;
        if (size == 0) return true;
        // Buffered bytes are handed out without touching the network, even when the transfer has
        // since failed; the failure shows once they are used up.
        if (Unread() == 0 && !m_finished) {
            if (m_paused) {
                // Cleared before resuming, since curl_easy_pause may call OnBody at once and
                // OnBody may set the flag again. Clearing it afterwards would lose that new pause
                // and leave the transfer stuck.
                m_paused = false;
                curl_easy_pause(m_easy, CURLPAUSE_CONT);
            }
            Drive([this] { return Unread() > 0; });
        }
        if (Unread() == 0) return m_finished && m_result == CURLE_OK;
        // May give less than asked for: with 1000 bytes buffered, a read of 4096 returns 1000.
        const size_t n = std::min<size_t>(size, Unread());
        std::memcpy(out, m_body.data() + m_offset, n);
        m_offset += n;
        if (m_offset == m_body.size()) {
            m_body.clear();
            m_offset = 0;
        }
        read = static_cast<DWORD>(n);
        return true;
    }

private:
    size_t Unread() const { return m_body.size() - m_offset; }

    void AddHeader(const std::string& line) { m_headers = curl_slist_append(m_headers, line.c_str()); }

    // Runs the transfer until done() holds or it has ended.
    template <typename Done>
    void Drive(Done done) {
        while (!m_finished && !done()) {
            int running = 0;
            if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
                // Ends the transfer with an error code, so that Read returns false instead of
                // taking the missing bytes for the end of the body.
                m_finished = true;
                m_result = CURLE_FAILED_INIT;
                break;
            }
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                m_finished = true;
                m_result = message->data.result;
            }
            // Checked again before waiting, as the perform above may have met the condition and
            // the poll could then sleep up to 100 ms for nothing.
            if (m_finished || done()) break;
            curl_multi_poll(m_multi, nullptr, 0, 100, nullptr);
        }
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Request*>(user);
        const std::string line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new response (after an interim 1xx one): forget the last.
            self->m_hasLength = false;
            self->m_length.clear();
            const size_t space = line.find(' ');
            DWORD status = 0;
            self->m_status = space != std::string::npos && ParseNumber(Trim(line.substr(space + 1, 3)), status)
                                 ? status
                                 : 0;
        } else if (Trim(line).empty()) {
            // The blank line ends a header block. After a 100 response the status is below 200, so
            // the wait goes on for the final one.
            if (self->m_status >= 200) self->m_headersDone = true;
        } else {
            const size_t colon = line.find(':');
            if (colon != std::string::npos && Lower(Trim(line.substr(0, colon))) == "content-length") {
                self->m_hasLength = true;
                self->m_length = Trim(line.substr(colon + 1));
            }
        }
        return size * count;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Request*>(user);
        self->m_headersDone = true;
        // libcurl keeps a refused piece and delivers it again after the pause. The test precedes
        // the append, so the buffer can pass the limit by one piece: 65000 unread bytes still
        // accept 16384 more.
        if (self->Unread() >= kMaxPending) {
            self->m_paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        self->m_body.append(data, size * count);
        return size * count;
    }

    CURL* m_easy;
    CURLM* m_multi;
    curl_slist* m_headers = nullptr;
    std::string m_body;
    size_t m_offset = 0;
    bool m_headersDone = false;
    bool m_finished = false;
    bool m_paused = false;
    // Meaningful only once m_finished is set.
    CURLcode m_result = CURLE_OK;
    DWORD m_status = 0;
    bool m_hasLength = false;
    std::string m_length;
};

void InitializeCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR, LPCSTR, DWORD) {
    if (accessType != INTERNET_OPEN_TYPE_PRECONFIG) return nullptr;
    InitializeCurl();
    return new Session(agent ? agent : "");
}

HINTERNET InternetOpenUrlA(HINTERNET internet, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR) {
    const Session* session = FromHandle<Session>(internet);
    if (!session || !url) return nullptr;
    std::string extra;
    if (headers) extra = headersLength == static_cast<DWORD>(-1) ? std::string(headers) : std::string(headers, headersLength);
    auto* request = new Request();
    // The request keeps no pointer to the session and libcurl copies the URL and agent strings, so
    // the session may be closed while the request is still being read.
    if (!request->Open(*session, url, extra, flags)) {
        delete request;
        return nullptr;
    }
    return request;
}

BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD) {
    const Request* open = FromHandle<Request>(request);
    if (!open || !buffer || !bufferLength || !(infoLevel & HTTP_QUERY_FLAG_NUMBER)) return FALSE;
    if (*bufferLength < sizeof(DWORD)) {
        *bufferLength = sizeof(DWORD);
        return FALSE;
    }
    DWORD value = 0;
    // The low 16 bits choose the value: 0x20000013 asks for 0x13, which is 19, the status code.
    if (!open->QueryNumber(infoLevel & 0xFFFFu, value)) return FALSE;
    std::memcpy(buffer, &value, sizeof value);
    *bufferLength = sizeof(DWORD);
    return TRUE;
}

BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead) {
    Request* request = FromHandle<Request>(file);
    if (!request || !bytesRead || (!buffer && bytesToRead)) return FALSE;
    DWORD read = 0;
    const bool ok = request->Read(static_cast<char*>(buffer), bytesToRead, read);
    *bytesRead = read;
    return ok ? TRUE : FALSE;
}

BOOL InternetCloseHandle(HINTERNET handle) {
    // Asking for the base type accepts sessions and requests alike; the virtual destructor then
    // ends the right one and takes it out of the set.
    InternetObject* object = FromHandle<InternetObject>(handle);
    if (!object) return FALSE;
    delete object;
    return TRUE;
}
