/*
 * Exercises the scene manager on a fake device: ageing texture animations and scrolls, creating
 * and destroying lights, turning vertex data and model files into nodes, and storing debug
 * primitives. Objects are made through the device or on the manager directly, and the results are
 * read back from the manager's lists and the resource cache. Update connects the parts: it
 * advances animation times and scroll offsets, and refreshes the opaque and transparent lists from
 * the node tree. A change to a node is therefore checked only after another Update.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphicstest/devicefixture.h"
#include "graphicstest/modelfiles.h"
#include "resources/material.h"
#include "resources/model.h"
#include "resources/resourcemanager.h"
#include "scene/mesh.h"
#include "scene/node.h"
#include "scene/scenemanager.h"

namespace {

using KelvoGFX::SceneManager;
using KUTL::KelvoPointer;

// Both raw pointers are borrowed from the device and are not deleted here; they are usable only
// while the device lives.
class SceneManagerTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        // A fatal failure here ends SetUp before m_device is dereferenced, and gtest then skips
        // the test body.
        ASSERT_NE(MakeDevice(), nullptr);
        m_scene = m_device->GetSceneManager();
        m_resources = m_device->GetResourceManager();
    }

    // A texture animation whose cycle lasts frames x length seconds.
    KelvoPointer<KelvoGFX::TextureAnimation> Animation(int frames, float length) {
        // The counter gives each call a file name of its own, so a description loaded for an
        // earlier case cannot be returned for this one.
        const std::string file = "Cycle" + std::to_string(++m_animations) + ".atx";
        const std::string name = "Textures\\" + file;
        // The file is written with a forward slash below Resources, while the lookup name uses a
        // backslash and leaves Resources out. to_string prints 0.25f as 0.250000.
        m_temp.Write("Resources/Textures/" + file, "columns: 1\nrows: 1\nframeCount: " + std::to_string(frames) +
                                              "\nframeLength: " + std::to_string(length) + "\n");
        KelvoPointer<KelvoGFX::TextureAnimationInfo> info = m_resources->GetTextureAnimationInfo(name);
        // EXPECT is used because ASSERT needs a function returning void, and this one returns the
        // animation.
        EXPECT_NE(info.Get(), nullptr) << name;
        return m_scene->AddTextureAnimation(info);
    }

    SceneManager* m_scene = nullptr;
    KelvoGFX::ResourceManager* m_resources = nullptr;
    int m_animations = 0;
};

// Time is brought down by whole cycles only while it is above the cycle, so a wrapped time lands
// above 0 and up to the cycle itself. That is why 2.0 with a cycle of 1 gives 1.0, where a plain
// remainder would give 0.
TEST_F(SceneManagerTest, TextureAnimationsWrapByWholeCyclesInOneStep) {
    struct Case {
        float start;
        float dt;
        float expected;
    };
    // A cycle of 4 x 0.25 = 1 second.
    const Case cases[] = {
        {1.5f, 1.0f, 0.5f},      // 2.5 wraps to 0.5
        {0.5f, 0.5f, 1.0f},      // a time equal to the cycle stays
        {1.5f, 0.5f, 1.0f},      // 2.0 comes down to 1.0, not to 0
        {0.0f, 1000.25f, 0.25f}, // many cycles at once
        {0.25f, 0.25f, 0.5f},    // inside the cycle: only time passes
    };
    for (const Case& c : cases) {
        KelvoPointer<KelvoGFX::TextureAnimation> animation = Animation(4, 0.25f);
        // The start is set directly so that a case can begin beyond the cycle, as 1.5 does with a
        // cycle of 1.
        animation->m_time = c.start;
        m_scene->Update(c.dt);
        EXPECT_NEAR(animation->m_time, c.expected, 1e-4f) << c.start << " + " << c.dt;
        // Removing the animation leaves the next case's Update with only its own animation to
        // advance.
        m_scene->RemoveTextureAnimation(animation);
    }

    // Without a description the cycle is 0: the time goes to 0, and Update ends.
    KelvoPointer<KelvoGFX::TextureAnimation> endless =
        m_scene->AddTextureAnimation(KelvoPointer<KelvoGFX::TextureAnimationInfo>());
    // Starting from 3 shows that Update resets the time; ageing alone would leave 3.5.
    endless->m_time = 3.0f;
    m_scene->Update(0.5f);
    EXPECT_EQ(endless->m_time, 0.0f);
}

// An offset changes by minus speed times the elapsed time. A new scroll is enabled and has a V
// speed of 0.1 and no U speed, so 1.5 seconds give a V offset of -0.15, and a U speed of 2 gives
// -3.
TEST_F(SceneManagerTest, EnabledScrollsMoveAgainstTheirSpeedAndDisabledOnesStay) {
    KelvoPointer<KelvoGFX::TextureScroll> moving = m_scene->AddTextureScroll();
    KelvoPointer<KelvoGFX::TextureScroll> still = m_scene->AddTextureScroll();
    still->m_enabled = false;
    KelvoPointer<KelvoGFX::TextureScroll> both = m_scene->AddTextureScroll();
    both->m_speedU = 2.0f;
    m_scene->Update(1.0f);
    // The second step shows that offsets accumulate: computed from the last step alone, V would be
    // -0.05 instead of -0.15.
    m_scene->Update(0.5f);
    EXPECT_FLOAT_EQ(moving->m_offsetV, -0.15f);
    EXPECT_EQ(moving->m_offsetU, 0.0f);
    EXPECT_EQ(still->m_offsetV, 0.0f);
    EXPECT_FLOAT_EQ(both->m_offsetU, -3.0f);
}

TEST_F(SceneManagerTest, LightsAreMadeFromTheirDescriptionsAndDestroyedByAddress) {
    KelvoGFX::DirectionalLightInfo sun;
    // The length of (3, 0, 4) is 5, so the stored direction is (0.6, 0, 0.8). The fourth
    // component, 7, takes no part in the length and is kept separately.
    sun.direction = KMAT::Vector4(3, 0, 4, 7);
    sun.color = {10, 20, 30, 40, 2.5f};
    sun.castShadows = 1;
    KelvoGFX::DirectionalLight* directional = m_device->CreateDirectionalLight(sun);
    ASSERT_NE(directional, nullptr);
    EXPECT_EQ(directional->m_direction, KMAT::Vector3(0.6f, 0.0f, 0.8f));
    EXPECT_EQ(directional->m_directionW, 7.0f);
    EXPECT_EQ(directional->m_color.b, 30.0f);
    EXPECT_EQ(directional->m_color.power, 2.5f);
    EXPECT_TRUE(directional->m_castShadows);
    EXPECT_EQ(directional->GetLayerMask(), -1);
    // A zero vector has length 0, and dividing by it would give NaN, so the direction has to stay
    // zero. This second light is never destroyed explicitly and is the one still listed at the
    // end.
    sun.direction = KMAT::Vector4(0, 0, 0, 0);
    EXPECT_EQ(m_device->CreateDirectionalLight(sun)->m_direction, KMAT::Vector3(0, 0, 0)) << "no direction, no NaN";

    KelvoGFX::PointLightInfo lamp;
    lamp.position = KMAT::Vector4(1, 2, 3, 1);
    lamp.color = {255, 128, 0, 1, 4.0f};
    lamp.radius = 50.0f;
    KelvoGFX::PointLight* a = m_device->CreatePointLight(lamp);
    KelvoGFX::PointLight* b = m_device->CreatePointLight(lamp);
    KelvoGFX::PointLight* c = m_device->CreatePointLight(lamp);
    EXPECT_EQ(a->m_position, KMAT::Vector4(1, 2, 3, 1));
    EXPECT_EQ(a->m_color.g, 128.0f);
    EXPECT_EQ(a->m_radius, 50.0f);
    EXPECT_EQ(a->m_secondPower, 0.0f);
    EXPECT_TRUE(a->m_enabled);
    EXPECT_FALSE(a->m_castShadows);

    // The pointer b must not be used after this call, because a listed light is deleted when it is
    // destroyed.
    m_device->DestroyPointLight(b);
    EXPECT_EQ(m_scene->GetPointLights(), (std::vector<KelvoGFX::PointLight*>{a, c})) << "the order is kept";
    // A light the manager does not list stays alive (ASan would see a delete
    // of this stack object), and null does nothing.
    KelvoGFX::PointLight foreign(lamp);
    m_device->DestroyPointLight(&foreign);
    m_device->DestroyPointLight(nullptr);
    EXPECT_EQ(m_scene->GetPointLights().size(), 2u);
    EXPECT_EQ(foreign.m_radius, 50.0f);

    KelvoGFX::SpotLightInfo spot;
    // Unlike a directional light, a spot light does not normalise its direction: the length of 2
    // survives, and so does the fourth component.
    spot.direction = KMAT::Vector4(0, 0, -2, 0);
    spot.color = {1, 2, 3, 4, 5};
    spot.parameters[0] = 100.0f;
    spot.parameters[3] = 0.15f;
    KelvoGFX::SpotLight* torch = m_device->CreateSpotLight(spot);
    EXPECT_EQ(torch->m_direction, KMAT::Vector4(0, 0, -2, 0)) << "copied unchanged";
    EXPECT_EQ(torch->m_parameters[0], 100.0f);
    EXPECT_EQ(torch->m_parameters[3], 0.15f);
    m_device->DestroySpotLight(torch);
    EXPECT_TRUE(m_scene->GetSpotLights().empty());
    m_device->DestroyDirectionalLight(directional);
    EXPECT_EQ(m_scene->GetDirectionalLights().size(), 1u);
    // The lights left listed are deleted with the device (LeakSanitizer
    // checks).
}

TEST_F(SceneManagerTest, MeshNodesMakeAModelOnceAndShareTexturedMaterials) {
    std::vector<KelvoGFX::ModelVertex> vertices(6);
    for (int i = 0; i < 6; ++i) vertices[i].position = KMAT::Vector3(static_cast<float>(i), 0, 0);
    const int32_t indices[] = {0, 1, 2, 3, 4, 5};
    const std::string textures[] = {"Textures\\Road.png", "Textures\\Road.png"};
    // One count per material section: two sections of one triangle each use up the six indices.
    const int triangles[] = {1, 1};
    KelvoGFX::iNode* placed = nullptr;
    {
        testsupport::CaptureStdout quiet;  // no PNG loads on the stand-in
        placed = m_device->CreateMeshNode("Track\\Road", indices, 6, vertices.data(), 6, textures, triangles, 2);
    }
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetParent(), m_scene->GetRoot());
    KelvoGFX::Node* road = static_cast<KelvoGFX::Node*>(placed->FindNode("Track\\Road", false));
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(road->HasMesh());
    const KelvoGFX::Mesh* mesh = road->GetMeshPointer().Get();
    EXPECT_EQ(mesh->GetIndexCount(), 6);
    ASSERT_EQ(mesh->GetMaterialCount(), 2);
    // The cache name is _MAT_ followed by the texture name. Both sections name the same texture,
    // so they hold one material object, and a change to it shows in both.
    KelvoPointer<KelvoGFX::Material> shared = m_resources->GetMaterial("_MAT_Textures\\Road.png");
    ASSERT_NE(shared.Get(), nullptr);
    EXPECT_EQ(mesh->GetMaterials()[0].Get(), shared.Get());
    EXPECT_EQ(mesh->GetMaterials()[1].Get(), shared.Get());

    // Both sizes are taken before the refused call, to show that it leaves neither a cached
    // resource nor a node behind. The name is already in use, so the call fails although it uses
    // the other overload.
    const size_t cached = m_resources->GetCacheSize();
    const size_t children = m_scene->GetRoot()->GetChildCount();
    EXPECT_EQ(m_device->CreateMeshNode("Track\\Road", vertices.data(), 6, triangles, 1), nullptr);
    EXPECT_EQ(m_resources->GetCacheSize(), cached);
    EXPECT_EQ(m_scene->GetRoot()->GetChildCount(), children);

    // The plain form: a sequential mesh drawn with the default material.
    KelvoGFX::iNode* plain = m_device->CreateMeshNode("Marker", vertices.data(), 6, triangles, 1);
    ASSERT_NE(plain, nullptr);
    const KelvoGFX::Node* marker = static_cast<KelvoGFX::Node*>(plain->FindNode("Marker", false));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetMeshPointer()->GetMaterials()[0].Get(),
              m_resources->GetMaterial("__DEFAULT_MATERIAL__").Get());
    // Missing counts make nothing.
    EXPECT_EQ(m_device->CreateMeshNode("Broken", vertices.data(), 6, nullptr, 1), nullptr);
    // A model left in the cache by the failed call would keep the name taken, and a later correct
    // call would be refused.
    EXPECT_EQ(m_resources->Find<KelvoGFX::Model>("Broken").Get(), nullptr);
}

TEST_F(SceneManagerTest, ModelNodesAreCopiesUnderTheRootThatUpdateFlattens) {
    std::filesystem::create_directories(m_temp / "Resources" / "Models");
    ASSERT_TRUE(graphicstest::WriteModel((m_temp / "Resources" / "Models" / "car.kmb").string(),
                                         {graphicstest::MeshEntry("body", 2), graphicstest::MeshEntry("wheel", 1)}));
    // The returned node is a copy of the model's own scene, named root like the original. The
    // cached model keeps the prototype, so the copy can be changed and destroyed without touching
    // it.
    KelvoGFX::iNode* car = m_device->CreateModelNode("Models\\car.kmb");
    ASSERT_NE(car, nullptr);
    KelvoGFX::Node* copy = static_cast<KelvoGFX::Node*>(car);
    EXPECT_EQ(copy->GetParent(), m_scene->GetRoot());
    EXPECT_EQ(copy->GetName(), "root");
    KelvoPointer<KelvoGFX::Model> model = m_resources->GetModel("Models\\car.kmb");
    EXPECT_EQ(copy->GetPrototype(), model->GetScene());
    EXPECT_EQ(copy->GetChildCount(), 2u);
    EXPECT_EQ(m_device->CreateModelNode("Models\\missing.kmb"), nullptr);

    // Update refreshes the copied lists from the flattened world.
    EXPECT_TRUE(m_scene->GetOpaqueList().empty());
    m_scene->Update(0.016f);
    ASSERT_EQ(m_scene->GetOpaqueList().size(), 2u);
    EXPECT_TRUE(m_scene->GetTransparentList().empty());
    // Half opacity moves the wheel from the opaque list to the transparent one, but only once the
    // next Update rebuilds them.
    car->FindNode("wheel", false)->SetOpacity(0.5f, false);
    m_scene->Update(0.016f);
    EXPECT_EQ(m_scene->GetOpaqueList().size(), 1u);
    EXPECT_EQ(m_scene->GetTransparentList().size(), 1u);

    // Only direct children of the root are destroyed through the device.
    m_device->DestroyNode(car->FindNode("wheel", false));
    EXPECT_EQ(copy->GetChildCount(), 2u);
    m_device->DestroyNode(car);
    EXPECT_EQ(m_scene->GetRoot()->GetChildCount(), 0u);
    // Destroying the car empties the tree; this Update then carries that over to the lists.
    m_scene->Update(0.016f);
    EXPECT_TRUE(m_scene->GetOpaqueList().empty());
    EXPECT_TRUE(m_scene->GetTransparentList().empty());
    EXPECT_TRUE(m_scene->GetParticleList().empty());
}

TEST_F(SceneManagerTest, DebugPrimitivesNeedVerticesAndTheStoreDoubles) {
    KelvoGFX::ModelVertex vertices[5];
    // Zero vertices are refused before anything is stored: no entity is added and the capacity
    // keeps its starting value of 1.
    EXPECT_EQ(m_scene->AddDebugPrimitive(vertices, 0, 4, KMAT::Matrix4(), KelvoGFX::Color(), 1),
              KelvoGFX::GR_INVALID_ARGUMENT);
    EXPECT_TRUE(m_scene->GetDebugEntities().empty());
    EXPECT_EQ(m_scene->GetDebugVertexCapacity(), 1);
    EXPECT_EQ(m_scene->AddDebugPrimitive(vertices, 5, 4, KMAT::Matrix4(), KelvoGFX::Color(), 1), KelvoGFX::GR_OK);
    // The capacity doubles until the vertices fit: 1, 2, 4, then 8 for five vertices.
    EXPECT_EQ(m_scene->GetDebugVertexCapacity(), 8);
    EXPECT_EQ(m_scene->GetDebugVertexCount(), 5);
    ASSERT_EQ(m_scene->GetDebugEntities().size(), 1u);
    // The end is exclusive: this entity covers vertices 0 to 4.
    EXPECT_EQ(m_scene->GetDebugEntities()[0].m_endVertex, 5);
}

}  // namespace
