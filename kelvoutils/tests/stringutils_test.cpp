/*
 * Checks lower-casing in place and the reading of strings stored as a four-byte length, low byte
 * first, followed by that many bytes. Prefixed() builds such records and TempFile puts them into a
 * seekable file; the last test uses a pipe instead. A read that fails must leave the target string
 * as it was.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "stringutils.h"

namespace {

// A temporary binary file holding the given bytes, positioned at the start.
class TempFile {
public:
    explicit TempFile(const std::string& bytes) : m_file(std::tmpfile()) {
        std::fwrite(bytes.data(), 1, bytes.size(), m_file);
        std::rewind(m_file);
    }
    ~TempFile() { std::fclose(m_file); }
    std::FILE* Get() const { return m_file; }

private:
    std::FILE* m_file;
};

std::string Prefixed(int32_t length, const std::string& body) {
    // Unsigned, so that -1 splits cleanly into four 0xFF bytes; 300 becomes 2C 01 00 00. The
    // length is given apart from the body so that the two can disagree.
    uint32_t n = static_cast<uint32_t>(length);
    std::string bytes{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                      static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 24) & 0xFF)};
    return bytes + body;
}

}  // namespace

TEST(ToLower, OnlyAsciiCapitals) {
    std::string text = "Ship_Engine";
    KUTL::ToLower(text);
    EXPECT_EQ(text, "ship_engine");
    // The signs are the direct neighbours of A-Z and a-z in ASCII, where a range check off by one
    // would show; the two bytes above 127 must stay too.
    std::string other = "@[`{AZ\xC4\xD6 09";
    KUTL::ToLower(other);
    EXPECT_EQ(other, "@[`{az\xC4\xD6 09");
}

TEST(ReadString, Reads) {
    struct Case {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {Prefixed(0, ""), ""},
        {Prefixed(5, "hello world"), "hello"},
        {Prefixed(6, std::string("ab\0cd", 5) + "e"), "ab"},
        {Prefixed(300, std::string(300, 'x')), std::string(300, 'x')},
    };
    // The text ends at the first zero byte, so six stored bytes can give just "ab", and a length
    // of zero replaces the previous text with an empty one.
    for (const Case& c : cases) {
        TempFile file(c.bytes);
        std::string text = "previous";
        EXPECT_TRUE(KUTL::ReadString(text, file.Get()));
        EXPECT_EQ(text, c.expected);
    }
}

TEST(ReadString, ContinuesWithTheNextString) {
    // The second read succeeds only if the first consumes exactly its 4 + 2 bytes.
    TempFile file(Prefixed(2, "ab") + Prefixed(3, "cde"));
    std::string first, second;
    ASSERT_TRUE(KUTL::ReadString(first, file.Get()));
    ASSERT_TRUE(KUTL::ReadString(second, file.Get()));
    EXPECT_EQ(first + second, "abcde");
}

TEST(ReadString, RefusesBadInputAndKeepsTheString) {
    const std::string cases[] = {
        "",                             // no length
        std::string("\x01\x00", 2),     // short length
        Prefixed(-1, "abc"),            // negative
        Prefixed(4, "abc"),             // one byte short
        Prefixed(0x7FFFFFFF, "abc"),    // far beyond the file: refused before reading
    };
    for (const std::string& bytes : cases) {
        TempFile file(bytes);
        std::string text = "kept";
        EXPECT_FALSE(KUTL::ReadString(text, file.Get()));
        EXPECT_EQ(text, "kept");
    }
    std::string text;
    EXPECT_FALSE(KUTL::ReadString(text, nullptr));
}

TEST(ReadString, StreamThatCannotSeek) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string bytes = Prefixed(3, "xyz") + Prefixed(0x7FFFFFFF, "abc");
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Without this the second read would wait for more data instead of meeting the end of the
    // stream.
    close(fds[1]);
    std::FILE* in = fdopen(fds[0], "rb");
    std::string text;
    EXPECT_TRUE(KUTL::ReadString(text, in));
    EXPECT_EQ(text, "xyz");
    EXPECT_FALSE(KUTL::ReadString(text, in));
    EXPECT_EQ(text, "xyz");
    std::fclose(in);
}
