// The watch loop of the real program, run under a pseudo-terminal so that it
// sees a console: files that appear or change while it runs are converted,
// and Q or Escape ends it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "convertermain.h"
#include "testsupport/tempdir.h"
#include "win32/keyboard.h"
#include "win32/registry.h"

namespace {

using Clock = std::chrono::steady_clock;

// A process on the far side of a pseudo-terminal.
class TerminalProcess {
public:
    // Runs the converter executable with the arguments.
    explicit TerminalProcess(unsigned short columns = 100) : m_columns(columns) {}

    void Exec(std::vector<std::string> args, const std::string& folder = ".") {
        args.insert(args.begin(), BRIMHOLD_EXE);
        Start([&] {
            if (chdir(folder.c_str()) != 0) _exit(125);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            setenv("KELVO_REGISTRY_FILE", "/nonexistent/registry.reg", 1);
            execv(argv[0], argv.data());
            _exit(127);
        });
    }

    template <class Body>
    void Start(Body body) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = m_columns;
        std::fflush(nullptr);
        m_pid = forkpty(&m_master, nullptr, nullptr, &size);
        if (m_pid == 0) {
            alarm(60);
            body();
            _exit(126);
        }
        ASSERT_GT(m_pid, 0);
    }

    ~TerminalProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0) close(m_master);
    }

    // Reads until the text (colour and cursor sequences removed) appears after
    // what earlier calls matched.
    bool ReadUntil(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(20)) {
        const Clock::time_point end = Clock::now() + timeout;
        for (;;) {
            const size_t found = Plain().find(text, m_matched);
            if (found != std::string::npos) {
                m_matched = found + text.size();
                return true;
            }
            if (Clock::now() >= end || !ReadSome(50)) return false;
        }
    }

    void Send(const std::string& keys) { ASSERT_EQ(write(m_master, keys.data(), keys.size()), ssize_t(keys.size())); }

    // True while the process has not ended (it is not reaped here).
    bool Running() const {
        siginfo_t info{};
        return m_pid > 0 && waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

    // The exit status once the process ended, -1 on a timeout or a signal.
    int Wait(std::chrono::seconds timeout = std::chrono::seconds(20)) {
        const Clock::time_point end = Clock::now() + timeout;
        while (Clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                while (ReadSome(0)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ReadSome(20);
        }
        return -1;
    }

    const std::string& Raw() const { return m_raw; }

    // The output without escape sequences and carriage returns.
    std::string Plain() const {
        std::string plain;
        for (size_t i = 0; i < m_raw.size(); ++i) {
            if (m_raw[i] == '\x1b' && i + 1 < m_raw.size() && m_raw[i + 1] == '[') {
                i += 2;
                while (i < m_raw.size() && !(m_raw[i] >= 0x40 && m_raw[i] <= 0x7E)) ++i;
            } else if (m_raw[i] != '\r') {
                plain += m_raw[i];
            }
        }
        return plain;
    }

private:
    bool ReadSome(int milliseconds) {
        pollfd fd{m_master, POLLIN, 0};
        if (poll(&fd, 1, milliseconds) <= 0) return true;  // nothing yet
        char buffer[4096];
        const ssize_t n = read(m_master, buffer, sizeof buffer);
        if (n <= 0) return false;  // the far side closed
        m_raw.append(buffer, static_cast<size_t>(n));
        return true;
    }

    unsigned short m_columns;
    pid_t m_pid = -1;
    int m_master = -1;
    std::string m_raw;
    size_t m_matched = 0;
};

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class WatchLoop : public testing::Test {
protected:
    WatchLoop() {
        std::filesystem::create_directories(m_dir / "work/Sound");
        std::filesystem::create_directories(m_dir / "work/Art/Assets");
        std::filesystem::create_directories(m_dir / "res");
        std::filesystem::create_directories(m_dir / "staging");
    }

    std::vector<std::string> Args() const { return {"-i", m_dir.Str() + "/work", "-o", m_dir.Str() + "/res"}; }

    // Makes a file appear in the working copy at once (written elsewhere, then
    // moved in), so the watcher sees it complete.
    void Place(const std::string& relative, const std::string& content, time_t time) {
        const auto staged = m_dir.Write("staging/file", content);
        utimbuf times{time, time};
        utime(staged.c_str(), &times);
        std::filesystem::rename(staged, m_dir / "work" / relative);
    }

    static constexpr const char* kPrompt = "Waiting for file. Press Q to quit...";
    static constexpr const char* kConverted = "Converting File.......... SUCCESS!\n";

    testsupport::TempDir m_dir;
};

TEST_F(WatchLoop, ConvertsAddedAndModifiedFilesUntilQ) {
    TerminalProcess program;
    program.Exec(Args());
    ASSERT_TRUE(program.ReadUntil(kPrompt)) << program.Plain();

    Place("Sound/new.fev", "first", 1'700'000'000);
    ASSERT_TRUE(program.ReadUntil(kConverted)) << program.Plain();
    EXPECT_EQ(testsupport::TempDir::Read(m_dir / "res/Audio/new.fev"), "first");
    ASSERT_TRUE(program.ReadUntil(kPrompt));

    Place("Sound/new.fev", "second", 1'700'000'100);
    ASSERT_TRUE(program.ReadUntil(kConverted)) << program.Plain();
    EXPECT_EQ(testsupport::TempDir::Read(m_dir / "res/Audio/new.fev"), "second");

    // A file that only got a new name is not converted; one no conversion
    // handles gives no output at all.
    std::filesystem::rename(m_dir / "work/Sound/new.fev", m_dir / "work/Sound/moved.fev");
    Place("Sound/notes.txt", "text", 1'700'000'200);
    Place("Sound/after.fsb", "bank", 1'700'000'300);
    ASSERT_TRUE(program.ReadUntil(kConverted)) << program.Plain();
    EXPECT_EQ(testsupport::TempDir::Read(m_dir / "res/Audio/after.fsb"), "bank");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "res/Audio/moved.fev"));

    // A scene file that holds no scene fails every try: one failure line,
    // and the reason under it.
    Place("Art/Assets/m_crate.mb", "scene", 1'700'000'400);
    ASSERT_TRUE(program.ReadUntil("Converting File.......... FAILED!\n  the scene could not be exported to FBX\n"))
        << program.Plain();
    ASSERT_TRUE(program.ReadUntil(kPrompt));

    // A pipe named like a source is not converted: no reader waits on it.
    ASSERT_EQ(mkfifo((m_dir / "work/Sound/pipe.fev").c_str(), 0600), 0);
    Place("Sound/late.fev", "late", 1'700'000'500);
    ASSERT_TRUE(program.ReadUntil(kConverted)) << program.Plain();
    EXPECT_EQ(testsupport::TempDir::Read(m_dir / "res/Audio/late.fev"), "late");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "res/Audio/pipe.fev"));
    ASSERT_TRUE(program.ReadUntil(kPrompt));

    program.Send("q");
    ASSERT_TRUE(program.ReadUntil("Exiting!\n")) << program.Plain();
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(Count(program.Plain(), "Converting File"), 5u) << program.Plain();
    EXPECT_EQ(Count(program.Plain(), "FAILED!"), 1u);

    EXPECT_NE(program.Raw().find("\x1b[0;92mSUCCESS!"), std::string::npos) << "green on a terminal";
}

// The prompt is blanked and the next message starts on the blank line before
// it: one row up, or two when the 80 blanks wrapped on a narrow console.
TEST_F(WatchLoop, StatusLineIsOverwrittenByTheNextMessage) {
    const std::pair<unsigned short, const char*> widths[] = {{120, "\x1b[1A"}, {80, "\x1b[1A"}, {60, "\x1b[2A"}};
    time_t time = 1'700'000'000;
    for (const auto& [columns, move] : widths) {
        SCOPED_TRACE(columns);
        TerminalProcess program(columns);
        program.Exec(Args());
        ASSERT_TRUE(program.ReadUntil(kPrompt)) << program.Plain();
        Place("Sound/a.fev", "a", ++time);
        ASSERT_TRUE(program.ReadUntil(kConverted)) << program.Plain();
        program.Send("q");
        EXPECT_EQ(program.Wait(), 0);
        const std::string blanked = std::string(kPrompt) + "\r" + std::string(80, ' ') + "\r\r" + move +
                                    "Converting File.......... \x1b[0;92mSUCCESS!";
        EXPECT_NE(program.Raw().find(blanked), std::string::npos) << program.Raw();
    }
}

TEST_F(WatchLoop, EveryQuitKeyEndsTheLoop) {
    for (const char* key : {"Q", "\x1b"}) {
        SCOPED_TRACE(key[0] == 'Q' ? "Q" : "Escape");
        TerminalProcess program;
        program.Exec(Args());
        ASSERT_TRUE(program.ReadUntil(kPrompt)) << program.Plain();
        program.Send(key);
        ASSERT_TRUE(program.ReadUntil("Exiting!\n")) << program.Plain();
        EXPECT_EQ(program.Wait(), 0);
    }
}

// Keys typed while the console is not in front do not end the program.
TEST_F(WatchLoop, QuitKeysAreIgnoredInTheBackground) {
    TerminalProcess program;
    std::vector<std::string> args = Args();
    args.insert(args.begin(), "Brimhold");
    program.Start([&] {
        win32::SetRegistryFile("/nonexistent/registry.reg");
        win32::SetForegroundOverride(0);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ConverterMain(static_cast<int>(args.size()), argv.data());
    });
    ASSERT_TRUE(program.ReadUntil(kPrompt)) << program.Plain();
    program.Send("q");
    Place("Sound/late.fev", "late", 1'700'000'000);
    ASSERT_TRUE(program.ReadUntil(kConverted)) << program.Plain();
    EXPECT_EQ(program.Plain().find("Exiting!"), std::string::npos);
}

// Start-up errors are red on a terminal, and their key wait takes a single
// key without Enter.
TEST_F(WatchLoop, ErrorWaitsForOneKey) {
    TerminalProcess program;
    program.Exec({"-x"}, m_dir.Str());  // no brim.config there
    ASSERT_TRUE(program.ReadUntil("Press any key to quit...\n")) << program.Plain();
    EXPECT_NE(program.Raw().find("\x1b[0;91mNo config file was found!"), std::string::npos) << program.Raw();
    usleep(100 * 1000);
    EXPECT_TRUE(program.Running()) << "waits for the key";
    program.Send("x");
    EXPECT_EQ(program.Wait(), 1);
}

}  // namespace
