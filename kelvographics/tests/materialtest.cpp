/*
 * Checks which textures a material ends up with, for the built-in default material and for one
 * created from names that do not load. SetUp makes a device and takes its resource manager, and
 * each test then compares the material's texture pointers with what GetTexture returns, so it is
 * identity that counts and not pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphicstest/devicefixture.h"
#include "resources/material.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"

namespace {

class MaterialTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        m_resources = m_device->GetResourceManager();
    }
    KelvoGFX::ResourceManager* m_resources = nullptr;
};

TEST_F(MaterialTest, TheDefaultMaterialHoldsTheDefaultTextures) {
    KUTL::KelvoPointer<KelvoGFX::Material> material = m_resources->GetMaterial("__default_material__");
    ASSERT_NE(material.Get(), nullptr);
    EXPECT_EQ(material->GetName(), "__default_material__");
    KUTL::KelvoPointer<KelvoGFX::Texture> fallback = m_resources->GetTexture("__DEFAULT__.png");
    EXPECT_EQ(material->GetDiffuse(), fallback);
    EXPECT_EQ(material->GetAmbient(), fallback);
    EXPECT_EQ(material->GetSpecular(), fallback);
    EXPECT_EQ(material->GetNormalMap(), m_resources->GetTexture("__NORMALMAP__.png"));
    // Without this, the check above would also pass if both names led to the same fall-back
    // texture.
    EXPECT_NE(material->GetNormalMap(), fallback);
    EXPECT_FALSE(material->IsTransparent());
    EXPECT_FLOAT_EQ(material->GetColor()[0], 1.0f);
    EXPECT_FLOAT_EQ(material->GetColor()[2], 1.0f);
    EXPECT_FALSE(material->Reload());
}

TEST_F(MaterialTest, AMissingTextureFallsBackAndTheMaterialIsStillCached) {
    const std::string diffuse = "Textures\\Missing.png";
    const std::string empty;
    const std::string normal = "Textures\\MissingNormal.png";
    testsupport::CaptureStdout out;
    KUTL::KelvoPointer<KelvoGFX::Material> material =
        m_resources->CreateMaterial("Crate", &diffuse, nullptr, &empty, &normal, true);
    // The exact text also shows that the ambient and specular arguments print no warning.
    EXPECT_EQ(out.Text(),
              "Warning: Could not load texture! \"..\\..\\Resources\\Textures\\Missing.png\"\n"
              "Warning: Could not load texture! \"..\\..\\Resources\\Textures\\MissingNormal.png\"\n");
    // Created as "Crate" and found as "crate", so the lookup ignores case, and a failed texture
    // does not keep the material out of the cache.
    EXPECT_EQ(m_resources->GetMaterial("crate"), material);
    EXPECT_TRUE(material->IsTransparent());
    // The manager's fall-back is the default texture, for the normal map too.
    EXPECT_EQ(material->GetDiffuse(), m_resources->GetTexture("__DEFAULT__.png"));
    EXPECT_EQ(material->GetSpecular(), material->GetDiffuse());
    EXPECT_EQ(material->GetNormalMap(), material->GetDiffuse());
}

}  // namespace
