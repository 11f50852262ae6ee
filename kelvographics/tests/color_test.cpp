/*
 * Checks the metadata record of Color in three steps: the layout it reports, the creator that
 * makes, copies and deletes instances through untyped pointers, and the XML that results when a
 * Color is a member of another recorded type. The last step writes a document, saves it and reads
 * it back into a fresh object.
 */
#include <gtest/gtest.h>

#include <string>

#include "records/color.h"
#include "testsupport/tempdir.h"
#include "xmlserializer.h"

namespace {

TEST(Color, MetadataRecord) {
    const KUTL::MetaType* type = KUTL::MetaOf<KelvoGFX::Color>();
    EXPECT_EQ(type->GetName(), "Color");
    EXPECT_EQ(type->GetSize(), 16);
    // Although it holds nothing but floats, the type is not treated as plain data and goes through
    // its creator.
    EXPECT_FALSE(type->IsPlainData());
    const char* const names[] = {"r", "g", "b", "a"};
    ASSERT_EQ(type->GetMembers().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const KUTL::MetaMember* member = type->GetMembers()[i].second;
        EXPECT_EQ(member->m_name, names[i]);
        EXPECT_EQ(member->m_type, KUTL::MetaOf<float>());
        // The floats follow each other without gaps, at offsets 0, 4, 8 and 12, which fills the 16
        // bytes.
        EXPECT_EQ(member->m_offset, 4 * i);
        EXPECT_EQ(member->m_size, 4);
    }
}

TEST(Color, CreatorMakesOpaqueBlackAndCopies) {
    KUTL::MetaNotPOD* creator = KUTL::MetaOf<KelvoGFX::Color>()->GetCreator();
    auto* made = static_cast<KelvoGFX::Color*>(creator->New());
    EXPECT_EQ(*made, KelvoGFX::Color(0, 0, 0, 1));
    // Changed before the copy, so that a copy differs from a freshly made colour.
    made->g = 0.5f;
    auto* copy = static_cast<KelvoGFX::Color*>(creator->Copy(made));
    EXPECT_EQ(*copy, KelvoGFX::Color(0, 0.5f, 0, 1));
    creator->Delete(made);
    creator->Delete(copy);
}

struct Holder {
    KelvoGFX::Color m_fogColor;
};

}  // namespace

// Stands outside the unnamed namespace because a KUTL template cannot be specialized inside it.
KUTL_DECLARE_META(Holder)
template <>
void KUTL::RegisterMeta<Holder>(KUTL::MetaType& meta) {
    KUTL_META_MEMBER(meta, Holder, m_fogColor);
}
KUTL_DEFINE_META(Holder, "Holder")

namespace {

TEST(Color, MemberIsAColorGroupAndRoundTrips) {
    testsupport::TempDir dir;
    Holder written;
    // These fractions are exact in binary and fit in six decimals, so the values read back can be
    // compared for equality.
    written.m_fogColor = {0.25f, 0.5f, 0.75f, 0.125f};
    {
        // The last argument is false to start a new document and true, further down, to read the
        // saved one.
        KUTL::XMLSerializer document(dir.Str() + "\\", "Fog", false);
        auto it = document.GetIterator();
        KUTL::MetaOf<Holder>()->Serialize(&written, it);
        EXPECT_EQ(document.ToString(),
                  "<?xml version=\"1.0\" ?>\n"
                  "<Start>\n"
                  "    <Color name=\"m_fogColor\">\n"
                  "        <float name=\"r\">0.250000</float>\n"
                  "        <float name=\"g\">0.500000</float>\n"
                  "        <float name=\"b\">0.750000</float>\n"
                  "        <float name=\"a\">0.125000</float>\n"
                  "    </Color>\n"
                  "</Start>\n");
        ASSERT_TRUE(document.Save());
    }
    KUTL::XMLSerializer document(dir.Str() + "\\", "Fog", true);
    auto it = document.GetIterator();
    Holder read;
    KUTL::MetaOf<Holder>()->Serialize(&read, it);
    EXPECT_EQ(read.m_fogColor, written.m_fogColor);
}

}  // namespace
