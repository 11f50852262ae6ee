/*
 * Checks when ShellExecuteA starts the program that opens files, and what it returns when it does
 * not. A small shell script takes the opener's place and records its arguments in a file, which
 * the test polls for. The CI and display variables are set in each test, as the result depends on
 * them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "testsupport/scopedenv.h"
#include "testsupport/tempdir.h"
#include "win32/shellexecute.h"

using testsupport::ScopedEnv;

namespace {

// The returned handle is really a number: above 32 means success, anything else is an error code.
intptr_t Open(const std::string& file) {
    return reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

// An opener that writes the arguments it was given, one a line.
class RecordingOpener {
public:
    RecordingOpener() {
        // The list is written under a temporary name and then renamed, so Arguments never reads a
        // half-written file. $0 is the script's own path, which puts the result beside it.
        m_script = m_dir.Write("opener", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                                         "mv \"$0.args.tmp\" \"$0.args\"\n")
                       .string();
        chmod(m_script.c_str(), 0755);
        win32::SetShellOpener(m_script.c_str());
    }
    ~RecordingOpener() { win32::SetShellOpener(nullptr); }
    // What the opener received; empty when it did not run within two seconds.
    std::string Arguments() const {
        // The opener may still be running when ShellExecuteA returns, so this looks up to 200
        // times, 10 ms apart.
        for (int i = 0; i < 200; ++i) {
            std::string text = testsupport::TempDir::Read(m_script + ".args");
            if (!text.empty()) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    }

private:
    testsupport::TempDir m_dir;
    std::string m_script;
};

}  // namespace

TEST(ShellExecute, StartsTheOpenerWithTheFileAsItsOneArgument) {
    testsupport::TempDir dir;
    // Shell characters in the name reach the opener untouched.
    std::string file = dir.Write("a log; echo $HOME `x`.log", "text").string();
    ScopedEnv ci("CI", nullptr);
    ScopedEnv display("DISPLAY", ":99");
    RecordingOpener opener;
    EXPECT_GT(Open(file), 32);
    // The script ends each argument with a newline, so a single line proves that the name was not
    // split.
    EXPECT_EQ(opener.Arguments(), file + "\n");
}

TEST(ShellExecute, WithoutADesktopOrUnderCiNothingIsStarted) {
    testsupport::TempDir dir;
    std::string file = dir.Write("shader.log", "text").string();
    RecordingOpener opener;
    struct Case {
        const char* ci;
        const char* display;
        const char* wayland;
        intptr_t result;
    };
    // CI wins even with a display present, and an empty DISPLAY counts as none.
    const Case cases[] = {
        {"true", ":99", nullptr, SE_ERR_NOASSOC},
        {nullptr, nullptr, nullptr, SE_ERR_NOASSOC},
        {nullptr, "", nullptr, SE_ERR_NOASSOC},
    };
    for (const Case& c : cases) {
        ScopedEnv ci("CI", c.ci);
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(Open(file), c.result) << (c.ci ? c.ci : "-") << " " << (c.display ? c.display : "-");
    }
    ScopedEnv ci("CI", nullptr);
    ScopedEnv display("DISPLAY", ":99");
    // CI is now unset and a display is set, so the 2 comes from the missing file.
    EXPECT_EQ(Open(dir.Str() + "/missing.log"), 2);
    win32::SetShellOpener("kelvo-no-such-opener");
    EXPECT_EQ(Open(file), SE_ERR_NOASSOC);
}
