/*
 * Pins down the XML that reflected objects are written as and how it is read back into them. Two
 * small structs are registered member by member, and their Serialize call walks a document through
 * an iterator; the same call saves or loads depending on the flag the serializer was built with.
 * The fixture keeps the documents in a temporary folder and has helpers for a full write and a
 * full read. Many tests fill the object before reading, because a missing or unreadable value has
 * to leave its target as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "container.h"
#include "registermeta.h"
#include "testsupport/tempdir.h"
#include "xmlserializer.h"

namespace xmltest {

struct Point {
    float m_x = 0.0f;
    float m_y = 0.0f;
};

// Covers plain values, a nested struct, vectors of strings and of structs, a map and a fixed array
// of structs. The nested m_point sits between two integers, so a group that left the iterator in
// the wrong place would show up in m_after.
struct Record {
    int32_t m_before = 0;
    Point m_point;
    int32_t m_after = 0;
    bool m_flag = false;
    std::string m_text;
    double m_ratio = 0.0;
    uint32_t m_mask = 0;
    std::vector<std::string> m_names;
    std::vector<Point> m_points;
    std::map<std::string, int32_t> m_scores;
    Point m_corners[2];
};

}  // namespace xmltest

KUTL_DECLARE_META(xmltest::Point)
KUTL_DECLARE_META(xmltest::Record)

template <>
void KUTL::RegisterMeta<xmltest::Point>(KUTL::MetaType& meta) {
    KUTL_META_MEMBER(meta, xmltest::Point, m_x);
    KUTL_META_MEMBER(meta, xmltest::Point, m_y);
}
template <>
void KUTL::RegisterMeta<xmltest::Record>(KUTL::MetaType& meta) {
    KUTL_META_MEMBER(meta, xmltest::Record, m_before);
    KUTL_META_MEMBER(meta, xmltest::Record, m_point);
    KUTL_META_MEMBER(meta, xmltest::Record, m_after);
    KUTL_META_MEMBER(meta, xmltest::Record, m_flag);
    KUTL_META_MEMBER(meta, xmltest::Record, m_text);
    KUTL_META_MEMBER(meta, xmltest::Record, m_ratio);
    KUTL_META_MEMBER(meta, xmltest::Record, m_mask);
    KUTL_META_MEMBER(meta, xmltest::Record, m_names);
    KUTL_META_MEMBER(meta, xmltest::Record, m_points);
    KUTL_META_MEMBER(meta, xmltest::Record, m_scores);
    KUTL_META_MEMBER(meta, xmltest::Record, m_corners);
}
// The second argument is the type's tag in the document, which is why the tests below write <Point
// name="m_point">.
KUTL_DEFINE_META(xmltest::Point, "Point")
KUTL_DEFINE_META(xmltest::Record, "Record")

namespace {

using KUTL::MetaOf;
using KUTL::XMLSerializer;

// Fixes the format byte for byte. The tag gives a value's type and the name attribute its member;
// a container writes its count first and then Element0, Element1 and so on. An empty vector still
// writes a count of 0, a fixed array writes all its slots whether set or not, and floats get six
// decimals.
const char* const kContainerGolden =
    "<?xml version=\"1.0\" ?>\n"
    "<Start>\n"
    "    <int name=\"m_i\">5</int>\n"
    "    <float name=\"m_f\">0.500000</float>\n"
    "    <std::vector name=\"m_intVec\">\n"
    "        <unsigned name=\"count\">2</unsigned>\n"
    "        <int name=\"Element0\">1</int>\n"
    "        <int name=\"Element1\">2</int>\n"
    "    </std::vector>\n"
    "    <std::vector name=\"m_floatVec\">\n"
    "        <unsigned name=\"count\">0</unsigned>\n"
    "    </std::vector>\n"
    "    <Array name=\"m_arrayInt\">\n"
    "        <unsigned name=\"count\">4</unsigned>\n"
    "        <int name=\"Element0\">0</int>\n"
    "        <int name=\"Element1\">0</int>\n"
    "        <int name=\"Element2\">7</int>\n"
    "        <int name=\"Element3\">0</int>\n"
    "    </Array>\n"
    "</Start>\n";

// Documents live in <root>/<name>/<name>.xml; the folder is given
// Windows-style with its trailing separator.
class XmlSerializerTest : public ::testing::Test {
protected:
    std::string Folder() const { return m_dir.Str() + "\\"; }
    // Supplies the declaration and the Start root, so body holds only the root's children. Tests
    // that need a broken document write the file themselves.
    void WriteDocument(const std::string& name, const std::string& body) {
        m_dir.Write(name + "/" + name + ".xml", "<?xml version=\"1.0\" ?>\n<Start>\n" + body + "</Start>\n");
    }
    // GetSecondIterator marks the end position, so an iterator equal to it means that no document
    // was loaded. The ASSERT returns from this helper only: the calling test carries on with its
    // object unchanged.
    template <typename T>
    void Read(const std::string& name, T& object) {
        XMLSerializer document(Folder(), name, true);
        auto it = document.GetIterator();
        ASSERT_FALSE(it == document.GetSecondIterator());
        MetaOf<T>()->Serialize(&object, it);
    }
    // Serialize fills the document in memory and Save puts it on disk. The result is read back
    // from the file rather than from the document, so it shows what was really stored. The object
    // isn't const because the same Serialize call also loads.
    template <typename T>
    std::string Write(const std::string& name, T& object) {
        XMLSerializer document(Folder(), name, false);
        auto it = document.GetIterator();
        MetaOf<T>()->Serialize(&object, it);
        EXPECT_TRUE(document.Save());
        return testsupport::TempDir::Read(m_dir / (name + "/" + name + ".xml"));
    }

    // gtest builds a new fixture for each test, so every test starts with a folder of its own.
    testsupport::TempDir m_dir;
};

TEST_F(XmlSerializerTest, ContainerMatchesGoldenTextAndReadsBackEqual) {
    KUTL::Container written;
    written.m_i = 5;
    // 0.5 is exact both in binary and in six decimals, so it can be compared with plain equality
    // after the round trip.
    written.m_f = 0.5f;
    written.m_intVec = {1, 2};
    written.m_arrayInt[2] = 7;
    EXPECT_EQ(Write("Box", written), kContainerGolden);

    KUTL::Container read;
    Read("Box", read);
    EXPECT_EQ(read.m_i, 5);
    EXPECT_EQ(read.m_f, 0.5f);
    EXPECT_EQ(read.m_intVec, written.m_intVec);
    EXPECT_TRUE(read.m_floatVec.empty());
    EXPECT_EQ(read.m_arrayInt[2], 7);
}

TEST_F(XmlSerializerTest, ToStringPrintsTheDocumentWithFourSpaceIndent) {
    KUTL::Container written;
    written.m_i = 5;
    written.m_f = 0.5f;
    written.m_intVec = {1, 2};
    written.m_arrayInt[2] = 7;
    XMLSerializer document(Folder(), "Clip", false);
    auto it = document.GetIterator();
    MetaOf<KUTL::Container>()->Serialize(&written, it);
    EXPECT_EQ(document.ToString(), kContainerGolden);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "Clip"));  // nothing written until saved
}

TEST_F(XmlSerializerTest, RecordRoundTripsEveryKindOfMember) {
    xmltest::Record written;
    written.m_before = -12;
    written.m_point = {1.25f, -2.0f};
    // This is the largest signed 32-bit value, and m_mask below takes the largest unsigned one, so
    // reading either through a type with too small a range would change it.
    written.m_after = 2147483647;
    written.m_flag = true;
    // The outer spaces must survive whitespace handling, and the ampersand and angle brackets must
    // be escaped on writing and restored on reading.
    written.m_text = "  two words & <more>  ";
    written.m_ratio = 0.125;
    written.m_mask = 4294967295u;
    // The empty name in the middle has to keep its slot, or "Grand Prix" would move from index 2
    // to index 1.
    written.m_names = {"Lobby", "", "Grand Prix"};
    written.m_points = {{1, 2}, {3, 4}};
    written.m_scores = {{"a", 1}, {"b b", 2}};
    written.m_corners[1] = {5, 6};
    Write("All", written);

    xmltest::Record read;
    // The old text must be replaced. Vectors behave differently and append to what they already
    // hold.
    read.m_text = "old";
    Read("All", read);
    EXPECT_EQ(read.m_before, -12);
    EXPECT_EQ(read.m_point.m_x, 1.25f);
    EXPECT_EQ(read.m_point.m_y, -2.0f);
    EXPECT_EQ(read.m_after, 2147483647);
    EXPECT_TRUE(read.m_flag);
    EXPECT_EQ(read.m_text, written.m_text);
    EXPECT_EQ(read.m_ratio, 0.125);
    EXPECT_EQ(read.m_mask, 4294967295u);
    EXPECT_EQ(read.m_names, written.m_names);
    ASSERT_EQ(read.m_points.size(), 2u);
    EXPECT_EQ(read.m_points[1].m_y, 4.0f);
    EXPECT_EQ(read.m_scores, written.m_scores);
    EXPECT_EQ(read.m_corners[1].m_x, 5.0f);
}

TEST_F(XmlSerializerTest, LongStringsAndEmptyStringsReadBackWhole) {
    xmltest::Record written;
    // One value of 1201 characters, so even a fixed buffer of 1024 bytes would cut it short.
    written.m_text = std::string(600, 'x') + " " + std::string(600, 'y');
    // The last two names are nothing but whitespace, which an XML reader easily drops or
    // condenses; they must come back exactly.
    written.m_names = {std::string(200, 'n'), "   ", " \n\t"};
    Write("Long", written);
    xmltest::Record read;
    Read("Long", read);
    EXPECT_EQ(read.m_text, written.m_text);
    EXPECT_EQ(read.m_names, written.m_names);

    xmltest::Record empty;
    Write("Empty", empty);
    xmltest::Record filled;
    // A string element that is present but empty is a real value, so it replaces "default".
    // Numbers differ: an empty float element keeps its target, as UnreadableTextKeepsTheTarget
    // shows.
    filled.m_text = "default";
    Read("Empty", filled);
    EXPECT_EQ(filled.m_text, "");
}

TEST_F(XmlSerializerTest, LongValuesUseReadableTagsAndLoadBack) {
    {
        XMLSerializer document(Folder(), "Longs", false);
        auto it = document.GetIterator();
        // Written as a subtraction because 2147483648 doesn't fit a 32-bit int, so a plain
        // -2147483648 would be the negation of a wider constant.
        int32_t signedValue = -2147483647 - 1;
        uint32_t unsignedValue = 4000000000u;
        // Both long calls take pointers to 32-bit integers, so the range doesn't depend on how
        // wide the platform's long is.
        it.Long("m_long", &signedValue, nullptr);
        it.UnsignedLong("m_ulong", &unsignedValue, nullptr);
        ASSERT_TRUE(document.Save());
    }
    const std::string text = testsupport::TempDir::Read(m_dir / "Longs/Longs.xml");
    // An XML tag name can't contain a space, so the two words of the type are joined with an
    // underscore.
    EXPECT_NE(text.find("<long_int name=\"m_long\">-2147483648</long_int>"), std::string::npos) << text;
    EXPECT_NE(text.find("<long_unsigned name=\"m_ulong\">4000000000</long_unsigned>"), std::string::npos) << text;

    XMLSerializer document(Folder(), "Longs", true);
    auto it = document.GetIterator();
    ASSERT_FALSE(it == document.GetSecondIterator());
    int32_t signedValue = 0;
    uint32_t unsignedValue = 0;
    it.Long("m_long", &signedValue, nullptr);
    it.UnsignedLong("m_ulong", &unsignedValue, nullptr);
    EXPECT_EQ(signedValue, -2147483647 - 1);
    EXPECT_EQ(unsignedValue, 4000000000u);
}

TEST_F(XmlSerializerTest, UnreadableTextKeepsTheTarget) {
    // Apart from "12abc", each value is unusable in its own way: 99999999999 is past the int
    // maximum of 2147483647, "yes" starts with neither t nor f, -1 is negative for an unsigned
    // value, and the others hold no number. A plain "%u" scan would accept -1 and turn it into
    // 4294967295, so the sign needs a check of its own.
    WriteDocument("Bad",
                  "    <int name=\"m_before\">12abc</int>\n"
                  "    <int name=\"m_after\">99999999999</int>\n"
                  "    <bool name=\"m_flag\">yes</bool>\n"
                  "    <unsigned name=\"m_mask\">-1</unsigned>\n"
                  "    <double name=\"m_ratio\">abc</double>\n"
                  "    <Point name=\"m_point\">\n"
                  "        <float name=\"m_x\"></float>\n"
                  "        <float name=\"m_y\">nope</float>\n"
                  "    </Point>\n");
    xmltest::Record record;
    record.m_after = 3;
    record.m_flag = true;
    record.m_mask = 8;
    record.m_ratio = 1.5;
    record.m_point = {4, 5};
    Read("Bad", record);
    EXPECT_EQ(record.m_before, 12);  // a leading number is read, as "%d" does
    EXPECT_EQ(record.m_after, 3);
    EXPECT_TRUE(record.m_flag);
    EXPECT_EQ(record.m_mask, 8u);
    EXPECT_EQ(record.m_ratio, 1.5);
    EXPECT_EQ(record.m_point.m_x, 4.0f);
    EXPECT_EQ(record.m_point.m_y, 5.0f);
}

TEST_F(XmlSerializerTest, BoolReadsByFirstLetter) {
    // Where the text should set the flag, initial is the opposite of expected; where the text
    // should be ignored, the two are equal. "TRUE" is in the second group because the letter is
    // matched by case.
    struct Case {
        const char* text;
        bool initial;
        bool expected;
    };
    const Case cases[] = {
        {"true", false, true}, {"false", true, false}, {"t", false, true},
        {"f", true, false},    {"TRUE", false, false}, {"yes", true, true},
    };
    for (const Case& c : cases) {
        WriteDocument("Flag", std::string("    <bool name=\"m_flag\">") + c.text + "</bool>\n");
        xmltest::Record record;
        record.m_flag = c.initial;
        Read("Flag", record);
        EXPECT_EQ(record.m_flag, c.expected) << c.text;
    }
}

TEST_F(XmlSerializerTest, MissingValuesAndGroupsKeepTheirTargetsInAnyOrder) {
    // m_after comes before m_before, with a comment and an unnamed int in between, so a reader
    // that relied on document order would lose m_before. The unnamed 9 must not end up in any
    // member.
    WriteDocument("Sparse",
                  "    <int name=\"m_after\">8</int>\n"
                  "    <!-- a comment -->\n"
                  "    <string name=\"m_text\">found</string>\n"
                  "    <int>9</int>\n"
                  "    <int name=\"m_before\">7</int>\n");
    xmltest::Record record;
    record.m_point = {1, 2};
    record.m_flag = true;
    record.m_names = {"kept"};
    record.m_corners[0] = {3, 3};
    Read("Sparse", record);
    EXPECT_EQ(record.m_before, 7);
    EXPECT_EQ(record.m_after, 8);
    EXPECT_EQ(record.m_text, "found");
    EXPECT_EQ(record.m_point.m_x, 1.0f);
    EXPECT_EQ(record.m_point.m_y, 2.0f);
    EXPECT_TRUE(record.m_flag);
    EXPECT_EQ(record.m_names, (std::vector<std::string>{"kept"}));  // a missing vector adds nothing
    EXPECT_TRUE(record.m_points.empty());
    EXPECT_EQ(record.m_corners[0].m_x, 3.0f);
}

TEST_F(XmlSerializerTest, VectorReadAppendsAndCountsAreBoundedByTheDocument) {
    // A count is only a claim. The first vector says 4000000000 but holds two elements, so 1 and 2
    // are appended to 8 and 9 and nothing huge is allocated. The array says six and does hold six,
    // but it has room for four; storing the rest would write past its end.
    WriteDocument("Counts",
                  "    <std::vector name=\"m_intVec\">\n"
                  "        <unsigned name=\"count\">4000000000</unsigned>\n"
                  "        <int name=\"Element0\">1</int>\n"
                  "        <int name=\"Element1\">2</int>\n"
                  "    </std::vector>\n"
                  "    <Array name=\"m_arrayInt\">\n"
                  "        <unsigned name=\"count\">6</unsigned>\n"
                  "        <int name=\"Element0\">1</int>\n"
                  "        <int name=\"Element1\">2</int>\n"
                  "        <int name=\"Element2\">3</int>\n"
                  "        <int name=\"Element3\">4</int>\n"
                  "        <int name=\"Element4\">5</int>\n"
                  "        <int name=\"Element5\">6</int>\n"
                  "    </Array>\n"
                  "    <std::vector name=\"m_floatVec\">\n"
                  "        <int name=\"Element0\">1</int>\n"
                  "    </std::vector>\n");
    KUTL::Container container;
    container.m_intVec = {8, 9};
    // The stored element has an int tag although this vector holds floats, and it still reads as
    // 1.0: the name attribute finds a value, not its tag.
    container.m_floatVec = {0.5f, 0.25f};
    Read("Counts", container);
    EXPECT_EQ(container.m_intVec, (std::vector<int32_t>{8, 9, 1, 2}));
    EXPECT_EQ(container.m_arrayInt[3], 4);
    // No count: it starts as the current size, bounded by the one element held.
    EXPECT_EQ(container.m_floatVec, (std::vector<float>{0.5f, 0.25f, 1.0f}));
}

TEST_F(XmlSerializerTest, LargeVectorsReadInAnyOrderAndTheFirstOfANameCounts) {
    // Enough elements that lookups go through the group's index: reversed
    // order, a duplicate name after the first, a comment and an unnamed
    // element in between, and a missing element.
    std::string body = "    <std::vector name=\"m_intVec\">\n        <unsigned name=\"count\">40</unsigned>\n";
    // Writes Element39 down to Element0, each holding ten times its index, and leaves out
    // Element7.
    for (int i = 39; i >= 0; --i) {
        if (i == 7) continue;
        body += "        <int name=\"Element" + std::to_string(i) + "\">" + std::to_string(i * 10) + "</int>\n";
        if (i == 20) body += "        <!-- note -->\n        <int>5</int>\n";
    }
    // A second Element3 follows the one that holds 30. If the index let later entries overwrite
    // earlier ones, -1 would appear in slot 3.
    body += "        <int name=\"Element3\">-1</int>\n    </std::vector>\n";
    WriteDocument("Large", body);
    KUTL::Container container;
    Read("Large", container);
    ASSERT_EQ(container.m_intVec.size(), 40u);
    // The missing Element7 leaves a 0 in its slot; the values after it don't move down.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(container.m_intVec[i], i == 7 ? 0 : i * 10) << i;
}

TEST_F(XmlSerializerTest, ArrayCountBelowItsSizeReadsOnlyThatMany) {
    WriteDocument("Short",
                  "    <Array name=\"m_arrayInt\">\n"
                  "        <unsigned name=\"count\">1</unsigned>\n"
                  "        <int name=\"Element0\">5</int>\n"
                  "        <int name=\"Element1\">6</int>\n"
                  "    </Array>\n");
    KUTL::Container container;
    // The -1 reveals a write to the second slot. With a count of 1, reading stops before Element1
    // although its 6 is in the document.
    container.m_arrayInt[1] = -1;
    Read("Short", container);
    EXPECT_EQ(container.m_arrayInt[0], 5);
    EXPECT_EQ(container.m_arrayInt[1], -1);
}

TEST_F(XmlSerializerTest, MissingOrBrokenDocumentReadsAsEmpty) {
    // Start is never closed. The m_i element before the break is complete, yet its 5 must not
    // reach the object, because a malformed document counts as empty.
    m_dir.Write("Broken/Broken.xml", "<?xml version=\"1.0\" ?>\n<Start><int name=\"m_i\">5</int>");
    for (const char* name : {"Absent", "Broken"}) {
        XMLSerializer document(Folder(), name, true);
        auto it = document.GetIterator();
        EXPECT_TRUE(it == document.GetSecondIterator()) << name;
        KUTL::Container container;
        container.m_i = 3;
        container.m_intVec = {1};
        // Serializing from an iterator that is already at the end is allowed and changes nothing,
        // so callers can load over defaults without checking for the file first.
        MetaOf<KUTL::Container>()->Serialize(&container, it);
        EXPECT_EQ(container.m_i, 3);
        EXPECT_EQ(container.m_intVec, (std::vector<int32_t>{1}));
    }
}

TEST_F(XmlSerializerTest, TextOutsideUtf8ReadsBackByteForByte) {
    // A byte that opens a UTF-8 sequence right before the end tag would swallow
    // the markup; the document must still load, with every other value.
    for (const std::string& text : {std::string("caf\xE9"), std::string("\xC3"), std::string("M\xFC" "ller \xE9t\xE9"),
                                    std::string("na\xC3\xAFve \xE2\x9C\x93")}) {
        // Read as UTF-8, the last byte of "caf\xE9" announces three bytes and would take the "</"
        // of the end tag with it. The fourth text is valid UTF-8 and must come back unchanged as
        // well.
        SCOPED_TRACE(text);
        xmltest::Record written;
        written.m_text = text;
        // Here the difficult text is a vector element with another one behind it, so swallowed
        // markup would also damage "after".
        written.m_names = {text, "after"};
        written.m_mask = 9;
        Write("Bytes", written);
        xmltest::Record read;
        Read("Bytes", read);
        EXPECT_EQ(read.m_text, text);
        EXPECT_EQ(read.m_names, written.m_names);
        EXPECT_EQ(read.m_mask, 9u);
    }
}

TEST_F(XmlSerializerTest, SaveCreatesMissingFoldersAndReportsFailure) {
    const std::string nested = m_dir.Str() + "\\Resources\\Levels\\";
    XMLSerializer document(nested, "Hangar", false);
    // None of the folders exist yet, so Save has to create Resources, Levels and the document's
    // own Hangar folder. With nothing serialized, the file still gets its root element.
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(document.GetFileName(), nested + "Hangar\\Hangar.xml");
    EXPECT_EQ(testsupport::TempDir::Read(m_dir / "Resources/Levels/Hangar/Hangar.xml"),
              "<?xml version=\"1.0\" ?>\n<Start />\n");

    // A regular file holds the name that is needed as a folder, so the folders can't be created
    // and Save has to return false.
    m_dir.Write("blocker", "a file where a folder should be");
    XMLSerializer blocked(m_dir.Str() + "\\blocker\\", "Level", false);
    EXPECT_FALSE(blocked.Save());
}

TEST_F(XmlSerializerTest, RelativeWindowsPathsResolveWithoutRegardToCase) {
    m_dir.Write("resources/levels/hangar/hangar.xml",
                "<?xml version=\"1.0\" ?>\n<Start>\n    <int name=\"m_i\">4</int>\n</Start>\n");
    std::filesystem::create_directories(m_dir / "bin/debug");
    // The two ".." steps lead from bin/debug back to the temporary root, so the working directory
    // must be set before the document is opened.
    testsupport::ScopedWorkingDir working(m_dir / "bin/debug");
    XMLSerializer document("..\\..\\Resources\\Levels\\", "Hangar", true);
    KUTL::Container container;
    auto it = document.GetIterator();
    MetaOf<KUTL::Container>()->Serialize(&container, it);
    EXPECT_EQ(container.m_i, 4);
}

TEST_F(XmlSerializerTest, IteratorWalksChildrenByNameAndPosition) {
    WriteDocument("Walk",
                  "    <std::vector name=\"GameModes\">\n"
                  "        <unsigned name=\"count\">0</unsigned>\n"
                  "    </std::vector>\n"
                  "    <LevelData name=\"LevelData\" />\n"
                  "    <Entity name=\"Ship\" />\n");
    XMLSerializer document(Folder(), "Walk", true);
    auto it = document.GetIterator();
    // The iterator starts on the root element. The root has no name attribute, and GetName gives
    // an empty string for that.
    EXPECT_EQ(it.GetValue(), "Start");
    EXPECT_EQ(it.GetName(), "");
    // FindChild moves the iterator itself down to the child it finds.
    it.FindChild("LevelData");
    EXPECT_EQ(it.GetValue(), "LevelData");
    // Next works like a postfix increment: it moves the iterator to the following sibling and
    // returns the position it left.
    auto previous = it.Next();
    EXPECT_EQ(previous.GetName(), "LevelData");
    EXPECT_EQ(it.GetName(), "Ship");
    // Ship is the last child, so this step reaches the end, where GetValue can still be called and
    // gives an empty string.
    it.Next();
    EXPECT_TRUE(it == document.GetSecondIterator());
    EXPECT_EQ(it.GetValue(), "");

    auto again = document.GetIterator();
    // Names are matched by case, unlike the file paths above. A failed search leaves the iterator
    // at the end and not on the element it started from.
    again.FindChild("levelData");
    EXPECT_TRUE(again == document.GetSecondIterator());
}

}  // namespace
