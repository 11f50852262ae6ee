// Sprites, texts and particle systems as the scene manager lists them, and
// the device operations that reach them.

#include <gtest/gtest.h>

#include <string>

#include "graphicstest/devicefixture.h"
#include "graphicstest/fontfiles.h"
#include "resources/font.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "scene/particleemitter.h"
#include "scene/particlesystem.h"
#include "scene/scenemanager.h"
#include "scene/sprite.h"
#include "scene/text.h"
#include "testsupport/capture.h"

namespace {

using KUTL::KelvoPointer;

class SceneItemsTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_scene = m_device->GetSceneManager();
    }

    KelvoGFX::SceneManager* m_scene = nullptr;
};

TEST_F(SceneItemsTest, SpritesAreListedInOrderAndDestroyedForEveryHolder) {
    testsupport::CaptureStdout quiet;
    KelvoPointer<KelvoGFX::iSprite> a = m_device->CreateSprite("Textures\\missing.png");
    KelvoPointer<KelvoGFX::iSprite> b = m_device->CreateSprite("Textures\\missing.png");
    KelvoPointer<KelvoGFX::iSprite> c = m_device->CreateSprite("Textures\\missing.png");
    ASSERT_EQ(m_scene->GetSprites().size(), 3u);
    // A missing file gives the default texture.
    auto* sprite = dynamic_cast<KelvoGFX::Sprite*>(a.Get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetTexture(), m_device->GetResourceManager()->GetTexture("__DEFAULT__.png"));

    KelvoPointer<KelvoGFX::iSprite> alsoB = b;
    m_device->DestroySprite(b);
    EXPECT_EQ(alsoB.Get(), nullptr);
    ASSERT_EQ(m_scene->GetSprites().size(), 2u);
    EXPECT_EQ(m_scene->GetSprites()[0].Get(), a.Get());
    EXPECT_EQ(m_scene->GetSprites()[1].Get(), c.Get());
    // Destroying again, or a sprite the manager does not list, does nothing.
    m_device->DestroySprite(b);
    KelvoPointer<KelvoGFX::Sprite> foreign(new KelvoGFX::Sprite(m_device, KelvoPointer<KelvoGFX::Texture>()));
    m_scene->DestroySprite(foreign);
    EXPECT_NE(foreign.Get(), nullptr);
    EXPECT_EQ(m_scene->GetSprites().size(), 2u);
}

TEST_F(SceneItemsTest, TextsKeepOnlyBitmapFontsAndNeedOne) {
    m_temp.Write("Resources/Fonts/Test.DAT", graphicstest::MetricsBytes(graphicstest::FontMetrics()));
    graphicstest::AddAtlas(m_device, "Test", 256, 256);
    KelvoPointer<KelvoGFX::iFont> font = m_device->GetFont("Test");
    ASSERT_NE(font.Get(), nullptr);

    EXPECT_EQ(m_device->CreateText(KelvoPointer<KelvoGFX::iFont>()).Get(), nullptr);
    EXPECT_TRUE(m_scene->GetTexts().empty());

    KelvoPointer<KelvoGFX::iText> byName = m_device->CreateText(std::string("Test"));
    ASSERT_NE(byName.Get(), nullptr);
    EXPECT_EQ(byName->m_font.GetReferenceCount(), font.GetReferenceCount());
    EXPECT_EQ(byName->m_text, "TEXT");
    KelvoPointer<KelvoGFX::iFont> plain(new KelvoGFX::iFont("_font_plain_"));
    KelvoPointer<KelvoGFX::iText> onPlain = m_device->CreateText(plain);
    ASSERT_NE(onPlain.Get(), nullptr);
    EXPECT_EQ(onPlain->m_font.Get(), nullptr);  // not a bitmap font
    ASSERT_EQ(m_scene->GetTexts().size(), 2u);

    m_device->DestroyText(byName);
    EXPECT_EQ(byName.Get(), nullptr);
    ASSERT_EQ(m_scene->GetTexts().size(), 1u);
    EXPECT_EQ(m_scene->GetTexts()[0].Get(), onPlain.Get());
}

TEST_F(SceneItemsTest, ParticleSystemsAreListedUpdatedAndDeleted) {
    m_temp.Write("Resources/ParticleEffects/fx.pfx",
                 "<ParticleEffect><ParticleEmitter><Name>a</Name><S /><D /></ParticleEmitter>"
                 "<ParticleEmitter><Name>b</Name><S /><D /></ParticleEmitter></ParticleEffect>");
    KelvoGFX::iParticleSystem* empty = m_device->CreateParticleSystem();
    KelvoGFX::iParticleSystem* effect = m_device->CreateParticleSystem("ParticleEffects\\fx.pfx");
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(empty->GetEmitterCount(), 0);
    ASSERT_EQ(effect->GetEmitterCount(), 2);
    EXPECT_EQ(m_scene->GetParticleSystems().size(), 2u);
    EXPECT_EQ(m_device->CreateParticleSystem(static_cast<const char*>(nullptr)), nullptr);

    effect->Start();
    m_device->GetFrameStatistics()->particles = 0;
    m_scene->ParticleUpdate(0.0f);
    size_t first = m_scene->GetParticleList().size();
    EXPECT_EQ(first, 10u);  // one event of 5 per emitter
    EXPECT_EQ(m_device->GetFrameStatistics()->particles, 10);
    // The list is refilled, not appended to (no time passes: the next spawn
    // event and every particle's end are still ahead).
    m_scene->ParticleUpdate(0.0f);
    EXPECT_EQ(m_scene->GetParticleList().size(), first);

    m_device->DestroyParticleSystem(effect);
    EXPECT_EQ(m_scene->GetParticleSystems().size(), 1u);
    m_scene->ParticleUpdate(0.01f);
    EXPECT_TRUE(m_scene->GetParticleList().empty());
    // A system the manager never listed is deleted all the same (the leak
    // check would see it otherwise); null does nothing.
    m_scene->DestroyParticleSystem(new KelvoGFX::ParticleSystem(m_device));
    m_scene->DestroyParticleSystem(nullptr);
    EXPECT_EQ(m_scene->GetParticleSystems().size(), 1u);
    // The one left is deleted with the device.
}

}  // namespace
