// The Sprite and Text components on the real device: textures and the
// build's fonts from the fixture tree, read back through the graphics sprite
// and text.

#include <gtest/gtest.h>

#include <string>

#include "scene/scenemanager.h"
#include "scene/text.h"

#include "components/sprite.h"
#include "components/text.h"
#include "components/transform.h"
#include "uifixture.h"

namespace {

using KMAT::Vector3;
using KUTL::KelvoPointer;

// A setter on a component creates the graphics object and writes its size into the entity's
// transform at once. An engine update then carries position, scale, colour and text across to that
// object. So the tests change the component or the transform, run Play("", 1) and only then read
// the graphics side. Start has to come before Engine() or Scene(), because it makes m_engine, and
// a texture file must exist before SetTexture loads it.
class SpriteTextTest : public uitest::UITest {
protected:
    KelvoPointer<KENG::Entity> MakeEntity(const std::string& name) { return Engine().CreateEntity(name); }
    KelvoGFX::SceneManager& Scene() { return *m_engine->GetDevice()->GetSceneManager(); }
};

void ExpectVector(const Vector3& v, const Vector3& expected) {
    EXPECT_FLOAT_EQ(v.x, expected.x);
    EXPECT_FLOAT_EQ(v.y, expected.y);
    EXPECT_FLOAT_EQ(v.z, expected.z);
}

TEST_F(SpriteTextTest, ASpriteTakesItsTextureSizeOnceAndIsPlacedInWholePixels) {
    WriteTexture("Textures/UI/wide.png", 256, 64);
    WriteTexture("Textures/UI/other.png", 32, 32);
    Start();
    auto entity = MakeEntity("sprite");
    auto sprite = entity->AddComponent<KENG::Sprite>();
    ASSERT_EQ(sprite->m_sprite.Get(), nullptr);  // no texture name yet
    // The name is kept with its backslashes, as the check on m_textureName below shows, though the
    // file was written under a path with forward slashes.
    sprite->SetTexture("Textures\\UI\\wide.png");
    ASSERT_NE(sprite->m_sprite.Get(), nullptr);
    auto transform = entity->GetTransform();
    ExpectVector(transform->GetScale(), Vector3(256, 64, 0));
    EXPECT_TRUE(transform->m_scaleDirty);

    transform->SetTranslation(Vector3(100.7f, 50.2f, 0));
    sprite->m_color = KMAT::Vector4(0.5f, 0.25f, 1.0f, 0.75f);
    // An empty script has no last frame to take a count from, so the 1 is needed: with the default
    // of 0 no update would run.
    Play("", 1);
    // Elements 0 and 4 hold the size, 2 and 5 the position. Fractions are cut off, not rounded:
    // 100.7 becomes 100 where rounding would give 101.
    const KMAT::Matrix3& placed = Graphic(sprite).GetTransform();
    EXPECT_FLOAT_EQ(placed.data[2], 100.0f);
    EXPECT_FLOAT_EQ(placed.data[5], 50.0f);
    EXPECT_FLOAT_EQ(placed.data[0], 256.0f);
    EXPECT_FLOAT_EQ(placed.data[4], 64.0f);
    EXPECT_EQ(Graphic(sprite).GetColor(), KelvoGFX::Color(0.5f, 0.25f, 1.0f, 0.75f));

    // Scaled by code afterwards; a second texture changes nothing.
    transform->SetScale(Vector3(128.9f, 16, 1));
    KelvoGFX::iSprite* graphic = sprite->m_sprite.Get();
    sprite->SetTexture("Textures\\UI\\other.png");
    EXPECT_EQ(sprite->m_sprite.Get(), graphic);
    EXPECT_EQ(sprite->m_textureName, "Textures\\UI\\wide.png");
    ExpectVector(transform->GetScale(), Vector3(128.9f, 16, 1));
    Play("", 1);
    // Only the graphics sprite gets the whole number: 128.9 is drawn as 128 while the transform
    // keeps 128.9.
    EXPECT_FLOAT_EQ(Graphic(sprite).GetTransform().data[0], 128.0f);
    EXPECT_EQ(Graphic(sprite).GetTextureWidth(), 256);

    // A texture rectangle in pixels.
    const float rect[4] = {64, 16, 128, 32};
    sprite->SetTextureRect(rect);
    // The graphics sprite holds fractions of the 256 by 64 texture, here 0.25, 0.25, 0.5 and 0.5,
    // and Shown multiplies them back to pixels. These fractions are exact in binary, so comparing
    // with == holds.
    EXPECT_EQ(Shown(sprite), (std::array<float, 4>{64, 16, 128, 32}));

    // The entity's removal gives the sprite back to the device.
    ASSERT_EQ(Scene().GetSprites().size(), 1u);
    Engine().RemoveEntity("sprite");
    Play("", 1);
    EXPECT_TRUE(Scene().GetSprites().empty());
}

TEST_F(SpriteTextTest, ALevelSpriteMakesItsSpriteFromTheStoredName) {
    WriteTexture("Textures/UI/wide.png", 256, 64);
    Start();
    auto entity = MakeEntity("stored");
    // The component is put together by hand: injector and name first, then Initialize, then the
    // attachment. The checks come after all of these, so they do not tell which step makes the
    // graphics sprite.
    auto sprite = Engine().m_factory.Create("Sprite").DynamicCast<KENG::Sprite>();
    sprite->m_injector = entity->m_injector;
    sprite->m_textureName = "Textures\\UI\\wide.png";
    sprite->Initialize();
    entity->AttachComponent(sprite.Convert<KENG::Component>());
    ASSERT_NE(sprite->m_sprite.Get(), nullptr);
    ExpectVector(entity->GetTransform()->GetScale(), Vector3(256, 64, 0));
    // The name is stored with the level, the graphics sprite is not.
    const KUTL::MetaType* meta = sprite->GetMeta();
    ASSERT_NE(meta->FindMember("m_sprite"), nullptr);
    EXPECT_EQ(meta->FindMember("m_sprite")->m_hint, "uptr");
    ASSERT_NE(meta->FindMember("m_textureName"), nullptr);
}

TEST_F(SpriteTextTest, ATextShowsNothingWithoutAFontAndStartsAt32Pixels) {
    Start();
    auto entity = MakeEntity("text");
    auto text = entity->AddComponent<KENG::Text>();
    EXPECT_EQ(text->m_text, "TEXT");
    EXPECT_EQ(text->m_textObject.Get(), nullptr);
    Play("", 1);
    EXPECT_TRUE(Scene().GetTexts().empty());

    // A font the device does not have leaves it without a text.
    {
        testsupport::CaptureStdout warnings;
        text->SetFont("NoSuchFont");
    }
    EXPECT_EQ(text->m_textObject.Get(), nullptr);
    ExpectVector(entity->GetTransform()->GetScale(), Vector3(1, 1, 1));

    text->SetFont("MeiryoUI");
    ASSERT_NE(text->m_textObject.Get(), nullptr);
    // The y scale carries the font size in pixels, and x and z are set to 0. The failed SetFont
    // above left the scale at 1, 1, 1.
    ExpectVector(entity->GetTransform()->GetScale(), Vector3(0, 32, 0));
    EXPECT_EQ(Scene().GetTexts().size(), 1u);

    entity->GetTransform()->SetTranslation(Vector3(100.7f, 50.2f, 0));
    entity->GetTransform()->SetScale(Vector3(0, 24, 0));
    text->m_text = "Lap 3/5: go!";
    text->m_color = KelvoGFX::Color(1, 0.5f, 0, 1);
    Play("", 1);
    KelvoGFX::iText& shown = *text->m_textObject;
    // Only the copy handed to the graphics text is put in capitals; the component keeps the text
    // as it was set.
    EXPECT_EQ(shown.m_text, "LAP 3/5: GO!");
    EXPECT_EQ(text->m_text, "Lap 3/5: go!");
    // Unlike a sprite, a text keeps the fraction of its position.
    EXPECT_FLOAT_EQ(shown.m_x, 100.7f);
    EXPECT_FLOAT_EQ(shown.m_y, 50.2f);
    EXPECT_FLOAT_EQ(shown.m_size, 24.0f);
    EXPECT_EQ(shown.m_color, KelvoGFX::Color(1, 0.5f, 0, 1));

    // A second font goes to the same text, which keeps its size.
    KelvoGFX::iText* same = text->m_textObject.Get();
    text->SetFont("MeiryoUI");
    EXPECT_EQ(text->m_textObject.Get(), same);
    ExpectVector(entity->GetTransform()->GetScale(), Vector3(0, 24, 0));

    Engine().RemoveEntity("text");
    Play("", 1);
    EXPECT_TRUE(Scene().GetTexts().empty());
}

TEST(UpperCaseAscii, ChangesOnlyTheLettersAToZ) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The punctuation case holds the neighbours of both letter ranges: @ and [ around A to Z, `
    // and { around a to z. Bytes from 0x80 up must stay too: a Latin-1 conversion would turn 0xE9
    // into 0xC9.
    for (const Case& c : {Case{"abcxyz", "ABCXYZ"}, Case{"MiXeD Case", "MIXED CASE"}, Case{"0123456789", "0123456789"},
                          Case{"!@#[`{~]'", "!@#[`{~]'"}, Case{"\xe9t\xe9 \xff\x80z", "\xe9T\xe9 \xff\x80Z"},
                          Case{"", ""}}) {
        std::string text = c.in;
        KENG::UpperCaseAscii(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

}  // namespace
