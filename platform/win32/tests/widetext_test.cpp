#include <gtest/gtest.h>

#include "win32/widetext.h"

TEST(WideText, EncodesEveryLengthOfUtf8) {
    struct Case {
        const wchar_t* wide;
        const char* utf8;
    };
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
