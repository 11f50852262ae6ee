/*
 * Checks the Windows environment calls against the process's real environment. PATH is translated
 * both ways, between colons outside and semicolons inside, and answers to its name in any case,
 * while other values pass unchanged. Further checks cover buffer sizes, empty and missing
 * variables, and failures switched on for a single variable.
 */
#include "win32/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Restores a variable when the test ends.
class SavedVariable {
public:
    // Keeps the name pointer without copying the text, so the name must outlive the object. A
    // variable that was not set leaves m_value empty and is unset again at the end.
    explicit SavedVariable(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) m_value = value;
    }
    ~SavedVariable() {
        if (m_value) setenv(m_name, m_value->c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_value;
};

std::string Get(const char* name) {
    char buffer[256] = {};
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return length == 0 ? "<none>" : std::string(buffer, length);
}

TEST(Environment, PathIsThePathListWithSemicolons) {
    SavedVariable path("PATH");
    setenv("PATH", "/usr/bin:/bin", 1);
    EXPECT_EQ(Get("Path"), "/usr/bin;/bin");
    EXPECT_EQ(Get("PATH"), "/usr/bin;/bin");
    ASSERT_TRUE(SetEnvironmentVariableA("Path", "/opt/maya/bin;/usr/bin;/bin"));
    EXPECT_STREQ(std::getenv("PATH"), "/opt/maya/bin:/usr/bin:/bin");

    // Other variables are taken as they are.
    SavedVariable location("MAYA_LOCATION");
    ASSERT_TRUE(SetEnvironmentVariableA("MAYA_LOCATION", "a;b:c"));
    EXPECT_STREQ(std::getenv("MAYA_LOCATION"), "a;b:c");
    EXPECT_EQ(Get("MAYA_LOCATION"), "a;b:c");
    ASSERT_TRUE(SetEnvironmentVariableA("MAYA_LOCATION", nullptr));
    EXPECT_EQ(std::getenv("MAYA_LOCATION"), nullptr);
}

TEST(Environment, SizesAndFailures) {
    SavedVariable variable("KELVO_ENV_TEST");
    setenv("KELVO_ENV_TEST", "12345", 1);
    char small[5];
    // Five characters and the terminator need 6, one more than the buffer has. On success the
    // returned length leaves the terminator out.
    EXPECT_EQ(GetEnvironmentVariableA("KELVO_ENV_TEST", small, sizeof small), 6u) << "size needed";
    EXPECT_EQ(GetEnvironmentVariableA("KELVO_ENV_TEST", nullptr, 0), 6u);
    setenv("KELVO_ENV_TEST", "", 1);
    EXPECT_EQ(Get("KELVO_ENV_TEST"), "<none>");
    unsetenv("KELVO_ENV_TEST");
    EXPECT_EQ(Get("KELVO_ENV_TEST"), "<none>");
    EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));

    setenv("KELVO_ENV_TEST", "v", 1);
    win32::SetEnvironmentFailure("KELVO_ENV_TEST", true, false);
    EXPECT_EQ(Get("KELVO_ENV_TEST"), "<none>");
    EXPECT_TRUE(SetEnvironmentVariableA("KELVO_ENV_TEST", "w"));
    // The new flags replace the old ones: reading works again and shows the "w" stored while reads
    // failed, and now setting fails.
    win32::SetEnvironmentFailure("KELVO_ENV_TEST", false, true);
    EXPECT_EQ(Get("KELVO_ENV_TEST"), "w");
    EXPECT_FALSE(SetEnvironmentVariableA("KELVO_ENV_TEST", "z"));
    win32::SetEnvironmentFailure("path", false, true);
    EXPECT_FALSE(SetEnvironmentVariableA("Path", "/bin")) << "Path in any case";
    // SavedVariable restores just the value, so the simulated failures have to be cleared
    // separately.
    win32::ClearEnvironmentFailures();
    EXPECT_TRUE(SetEnvironmentVariableA("KELVO_ENV_TEST", "z"));
    EXPECT_EQ(Get("KELVO_ENV_TEST"), "z");
}

}  // namespace
