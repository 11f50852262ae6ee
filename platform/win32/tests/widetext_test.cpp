/*
 * Checks that win32::WideToUtf8 encodes wide text as UTF-8, gives an empty string for null, and
 * turns sign-extended bytes back into the original bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "win32/widetext.h"

TEST(WideText, EncodesEveryLengthOfUtf8) {
    struct Case {
        const wchar_t* wide;
        const char* utf8;
    };
    // The last three rows need two, three and four bytes for their special character.
    const Case cases[] = {
        {L"", ""},
        {L"Shaders\\a.psh", "Shaders\\a.psh"},
        {L"caf\u00e9", "caf\xc3\xa9"},
        {L"\u20ac", "\xe2\x82\xac"},
        {L"\U0001F600", "\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(win32::WideToUtf8(c.wide), c.utf8);
    EXPECT_EQ(win32::WideToUtf8(nullptr), "");
}

TEST(WideText, SignExtendedBytesComeBackAsThoseBytes) {
    // A path widened byte by byte with sign extension: 0xC3 0xA9 became
    // 0xFFFFFFC3 0xFFFFFFA9.
    const char bytes[] = "Shaders\\caf\xc3\xa9.psh";
    std::wstring widened;
    for (const char* b = bytes; *b != 0; ++b) widened += static_cast<wchar_t>(static_cast<signed char>(*b));
    EXPECT_EQ(win32::WideToUtf8(widened.c_str()), bytes);
    // The lowest and highest sign-extended bytes; both lie above 0x10FFFF, so neither can be a
    // real character.
    const wchar_t edges[] = {static_cast<wchar_t>(0xFFFFFF80), static_cast<wchar_t>(0xFFFFFFFF), 0};
    EXPECT_EQ(win32::WideToUtf8(edges), "\x80\xff");
}
