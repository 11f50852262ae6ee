/*
 * Exercises XML loading from memory and from files, which tells loaded, missing, malformed and
 * refused documents apart. Nesting depth and attribute count are tested at their limits and
 * beyond, and the measured depth is compared with the trees TinyXML really builds from awkward
 * text. Further cases cover line ends, NUL bytes and paths that aren't regular files. The
 * serializer and the effect document are opened on bad input too, to show what a failed read looks
 * like to their callers.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "particleeffectdocument.h"
#include "testsupport/tempdir.h"
#include "xmldocument.h"
#include "xmlserializer.h"

namespace {

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Only elements add a level: the document node, text and comments count as nothing, so <a><b/></a>
// gives 2 and an empty document 0.
int TreeDepth(const TiXmlNode* node) {
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, TreeDepth(child));
    return node->ToElement() ? deepest + 1 : deepest;
}

// The deepest element TinyXML builds from text, errors or not.
int ParsedDepth(const std::string& text, TiXmlEncoding encoding) {
    // Parse is called directly here, so the helper supplies its own NUL padding for a lead byte
    // near the end of the text.
    std::string padded = text;
    padded.append(8, '\0');
    TiXmlDocument document;
    document.Parse(padded.c_str(), nullptr, encoding);
    return TreeDepth(&document);
}

}  // namespace

TEST(XmlDocument, TextEndingInALoneLeadByteStaysInsideItsBuffer) {
    // TinyXML steps over the whole sequence a lead byte announces; the padding
    // after the text keeps that step inside the buffer (the sanitizer build
    // reports any read past it).
    testsupport::TempDir dir;
    // The bodies stop at different points: in element text, in an open attribute value and in an
    // open comment.
    const std::string bodies[] = {"<?xml><t e=\"\">", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><t>text",
                                  "<t e=\"", "<t><!-- ", "\xEF\xBB\xBF<t>"};
    for (const std::string& body : bodies) {
        // These bytes announce sequences of two, three and four bytes with nothing after them; the
        // last one has a single continuation byte out of three.
        for (const char* lead : {"\xC3", "\xE2", "\xF1", "\xF4\x80"}) {
            const std::string text = body + lead;
            TiXmlDocument parsed;
            EXPECT_EQ(KUTL::ParseXmlDocument(parsed, text, nullptr, true), KUTL::XmlRead::kMalformed) << text;
            dir.Write("doc.xml", text);
            TiXmlDocument loaded;
            EXPECT_EQ(KUTL::LoadXmlDocument(loaded, dir.Str() + "\\doc.xml"), KUTL::XmlRead::kMalformed) << text;
        }
    }
    // Through the serializer: the document is refused as unreadable.
    dir.Write("Lead/Lead.xml", std::string("<?xml><t e=\"\">") + "\xF1");
    KUTL::XMLSerializer serializer(dir.Str() + "\\", "Lead", true);
    EXPECT_EQ(serializer.GetIterator().GetNode(), nullptr);
    EXPECT_TRUE(serializer.Error());
}

TEST(XmlDocument, NestingBeyondTheLimitIsRefusedAndTheLimitItselfParses) {
    const std::string inside = Repeat("<a>", KUTL::kMaxXmlDepth) + Repeat("</a>", KUTL::kMaxXmlDepth);
    TiXmlDocument document;
    std::string error;
    EXPECT_EQ(KUTL::ParseXmlDocument(document, inside, &error), KUTL::XmlRead::kLoaded) << error;
    EXPECT_EQ(TreeDepth(&document), KUTL::kMaxXmlDepth);

    // Far deeper than any stack holds, and unclosed.
    EXPECT_EQ(KUTL::ParseXmlDocument(document, Repeat("<a>", 100000), &error), KUTL::XmlRead::kRefused);
    EXPECT_EQ(error, "elements nest 100000 levels deep, more than the 256 allowed");
    // The same document held the 256 levels parsed above, so a null first child shows that a
    // refusal also drops the earlier tree.
    EXPECT_EQ(document.FirstChild(), nullptr);
}

TEST(XmlDocument, TheScanCountsEveryElementTinyXmlEnters) {
    // Constructs where a plain count of "<" and "</" goes wrong: end tags that
    // TinyXML never sees (inside values, comments, declarations, or swallowed
    // by a UTF-8 lead byte) and markup inside them.
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string cases[] = {
        Repeat("<a x=\"/></a>\">", 40),
        Repeat("<a x='</a>'>", 40),
        Repeat("<a><!-- </a> -->", 40),
        Repeat("<a><![CDATA[</a>]]>", 40),
        Repeat("<a><?xml version=\"</a>\"?>", 40),
        Repeat("<a><?xml x\"</a>?>", 40),
        Repeat("<a><!DOCTYPE </a>", 40),
        utf8 + Repeat("<a>\xF1</a>", 40),
        utf8 + Repeat("<a x=\"\xE2\"</a>\">", 40),
        "\xEF\xBB\xBF" + Repeat("<a>\xF0</a>", 40),
        "\xEF\xBB\xBF" + Repeat("<a\xEF\xBB\xBF>", 40),
        Repeat("<a>&#x41;</a><a>", 40),
        Repeat("<_b c=d>", 40),
    };
    // Two encodings are tried because a lead byte swallows markup only when the text is read as
    // UTF-8. In "<a>\xF1</a>" the byte then claims four bytes, itself and "</a", so the element
    // never closes and 40 copies nest 40 deep. The measured depth may be higher than the real one
    // but not lower, or a document that is too deep would get past the limit.
    for (const std::string& text : cases) {
        const int measured = KUTL::MeasureXml(text).m_depth;
        for (TiXmlEncoding encoding : {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_LEGACY})
            EXPECT_GE(measured, ParsedDepth(text, encoding)) << text;
        EXPECT_GE(measured, 40) << text;
    }
}

TEST(XmlDocument, AttributesBeyondTheLimitAreRefused) {
    // The names a0, a1 and so on differ because a repeated attribute name is itself an XML error
    // and would hide the result of the limit.
    auto element = [](int attributes) {
        std::string text = "<t";
        for (int i = 0; i < attributes; ++i) text += " a" + std::to_string(i) + "=\"\"";
        return text + "/>";
    };
    TiXmlDocument document;
    std::string error;
    EXPECT_EQ(KUTL::ParseXmlDocument(document, element(KUTL::kMaxXmlAttributes), &error), KUTL::XmlRead::kLoaded);
    EXPECT_EQ(KUTL::ParseXmlDocument(document, element(KUTL::kMaxXmlAttributes + 1), &error),
              KUTL::XmlRead::kRefused);
    EXPECT_EQ(error, "an element has 257 attributes, more than the 256 allowed");
}

TEST(XmlDocument, ReadsLikeTinyXmlsFileLoad) {
    testsupport::TempDir dir;
    // Line ends become "\n"; the text ends at its first NUL.
    dir.Write("doc.xml", std::string("<t>a\r\nb\rc</t>\0<u/>", 19));
    // Condensing is a static TinyXML setting. Left on, it would turn the line breaks into spaces
    // and the text below would read "a b c".
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument document;
    ASSERT_EQ(KUTL::LoadXmlDocument(document, dir.Str() + "\\doc.xml"), KUTL::XmlRead::kLoaded);
    EXPECT_STREQ(document.RootElement()->GetText(), "a\nb\nc");
    // The file does contain <u/> after the NUL, as the string was built with an explicit length,
    // so a missing sibling proves that the text was cut there.
    EXPECT_EQ(document.RootElement()->NextSibling(), nullptr);
}

TEST(XmlDocument, MissingFilesAndWhatIsNotARegularFile) {
    testsupport::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.pfx").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "Folder" / "Folder.xml");
    TiXmlDocument document;
    std::string error;
    EXPECT_EQ(KUTL::LoadXmlDocument(document, dir.Str() + "\\missing.xml", &error), KUTL::XmlRead::kMissing);
    EXPECT_EQ(KUTL::LoadXmlDocument(document, dir.Str() + "\\pipe.pfx", &error), KUTL::XmlRead::kRefused);
    EXPECT_EQ(error, "not a regular file (a pipe)");
    // Every XML reader goes through the same read.
    KUTL::ParticleEffectDocument effect(dir.Str() + "\\pipe.pfx");
    EXPECT_EQ(effect.m_effect, nullptr);
    KUTL::XMLSerializer folder(dir.Str() + "\\", "Folder", true);
    EXPECT_EQ(folder.GetIterator().GetNode(), nullptr);
    EXPECT_EQ(folder.GetReadError(), "not a regular file (a folder)");
    // A document that doesn't exist is no error to the serializer: there is no error text and
    // Error() stays false, unlike the folder above.
    KUTL::XMLSerializer missing(dir.Str() + "\\", "Missing", true);
    EXPECT_TRUE(missing.GetReadError().empty());
    EXPECT_FALSE(missing.Error());
}
