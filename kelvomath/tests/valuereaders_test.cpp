#include "mathexpect.h"
#include "valuereaders.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

namespace
{
// Parses `xml` and returns the first child element of its root.
TiXmlNode* FirstValue(TiXmlDocument& document, const char* xml)
{
    document.Parse(xml);
    EXPECT_FALSE(document.Error()) << document.ErrorDesc();
    return document.RootElement() ? document.RootElement()->FirstChildElement() : nullptr;
}
}

TEST(ValueReaders, ReadVector3TakesThreeConsecutiveElements)
{
    TiXmlDocument document;
    TiXmlNode* cursor = FirstValue(document, "<g><a>1.5</a><!-- note --><b>-2</b><c>3e2</c><d>9</d></g>");
    KMAT::Vector3 v(0, 0, 0, 5);
    EXPECT_TRUE(KMAT::ReadVector3(v, cursor));
    EXPECT_VEC3_NEAR(v, 1.5f, -2, 300, 0);
    EXPECT_EQ(v.w, 5.0f);
    ASSERT_NE(cursor, nullptr);
    EXPECT_STREQ(cursor->Value(), "c");
}

TEST(ValueReaders, ReadQuaternionReadsTheScalarFirst)
{
    TiXmlDocument document;
    TiXmlNode* cursor = FirstValue(document, "<g><e>1</e><e>0</e><e>0</e><e>0</e></g>");
    KMAT::Quaternion q(5, 5, 5, 5);
    EXPECT_TRUE(KMAT::ReadQuaternion(q, cursor));
    EXPECT_QUAT_NEAR(q, 0, 0, 0, 1, 0);

    TiXmlDocument other;
    cursor = FirstValue(other, "<g><e>4</e><e>1</e><e>2</e><e>3</e></g>");
    EXPECT_TRUE(KMAT::ReadQuaternion(q, cursor));
    EXPECT_QUAT_NEAR(q, 1, 2, 3, 4, 0);
}

TEST(ValueReaders, ReadFloatPair)
{
    TiXmlDocument document;
    TiXmlNode* cursor = FirstValue(document, "<g><min>0.25</min><max>8</max></g>");
    float pair[2] = {0, 0};
    EXPECT_TRUE(KMAT::ReadFloatPair(pair, cursor));
    EXPECT_EQ(pair[0], 0.25f);
    EXPECT_EQ(pair[1], 8.0f);
    EXPECT_STREQ(cursor->Value(), "max");
}

TEST(ValueReaders, IncompleteGroupsKeepWhatIsMissing)
{
    struct Case
    {
        const char* xml;
        KMAT::Vector3 expected;
        const char* cursorAt;
    } cases[] = {
        {"<g><x>1</x><y>2</y></g>", {1, 2, 9}, "y"},              // missing sibling
        {"<g><x>1</x><y/><z>3</z></g>", {1, 9, 3}, "z"},           // no text
        {"<g><x>1</x><y>high</y><z>3</z></g>", {1, 9, 3}, "z"},    // not a number
        {"<g><x><inner/></x><y>2</y><z>3</z></g>", {9, 2, 3}, "z"},  // element instead of text
    };
    for (const Case& c : cases)
    {
        TiXmlDocument document;
        TiXmlNode* cursor = FirstValue(document, c.xml);
        KMAT::Vector3 v(9, 9, 9);
        EXPECT_FALSE(KMAT::ReadVector3(v, cursor)) << c.xml;
        EXPECT_VEC3_NEAR(v, c.expected.x, c.expected.y, c.expected.z, 0);
        ASSERT_NE(cursor, nullptr);
        EXPECT_STREQ(cursor->Value(), c.cursorAt) << c.xml;
    }

    TiXmlNode* none = nullptr;
    KMAT::Vector3 v(9, 9, 9);
    EXPECT_FALSE(KMAT::ReadVector3(v, none));
    EXPECT_EQ(none, nullptr);
}
