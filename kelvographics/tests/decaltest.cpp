/*
 * Checks the fixed pool that decals come from, the way their textures are found by name, and what
 * Prepare puts into the render state and the pixel constants. Textures are placed in the resource
 * cache under a name first, so that CreateDecal and Prepare find them there. CreateDecal returns
 * the iDecal interface, and the tests cast it to Decal to reach its info and textures. The
 * fixture's m_fake records the constants that were set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicstest/devicefixture.h"
#include "render/renderstate.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "scene/camera.h"
#include "scene/decal.h"
#include "scene/decalmanager.h"
#include "scene/scenemanager.h"

namespace {

using KelvoGFX::Decal;
using KelvoGFX::DecalInfo;
using KelvoGFX::iDecal;
using KUTL::KelvoPointer;

class DecalTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        // The resource manager and the decal pool are both reached through the device, so it has
        // to exist first.
        ASSERT_NE(MakeDevice(), nullptr);
        m_resources = m_device->GetResourceManager();
        m_pool = m_device->GetSceneManager()->GetDecalManager();
    }

    // A cached texture of that name (no file loads on the stand-in).
    KelvoGFX::Texture* Cached(const std::string& name) {
        // The cache entry keeps the texture alive; the plain pointer returned serves for
        // comparison.
        return m_resources->Add<KelvoGFX::Texture>(name, new KelvoGFX::Texture(name, m_device)).Get();
    }

    DecalInfo Named(const std::string& diffuse, const std::string& emissive) {
        DecalInfo info;
        info.diffuseName = diffuse;
        info.emissiveName = emissive;
        return info;
    }

    KelvoGFX::ResourceManager* m_resources = nullptr;
    KelvoGFX::DecalManager* m_pool = nullptr;
};

TEST_F(DecalTest, ThePoolHandsOutItsDecalsFromTheFrontAndTakesThemBackAtTheEnd) {
    testsupport::CaptureStdout quiet;  // "__DIFFUSE__.png" is no file here
    Cached("a.png");
    std::vector<iDecal*> decals;
    // Takes every decal of the pool, so the next request has to return null.
    for (int i = 0; i < KelvoGFX::DecalManager::kPoolSize; ++i) {
        decals.push_back(m_device->CreateDecal(Named("a.png", "a.png")));
        ASSERT_NE(decals.back(), nullptr) << i;
    }
    EXPECT_EQ(m_device->CreateDecal(Named("a.png", "a.png")), nullptr);
    m_device->DestroyDecal(decals[100]);
    // Only the returned decal is free at this point, so it is the one handed out again.
    EXPECT_EQ(m_device->CreateDecal(DecalInfo()), decals[100]);

    // With free decals left, one given back waits behind them.
    m_device->DestroyDecal(decals[5]);
    // Decals are reused in the order they came back, 5 before 6, and the second return of 5 adds
    // no entry that could hand it out twice.
    m_device->DestroyDecal(decals[6]);
    m_device->DestroyDecal(decals[5]);  // twice: listed once
    ASSERT_EQ(m_pool->GetFreeDecals().size(), 2u);
    EXPECT_EQ(m_device->CreateDecal(DecalInfo()), decals[5]);
    EXPECT_EQ(m_device->CreateDecal(DecalInfo()), decals[6]);
    EXPECT_EQ(m_device->CreateDecal(DecalInfo()), nullptr);

    // Something that is not one of the pool's decals changes nothing.
    iDecal foreign;
    m_device->DestroyDecal(&foreign);
    m_device->DestroyDecal(nullptr);
    EXPECT_TRUE(m_pool->GetFreeDecals().empty());
    EXPECT_EQ(m_pool->GetDecalsInUse().size(), 512u);
}

// An empty name still gets a texture, but its opacity is set to 0 so that nothing is drawn with
// it.
TEST_F(DecalTest, EmptyNamesTakeThePlaceholdersWithNoOpacity) {
    KelvoGFX::Texture* diffuse = Cached("__DIFFUSE__.png");
    Decal* decal = static_cast<Decal*>(m_device->CreateDecal(DecalInfo()));
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->GetDiffuseTexture().Get(), diffuse);
    // Checked first, since two null pointers would pass the comparison that follows.
    ASSERT_NE(decal->GetEmissiveTexture().Get(), nullptr);
    EXPECT_EQ(decal->GetEmissiveTexture().Get(), m_resources->GetTexture("__DEFAULT__.png").Get());
    EXPECT_EQ(decal->m_info.diffuseOpacity, 0.0f);
    EXPECT_EQ(decal->m_info.emissiveOpacity, 0.0f);

    // Neither texture is bound by the pass then.
    KelvoGFX::Camera camera(m_device, 0.5f, {0, 0, 64, 64});
    KelvoGFX::RenderState state;
    decal->Prepare(camera, state, m_device);
    EXPECT_EQ(state.textures[1].Get(), nullptr);
    EXPECT_EQ(state.textures[2].Get(), nullptr);
    // The constants are a flat array with four floats to a register, so 9 * 4 is the first float
    // of c9, the diffuse opacity; c10 holds the emissive one.
    EXPECT_EQ(m_fake.pixelConstants[9 * 4], 0.0f);
    EXPECT_EQ(m_fake.pixelConstants[10 * 4], 0.0f);
}

TEST_F(DecalTest, ARenamedTextureTakesEffectAtTheNextPrepare) {
    KelvoGFX::Texture* a = Cached("a.png");
    KelvoGFX::Texture* b = Cached("b.png");
    Decal* decal = static_cast<Decal*>(m_device->CreateDecal(Named("a.png", "a.png")));
    ASSERT_EQ(decal->GetDiffuseTexture().Get(), a);
    // Only the name changes here. The old texture stays until Prepare compares and looks up the
    // new one, and the emissive texture is not affected.
    decal->m_info.diffuseName = "b.png";
    EXPECT_EQ(decal->GetDiffuseTexture().Get(), a);
    KelvoGFX::Camera camera(m_device, 0.5f, {0, 0, 64, 64});
    KelvoGFX::RenderState state;
    decal->Prepare(camera, state, m_device);
    EXPECT_EQ(decal->GetDiffuseTexture().Get(), b);
    EXPECT_EQ(state.textures[1].Get(), b);
    EXPECT_EQ(state.textures[2].Get(), a);
}

// Creation and three frames together print one warning, so the failed lookup is not repeated on
// each Prepare. The default texture takes the place of the missing one.
TEST_F(DecalTest, AMissingFileWarnsOnceNotEveryFrame) {
    KelvoGFX::Camera camera(m_device, 0.5f, {0, 0, 64, 64});
    KelvoGFX::RenderState state;
    testsupport::CaptureStdout out;
    Decal* decal = static_cast<Decal*>(m_device->CreateDecal(Named("Decals\\Missing.png", "")));
    for (int frame = 0; frame < 3; ++frame) {
        decal->Prepare(camera, state, m_device);
    }
    EXPECT_EQ(out.Text(), "Warning: Could not load texture! \"..\\..\\Resources\\Decals\\Missing.png\"\n");
    EXPECT_EQ(decal->GetDiffuseTexture().Get(), m_resources->GetTexture("__DEFAULT__.png").Get());
}

TEST_F(DecalTest, PrepareSetsTheStagesAndTheBoxConstants) {
    KelvoGFX::Texture* diffuse = Cached("d.png");
    KelvoGFX::Texture* emissive = Cached("e.png");
    DecalInfo info = Named("d.png", "e.png");
    // The scale applies first, then the move: the decal's box is doubled and centred on (1, 2, 3).
    info.transform = KMAT::Matrix4::Translation(1, 2, 3) * KMAT::Matrix4::Scale(2, 2, 2);
    info.diffuseOpacity = 0.75f;
    info.emissiveOpacity = 0.005f;  // too faint to bind
    Decal* decal = static_cast<Decal*>(m_device->CreateDecal(info));
    KelvoGFX::Camera camera(m_device, 0.5f, {0, 0, 64, 64});
    camera.m_position = KMAT::Vector3(0, -10, 0);
    KelvoGFX::RenderState state;
    decal->Prepare(camera, state, m_device);
    EXPECT_EQ(state.textures[1].Get(), diffuse);
    EXPECT_EQ(state.textures[2].Get(), nullptr);
    (void)emissive;
    EXPECT_EQ(m_fake.pixelConstants[9 * 4], 0.75f);
    // The opacity is passed on even when it is too low for the texture to be bound.
    EXPECT_EQ(m_fake.pixelConstants[10 * 4], 0.005f);

    // c5-c8 take view space into the decal's box: the eye sits at (0, -10, 0),
    // which is ((0 - 1) / 2, (-10 - 2) / 2, (0 - 3) / 2) in the box.
    KMAT::Matrix4 viewToBox;
    // Four registers of four floats, c5 to c8, make up the matrix.
    std::copy(m_fake.pixelConstants.begin() + 5 * 4, m_fake.pixelConstants.begin() + 9 * 4, viewToBox.data);
    // The origin of view space is the eye, so its box coordinates work out as (-0.5, -6, -1.5).
    const KMAT::Vector4 eye = viewToBox * KMAT::Vector4(0, 0, 0, 1);
    EXPECT_NEAR(eye.x, -0.5f, 1e-5f);
    EXPECT_NEAR(eye.y, -6.0f, 1e-5f);
    EXPECT_NEAR(eye.z, -1.5f, 1e-5f);

    // A transform without inverse counts as the identity: c5-c8 are then the
    // camera's view to world.
    decal->m_info.transform = KMAT::Matrix4::Scale(0, 0, 0);
    decal->Prepare(camera, state, m_device);
    KMAT::Matrix4 viewToWorld;
    ASSERT_TRUE(camera.GetTransform(KelvoGFX::SPACE_VIEW, KelvoGFX::SPACE_WORLD, &viewToWorld));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m_fake.pixelConstants[5 * 4 + i], viewToWorld.data[i]) << i;
    }
}

// Lower keys come first. With keys 3, 1, 3, 0, 1 the order becomes 3, 1, 4, 0, 2 by creation
// index; the two 1s and the two 3s keep the order in which they were created.
TEST_F(DecalTest, TheSortOrdersDecalsInUseByKeyAndKeepsEqualKeysInOrder) {
    const uint32_t keys[] = {3, 1, 3, 0, 1};
    std::vector<iDecal*> made;
    for (uint32_t key : keys) {
        DecalInfo info;
        info.sortKey = key;
        // Takes in the warnings that the placeholder textures for empty names may print.
        testsupport::CaptureStdout quiet;
        made.push_back(m_device->CreateDecal(info));
    }
    m_pool->SortByKey();
    const std::vector<Decal*>& sorted = m_pool->GetDecalsInUse();
    const std::vector<iDecal*> expected = {made[3], made[1], made[4], made[0], made[2]};
    ASSERT_EQ(sorted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sorted[i], expected[i]) << i;
    }
}

}  // namespace
