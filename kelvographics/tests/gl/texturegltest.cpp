// Textures and materials from real PNG files, and their hot reload.
#include <gtest/gtest.h>

#include <string>

#include "graphicstest/gldevicefixture.h"
#include "graphicstest/png.h"
#include "resources/material.h"
#include "resources/texture.h"

namespace {

using graphicstest::SolidImage;
using graphicstest::WritePng;
using KelvoGFX::Texture;
using KUTL::KelvoPointer;

using TextureGLTest = GLDeviceTest;

// The fixture's resource manager has already registered these, so Find is enough and nothing is
// loaded here. The size in each case is compared with the width only.
TEST_F(TextureGLTest, TheDefaultTexturesLoadAtStart) {
    struct Case {
        const char* name;
        int size;
    };
    for (const Case& c : {Case{"__DEFAULT__.png", 4}, Case{"__NORMALMAP__.png", 4}, Case{"__NORMAL_NOISE__.png", 16}}) {
        KelvoPointer<Texture> texture = m_resources->Find<Texture>(c.name);
        ASSERT_NE(texture.Get(), nullptr) << c.name;
        EXPECT_NE(texture->GetD3DTexture(), nullptr) << c.name;
        EXPECT_EQ(texture->GetWidth(), c.size) << c.name;
        EXPECT_TRUE(texture->IsDefaultTexture());
    }
}

TEST_F(TextureGLTest, AFileTextureHasTheFilesSizeAndACollapsedName) {
    // Unequal sides that are not powers of two would reveal swapped dimensions or a size rounded
    // up, such as 8 by 4.
    ASSERT_TRUE(WritePng(m_temp / "Resources/Textures/UI/a.png", 5, 3, SolidImage(5, 3, 255, 0, 0)));
    // Runs of either slash become one backslash, both in the stored name and in the path built
    // from it.
    KelvoPointer<Texture> texture = m_resources->GetTexture("Textures//UI\\\\a.png");
    ASSERT_NE(texture->GetD3DTexture(), nullptr);
    EXPECT_EQ(texture->GetName(), "Textures\\UI\\a.png");
    EXPECT_EQ(texture->GetPath(), "..\\..\\Resources\\Textures\\UI\\a.png");
    EXPECT_EQ(texture->GetWidth(), 5);
    EXPECT_EQ(texture->GetHeight(), 3);
    EXPECT_FALSE(texture->IsDefaultTexture());
    // The lookup ignores letter case and the kind of slash, so this returns the same object and
    // not a second copy.
    EXPECT_EQ(m_resources->GetTexture("textures/ui/A.PNG"), texture);
}

TEST_F(TextureGLTest, AnEditedTextureReloadsAndABrokenOneKeepsItsImage) {
    ASSERT_TRUE(WritePng(m_temp / "Resources/Textures/a.png", 4, 4, SolidImage(4, 4, 255, 0, 0)));
    KelvoPointer<Texture> texture = m_resources->GetTexture("Textures\\a.png");
    ASSERT_NE(texture->GetD3DTexture(), nullptr);

    ASSERT_TRUE(WritePng(m_temp / "Resources/Textures/a.png", 8, 2, SolidImage(8, 2, 0, 255, 0)));
    EXPECT_EQ(ReloadChangedFiles(), "Reloaded ..\\..\\Resources\\Textures\\a.png\n");
    EXPECT_EQ(texture->GetWidth(), 8);
    EXPECT_EQ(texture->GetHeight(), 2);
    // Kept as a raw pointer so that the failed reload below can be shown to leave this very
    // texture in place.
    IDirect3DBaseTexture9* reloaded = texture->GetD3DTexture();
    ASSERT_NE(reloaded, nullptr);

    // A half-written file: the old image stays for the rest of the run.
    m_temp.Write("Resources/Textures/a.png", "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(ReloadChangedFiles(), "Failed to reload ..\\..\\Resources\\Textures\\a.png\n");
    EXPECT_EQ(texture->GetD3DTexture(), reloaded);
    EXPECT_EQ(texture->GetWidth(), 8);

    ASSERT_TRUE(WritePng(m_temp / "Resources/Textures/a.png", 2, 2, SolidImage(2, 2, 0, 0, 255)));
    // A failure is not final: the next change of the file is picked up again.
    EXPECT_EQ(ReloadChangedFiles(), "Reloaded ..\\..\\Resources\\Textures\\a.png\n");
    EXPECT_EQ(texture->GetWidth(), 2);
    // The two good reloads, to 8 by 2 and to 2 by 2, are counted; the failed one is not.
    EXPECT_EQ(texture->GetReloadCount(), 2);
}

TEST_F(TextureGLTest, ADefaultTextureWithoutItsFileLoadsWhenTheFileArrives) {
    // A second manager over a tree whose normal-noise file is missing.
    std::filesystem::remove(m_temp / "Resources/__NORMAL_NOISE__.png");
    // The fixture's own manager loaded this file before it was removed, so a fresh manager on the
    // same device is needed to meet the missing file during Initialize.
    KelvoGFX::ResourceManager manager(m_device);
    ASSERT_EQ(manager.Initialize(), KelvoGFX::GR_OK);
    KelvoPointer<Texture> noise = manager.Find<Texture>("__NORMAL_NOISE__.png");
    ASSERT_NE(noise.Get(), nullptr) << "registered without its file";
    EXPECT_EQ(noise->GetD3DTexture(), nullptr);

    ASSERT_TRUE(graphicstest::CopySourceResource(m_temp / "Resources", "__NORMAL_NOISE__.png"));
    testsupport::CaptureStdout out;
    // The texture registered without an image is filled in place, so the pointer fetched before
    // the file arrived becomes usable.
    manager.ReloadChangedFiles();
    EXPECT_EQ(out.Text(), "Reloaded ..\\..\\Resources\\__NORMAL_NOISE__.png\n");
    EXPECT_NE(noise->GetD3DTexture(), nullptr);
    EXPECT_EQ(noise->GetWidth(), 16);
}

// The two spellings name one file, given once as a diffuse and once as an ambient texture, so
// sharing must hold across material slots too.
TEST_F(TextureGLTest, MaterialsNamingOneFileShareItsTexture) {
    ASSERT_TRUE(WritePng(m_temp / "Resources/Textures/crate.png", 2, 2, SolidImage(2, 2, 90, 60, 30)));
    const std::string first = "Textures\\crate.png";
    const std::string second = "textures/CRATE.png";
    KelvoPointer<KelvoGFX::Material> a = m_resources->CreateMaterial("A", &first, nullptr, nullptr, nullptr, false);
    KelvoPointer<KelvoGFX::Material> b = m_resources->CreateMaterial("B", nullptr, &second, nullptr, nullptr, false);
    ASSERT_NE(a->GetDiffuse()->GetD3DTexture(), nullptr);
    EXPECT_EQ(a->GetDiffuse(), b->GetAmbient());
    // Equal counts show that both pointers use one shared counter and not two counters on one
    // object.
    EXPECT_EQ(a->GetDiffuse().GetReferenceCount(), b->GetAmbient().GetReferenceCount());
    // A null name for the diffuse slot falls back to the default texture.
    EXPECT_EQ(b->GetDiffuse(), m_resources->GetTexture("__DEFAULT__.png"));
}

}  // namespace
