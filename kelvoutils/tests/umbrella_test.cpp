#include <gtest/gtest.h>

#include "kelvoutils.h"

// Every public header together, with the platform headers behind them.
TEST(Umbrella, HeadersLiveTogether) {
    KUTL::Path path = KUTL::Path("..\\Resources") + KUTL::Path("Models");
    EXPECT_EQ(path.m_path, "..\\Resources\\Models");
    std::string text = "ABC";
    KUTL::ToLower(text);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(KUTL::FileChange().m_kind, 0);
}
