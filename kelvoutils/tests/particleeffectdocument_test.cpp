/*
 * Checks how a particle effect document is loaded from a file or from text and how a child is
 * found by its name attribute. Construction parses the XML and keeps the first top-level
 * ParticleEffect node in m_effect, or null if there is none. FindChildByName then moves a cursor
 * from a node to one of its children.
 */
#include <gtest/gtest.h>

#include <string>

#include "particleeffectdocument.h"
#include "testsupport/tempdir.h"

namespace {

TEST(ParticleEffectDocument, RemembersTheFirstTopLevelEffect) {
    testsupport::TempDir dir;
    // The comment node carries the text "ParticleEffect" and comes before the real element, so
    // matching on a node's value alone would pick the wrong node.
    dir.Write("fx/spark.pfx",
              "<?xml version=\"1.0\" ?>\n"
              "<!--ParticleEffect-->\n"
              "<Other />\n"
              "<ParticleEffect name=\"first\"><ParticleEmitter name=\"a\" /></ParticleEffect>\n"
              "<ParticleEffect name=\"second\" />\n");
    KUTL::ParticleEffectDocument document(dir.Str() + "\\fx\\spark.pfx");
    ASSERT_NE(document.m_effect, nullptr);
    EXPECT_STREQ(document.m_effect->ToElement()->Attribute("name"), "first");
    // Loading selects only the effect; the emitter inside it is not picked up.
    EXPECT_EQ(document.m_emitter, nullptr);
    EXPECT_EQ(document.m_cursor, nullptr);
}

// The Text wrapper tells XML content apart from a file path, as both are strings.
TEST(ParticleEffectDocument, ReadsTheSameFromText) {
    KUTL::ParticleEffectDocument document(KUTL::ParticleEffectDocument::Text{
        "<Other /><ParticleEffect name=\"first\" /><ParticleEffect name=\"second\" />"});
    ASSERT_NE(document.m_effect, nullptr);
    EXPECT_STREQ(document.m_effect->ToElement()->Attribute("name"), "first");
    // A closing tag that doesn't match makes the whole parse count as failed, although a
    // ParticleEffect was opened.
    KUTL::ParticleEffectDocument broken(KUTL::ParticleEffectDocument::Text{"<ParticleEffect><Name>x</ParticleEffect>"});
    EXPECT_EQ(broken.m_effect, nullptr);
}

TEST(ParticleEffectDocument, MissingUnreadableOrEffectlessFilesHaveNoEffect) {
    testsupport::TempDir dir;
    dir.Write("broken.pfx", "<ParticleEffect><Name>x</ParticleEffect>");
    dir.Write("plain.pfx", "<?xml version=\"1.0\" ?>\n<Effect />\n");
    for (const char* name : {"absent.pfx", "broken.pfx", "plain.pfx"}) {
        KUTL::ParticleEffectDocument document(dir.Str() + "\\" + name);
        EXPECT_EQ(document.m_effect, nullptr) << name;
    }
}

// Text, comments and elements without a name are passed over, and case matters. B wins over D
// because it comes first.
TEST(FindChildByName, MatchesTheNameAttributeExactly) {
    TiXmlDocument document;
    document.Parse(
        "<Root>text<!-- c --><A>unnamed</A><B name=\"Emitter\" /><C name=\"emitter\" /><D name=\"Emitter\" /></Root>");
    TiXmlNode* root = document.RootElement();

    // The cursor is both input and result, so it must be set back to the root before each new
    // search.
    TiXmlNode* cursor = root;
    KUTL::FindChildByName(cursor, "Emitter");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->ValueStr(), "B");

    cursor = root;
    KUTL::FindChildByName(cursor, "Missing");
    EXPECT_EQ(cursor, nullptr);
    // A failed search leaves null behind, and searching from null keeps it null.
    KUTL::FindChildByName(cursor, "Emitter");
    EXPECT_EQ(cursor, nullptr);
}

}  // namespace
