/*
 * Checks the registry calls against defaults registered in code and a settings file in .reg form
 * that overrides them. The fixture registers two defaults and points the registry at a file in its
 * own temporary folder. Read then opens a key, queries one value and closes the key, turning the
 * outcome into text so that values and errors compare alike. The tests change the file between
 * reads without setting its path again, so a later open has to see the new content.
 */
#include "win32/registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "testsupport/tempdir.h"

namespace {

class Registry : public testing::Test {
protected:
    // The defaults and the file path are set through free functions and outlive a fixture object,
    // so anything left by an earlier test is cleared first. The settings file itself does not
    // exist yet.
    Registry() {
        win32::ClearRegistryDefaults();
        win32::SetRegistryFile((m_dir / "registry.reg").string());
        win32::RegisterRegistryDefault(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Tool\\Setup", "InstallDir", "/opt/tool/");
        win32::RegisterRegistryDefault(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Tool\\Setup", "Version", "2014");
    }
    ~Registry() override {
        win32::ClearRegistryDefaults();
        win32::SetRegistryFile("");
    }

    // The value, or the error code as text.
    static std::string Read(const char* key, const char* value, DWORD bufferSize = 260) {
        HKEY handle = nullptr;
        LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle);
        if (result != ERROR_SUCCESS) return "open error " + std::to_string(result);
        std::string buffer(bufferSize, '\0');
        // Goes in as the capacity of the buffer and comes back as the byte count, terminating zero
        // included.
        DWORD size = bufferSize;
        DWORD type = REG_NONE;
        result = RegQueryValueExA(handle, value, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size);
        EXPECT_EQ(RegCloseKey(handle), ERROR_SUCCESS);
        // The size is part of the text because a buffer that is too small reports the size it
        // needs.
        if (result != ERROR_SUCCESS) return "query error " + std::to_string(result) + " size " + std::to_string(size);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(size, std::string(buffer.c_str()).size() + 1) << "size counts the terminating zero";
        return buffer.c_str();
    }

    // As a member it is built before the constructor's body runs and destroyed after the
    // destructor's body, so the folder outlasts the registry's use of its path.
    testsupport::TempDir m_dir;
};

TEST_F(Registry, DefaultsAndSettingsFile) {
    struct Case {
        const char* name;
        std::string file;
        const char* key;
        const char* value;
        std::string expected;
    };
    const std::string setup = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Tool\\Setup]\n";
    const Case cases[] = {
        {"default without a file", "", "SOFTWARE\\Vendor\\Tool\\Setup", "InstallDir", "/opt/tool/"},
        {"names ignore case", "", "software\\VENDOR\\tool\\setup\\", "installdir", "/opt/tool/"},
        {"file replaces a default", setup + "\"InstallDir\"=\"C:\\\\Tools\\\\\"\r\n", "SOFTWARE\\Vendor\\Tool\\Setup",
         "InstallDir", "C:\\Tools\\"},
        {"escaped quote", setup + "\"InstallDir\"=\"a\\\"b\"\n", "SOFTWARE\\Vendor\\Tool\\Setup", "InstallDir",
         "a\"b"},
        {"file adds a key", "; comment\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n  \"Name\" = \"x\"\n\"N2\"=\"y\"\n",
         "SOFTWARE\\Other", "N2", "y"},
        {"value removed", setup + "\"InstallDir\"=-\n", "SOFTWARE\\Vendor\\Tool\\Setup", "InstallDir",
         "query error 2 size 260"},
        {"other values stay", setup + "\"InstallDir\"=-\n", "SOFTWARE\\Vendor\\Tool\\Setup", "Version", "2014"},
        {"key removed", "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Tool\\Setup]\n", "SOFTWARE\\Vendor\\Tool\\Setup",
         "Version", "open error 2"},
        {"parent key is not the key", "", "SOFTWARE\\Vendor", "Version", "open error 2"},
        {"values outside a key are ignored", "\"Version\"=\"9\"\n", "SOFTWARE\\Vendor\\Tool\\Setup", "Version",
         "2014"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text stands for no file at all, so the one written by the previous case has to
        // be removed.
        if (c.file.empty()) std::filesystem::remove(m_dir / "registry.reg");
        else m_dir.Write("registry.reg", c.file);
        EXPECT_EQ(Read(c.key, c.value), c.expected);
    }
}

TEST_F(Registry, APipeOrFolderInPlaceOfTheFileLeavesTheDefaults) {
    // A pipe with no writer would block the read for ever.
    ASSERT_EQ(mkfifo((m_dir / "registry.reg").c_str(), 0600), 0);
    EXPECT_EQ(Read("SOFTWARE\\Vendor\\Tool\\Setup", "InstallDir"), "/opt/tool/");
    // The pipe has to go first, as a folder cannot be made under a name already in use.
    std::filesystem::remove(m_dir / "registry.reg");
    std::filesystem::create_directories(m_dir / "registry.reg");
    EXPECT_EQ(Read("SOFTWARE\\Vendor\\Tool\\Setup", "Version"), "2014");
}

TEST_F(Registry, BufferSizes) {
    // The value has 10 characters and needs 11 bytes with its zero: 11 just fits, while 10 gives
    // error 234 and reports the 11 required.
    EXPECT_EQ(Read("SOFTWARE\\Vendor\\Tool\\Setup", "InstallDir", 11), "/opt/tool/");
    EXPECT_EQ(Read("SOFTWARE\\Vendor\\Tool\\Setup", "InstallDir", 10), "query error 234 size 11");

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Tool\\Setup", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0;
    // Without a data buffer the call only reports the size, here 4 characters and the zero, and
    // succeeds although size went in as 0.
    EXPECT_EQ(RegQueryValueExA(key, "Version", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, FailuresOfTheHandleCalls) {
    HKEY key = nullptr;
    // This number is neither a predefined root nor a handle that an open returned.
    EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x1234)), "SOFTWARE", 0, KEY_READ, &key),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);

    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Tool\\Setup", 0, KEY_READ, &key), ERROR_SUCCESS);
    // Makes just the next close fail; the open and close after it show that the failure does not
    // stick.
    win32::FailNextRegistryClose();
    EXPECT_NE(RegCloseKey(key), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor\\Tool\\Setup", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS) << "fails once only";
}

}  // namespace
