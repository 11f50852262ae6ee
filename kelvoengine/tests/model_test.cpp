// The Model component on the engine fixture: node trees from small model
// files in a temporary resource tree, read back through the graphics nodes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bodyshape.h"
#include "metatype.h"
#include "records/modeldata.h"
#include "records/modelfile.h"
#include "scene/inode.h"
#include "scene/node.h"
#include "scene/textureanimation.h"
#include "rigidbody.h"
#include "shapebase.h"

#include "components/model.h"
#include "components/transform.h"
#include "enginetest/physicsfixture.h"
#include "systems/editor.h"

namespace {

using KMAT::Vector3;
using KUTL::KelvoPointer;

// One mesh record: a triangle, its bounds as given.
KelvoGFX::MeshData* Mesh(const std::string& name, Vector3 centre, float radius) {
    auto* mesh = new KelvoGFX::MeshData(name);
    KelvoGFX::ModelVertex v[3];
    v[1].position = Vector3(1, 0, 0);
    v[2].position = Vector3(0, 1, 0);
    mesh->AppendVertices(v, 3);
    const int32_t indices[] = {0, 1, 2};
    mesh->AppendIndices(indices, 3);
    KelvoGFX::MaterialData material;
    material.name = "m";
    const int32_t triangles[] = {1};
    mesh->AppendMaterials(&material, triangles, 1);
    // The bounds are set by hand and need not fit the triangle. Tests can so choose radii such as
    // 1, 3 and 5 for the same geometry and work out the expected sphere from them.
    mesh->m_boundsCentre = centre;
    mesh->m_halfExtents = Vector3(radius, radius, radius);
    mesh->m_boundingRadius = radius;
    return mesh;
}

KMAT::Matrix4 At(float x, float y, float z) { return KMAT::Matrix4::Translation(x, y, z); }

void ExpectMatrix(const KMAT::Matrix4& m, const KMAT::Matrix4& expected) {
    // The tolerance covers rounding in products of float matrices; the index in the message tells
    // which element differs.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.data[i], expected.data[i], 1e-5f) << i;
}

// Runs the engine from inside a temporary resource tree. Tests write their model files first and
// then add the component, which loads them.
class ModelTest : public enginetest::PhysicsFixture {
protected:
    // The folders and the working directory must be ready before the base fixture starts. Seen
    // from Game/Bin, the Resources folder that WriteModel fills lies two levels up.
    void SetUp() override {
        m_tree = std::make_unique<testsupport::TempDir>();
        std::filesystem::create_directories(std::filesystem::path(m_tree->Str()) / "Game" / "Bin");
        m_cwd = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(m_tree->Str()) / "Game" / "Bin");
        PhysicsFixture::SetUp();
    }
    // Undoes SetUp in reverse: the base fixture first, while its files still exist.
    void TearDown() override {
        PhysicsFixture::TearDown();
        // The process must leave the folder before it is deleted; otherwise the next test's call
        // to current_path would start from a directory that is gone.
        std::filesystem::current_path(m_cwd);
        m_tree.reset();
    }
    // Writes Resources/<name> from (mesh name, mesh, local transform) records.
    void WriteModel(const std::string& name,
                    const std::vector<std::pair<KelvoGFX::MeshData*, KMAT::Matrix4>>& meshes) {
        KelvoGFX::ModelData model(name);
        for (const auto& [mesh, transform] : meshes) model.AddMesh(mesh, transform);
        std::string relative = name;
        // Model names use backslashes. On Linux a backslash is an ordinary character in a file
        // name, so without this the whole name would become one file directly in Resources.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const std::filesystem::path path = std::filesystem::path(m_tree->Str()) / "Resources" / relative;
        std::filesystem::create_directories(path.parent_path());
        // A failed assertion here leaves this helper but not the calling test, which then goes on
        // without the model file.
        ASSERT_EQ(KelvoGFX::WriteModelFile(path.string(), model), 0);
    }
    KelvoPointer<KENG::Model> AddModel(const KelvoPointer<KENG::Entity>& entity, const std::string& name,
                                        const std::function<void(KENG::Model&)>& configure = nullptr) {
        // The callback runs before the component is initialized. The model name must be known by
        // then, and configure can set members the way a level file would.
        return Add<KENG::Model>(entity, "Model", [&](KENG::Model& model) {
            model.m_modelName = name;
            if (configure) configure(model);
        });
    }

    // Held by pointer so that TearDown decides when the folder goes, after the working directory
    // has been restored.
    std::unique_ptr<testsupport::TempDir> m_tree;
    std::filesystem::path m_cwd;
};

TEST_F(ModelTest, LoadsTheNodeTreeOnTheWorldAndReflectionLayers) {
    WriteModel("Models\\Props\\crate.kmb", {{Mesh("lid", Vector3(), 1), At(0, 0, 2)},
                                            {Mesh("body/handle", Vector3(), 1), At(1, 0, 0)}});
    auto entity = MakeEntity("crate");
    // Another case than the file's: the platform layer finds it anyway.
    auto model = AddModel(entity, "Models\\props\\CRATE.kmb");
    ASSERT_NE(model->m_node, nullptr);
    EXPECT_EQ(model->GetModelName(), "Models\\props\\CRATE.kmb");
    // A node is found by the full path in its mesh name, although no mesh called body was written.
    KelvoGFX::iNode* handle = model->m_node->FindNode("body/handle", false);
    ASSERT_NE(handle, nullptr);
    ExpectMatrix(handle->GetTransform(false, false), At(1, 0, 0));
    // 258 is 256 + 2, so two layer bits are set; the child and the root carry the same mask.
    EXPECT_EQ(static_cast<KelvoGFX::Node*>(handle)->GetLayerMask(), 258);
    EXPECT_EQ(static_cast<KelvoGFX::Node*>(model->m_node)->GetLayerMask(), 258);

    // A second load while a node exists changes nothing.
    KelvoGFX::iNode* node = model->m_node;
    // The second file really exists, so the unchanged node shows that the load was declined and
    // not that the file was missing.
    WriteModel("Models\\other.kmb", {{Mesh("x", Vector3(), 1), At(0, 0, 0)}});
    model->LoadModel("Models\\other.kmb");
    EXPECT_EQ(model->m_node, node);
    EXPECT_EQ(model->GetModelName(), "Models\\props\\CRATE.kmb");
}

TEST_F(ModelTest, AMissingFileGivesNoNodeAndNoMessage) {
    auto entity = MakeEntity("ghost");
    testsupport::CaptureStdout out;
    testsupport::CaptureStderr err;
    auto model = AddModel(entity, "Models\\missing.kmb");
    // The update has to cope with a null node, since a model whose file is missing still gets its
    // frame calls.
    model->PostUpdate(0.0f);
    EXPECT_EQ(model->m_node, nullptr);
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(err.Text(), "");
}

TEST_F(ModelTest, IgnoreFlagMatrices) {
    WriteModel("Models\\m.kmb", {{Mesh("a", Vector3(), 1), At(0, 0, 0)}});
    // The scale differs by axis on purpose of the check: with a uniform scale, R * S and S * R
    // would be equal and a wrong order would pass.
    auto entity = MakeEntity("m", Vector3(1, 2, 3), Vector3(2, 3, 4));
    // A quarter turn about z: half the angle is 45 degrees, and both its sine and cosine are the
    // square root of one half.
    const KMAT::Quaternion turned(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    entity->GetTransform()->StoreRotation(turned);
    auto model = AddModel(entity, "Models\\m.kmb");
    ASSERT_NE(model->m_node, nullptr);
    const KMAT::Matrix4 T = At(1, 2, 3), R = turned.ToMatrix(), S = KMAT::Matrix4::Scale(2, 3, 4);
    struct Case {
        bool t, r, s;
        KMAT::Matrix4 expected;
    };
    // An ignored part drops out of the product and the rest keep their order, translation,
    // rotation, scale. With all three ignored the identity is left.
    const Case cases[] = {
        {false, false, false, T * R * S}, {true, false, false, R * S}, {false, true, false, T * S},
        {false, false, true, T * R},      {true, true, false, S},      {true, true, true, KMAT::Matrix4::Identity()},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Adds the case number to a failure, which otherwise would show a matrix index alone.
        SCOPED_TRACE(i++);
        model->m_ignoreTranslation = c.t;
        model->m_ignoreRotation = c.r;
        model->m_ignoreScale = c.s;
        // The matrix is built again on each update, so the flags can change after the model has
        // loaded.
        model->PostUpdate(0.0f);
        ExpectMatrix(model->m_node->GetTransform(false, false), c.expected);
    }
}

TEST_F(ModelTest, ScrollTouchesOnlyDirectChildrenAndOnlyWithASpeed) {
    WriteModel("Models\\s.kmb", {{Mesh("top", Vector3(), 1), At(0, 0, 0)},
                                 {Mesh("top/inner", Vector3(), 1), At(0, 0, 0)}});
    auto model = AddModel(MakeEntity("s"), "Models\\s.kmb");
    ASSERT_NE(model->m_node, nullptr);
    auto* top = static_cast<KelvoGFX::Node*>(model->m_node->FindNode("top", false));
    auto* inner = static_cast<KelvoGFX::Node*>(model->m_node->FindNode("top/inner", false));
    ASSERT_TRUE(top && inner);
    model->PostUpdate(0.0f);
    EXPECT_EQ(top->GetScrollPointer().Get(), nullptr);  // (0, 0): untouched
    // NaN compares unequal to zero, so it counts as a speed: the scroll object is created and
    // receives the NaN unchanged.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    model->m_scrollSpeedVertical = nan;
    model->PostUpdate(0.0f);
    ASSERT_NE(top->GetScrollPointer().Get(), nullptr);
    EXPECT_TRUE(top->GetScrollPointer()->m_enabled);
    EXPECT_TRUE(std::isnan(top->GetScrollPointer()->m_speedV));
    model->m_scrollSpeedHorizontal = 0.5f;
    model->m_scrollSpeedVertical = 0.25f;
    model->PostUpdate(0.0f);
    // The scroll object follows later changes of the speeds; it is not fixed when first created.
    EXPECT_EQ(top->GetScrollPointer()->m_speedU, 0.5f);
    EXPECT_EQ(top->GetScrollPointer()->m_speedV, 0.25f);
    // The inner node is a grandchild of the root and gets no scroll object, even after two updates
    // with a speed.
    EXPECT_EQ(inner->GetScrollPointer().Get(), nullptr);
}

TEST_F(ModelTest, WireFlagsFromALevelAreClearedAndDrawOnlyWhenSet) {
    WriteModel("Models\\w.kmb", {{Mesh("a", Vector3(0, 0, 1), 2), At(3, 0, 0)}});
    auto entity = MakeEntity("w", Vector3(0, 10, 0), Vector3(2, 2, 2));
    // Sets the flags before initialization, as a level file would, so the checks below show that
    // starting the component clears them.
    auto model = AddModel(entity, "Models\\w.kmb", [](KENG::Model& m) {
        m.m_showWireBox = true;
        m.m_showWireSphere = true;
    });
    EXPECT_FALSE(model->m_showWireBox);
    EXPECT_FALSE(model->m_showWireSphere);
    // Empties the list first, so the check that follows sees what this update draws and nothing
    // older.
    ClearDebug();
    model->PostUpdate(0.0f);
    EXPECT_TRUE(DebugEntities().empty());

    model->m_showWireBox = true;
    model->m_showWireSphere = true;
    model->wireSphere = KelvoGFX::Color(0, 1, 0, 1);
    model->PostUpdate(0.0f);
    const auto& entities = DebugEntities();
    // The order is part of the check: the box is added before the sphere.
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0].m_kind, KelvoGFX::DebugSceneEntity::BOX);
    EXPECT_EQ(entities[1].m_kind, KelvoGFX::DebugSceneEntity::SPHERE);
    EXPECT_EQ(entities[1].m_color.g, 1.0f);
    // Sphere: translation(world x centre) x scale(radius x 2).
    ExpectMatrix(entities[1].m_transform, At(6, 10, 2) * KMAT::Matrix4::Scale(4, 4, 4));
}

TEST_F(ModelTest, BoundingSphereOfOneMeshAndOfSeveral) {
    WriteModel("Models\\one.kmb", {{Mesh("a", Vector3(1, 0, 0), 2), At(0, 0, 0)}});
    WriteModel("Models\\three.kmb", {{Mesh("a", Vector3(), 1), At(0, 0, 0)},
                                     {Mesh("b", Vector3(), 3), At(10, 0, 0)},
                                     {Mesh("c", Vector3(), 5), At(-10, 0, 0)}});
    auto one = AddModel(MakeEntity("one", Vector3(0, 5, 0), Vector3(3, 3, 3)), "Models\\one.kmb");
    one->PostUpdate(0.0f);
    float radius = 0.0f;
    Vector3 centre = one->GetBoundingSphere(&radius);
    // The entity's scale applies to radius and centre: 2 x 3 = 6 for the radius and 1 x 3 = 3 for
    // x. Its translation then adds the 5 in y.
    EXPECT_NEAR(radius, 6.0f, 1e-5f);
    EXPECT_NEAR(centre.x, 3.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 5.0f, 1e-5f);

    auto three = AddModel(MakeEntity("three"), "Models\\three.kmb");
    three->PostUpdate(0.0f);
    centre = three->GetBoundingSphere(&radius);
    // The farthest pair is b at x = 10 and c at x = -10, 20 apart, so the radius is (3 + 5 + 20) /
    // 2 = 14. The centre is the midpoint of the two mesh centres, without regard to their radii.
    EXPECT_NEAR(radius, (3 + 5 + 20) / 2.0f, 1e-5f);
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);

    // No node: the entity's translation, radius 0.
    auto none = AddModel(MakeEntity("none", Vector3(7, 8, 9)), "");
    centre = none->GetBoundingSphere(&radius);
    EXPECT_EQ(centre, Vector3(7, 8, 9));
    EXPECT_EQ(radius, 0.0f);
}

// (a, d) and (b, c) are equally far apart, farther than any other pair: the
// first found, (a, d), stays (the other would give a radius larger by 1).
TEST_F(ModelTest, TheFirstPairIsKeptOnTies) {
    // Both diagonals have a squared length of 64 + 1 = 65, which floats hold exactly, so this is a
    // true tie. Going through the meshes in order meets (a, d) before (b, c); a comparison that
    // also accepted equal distances would switch to the later pair.
    WriteModel("Models\\tie.kmb", {{Mesh("a", Vector3(), 1), At(0, 0, 0)},
                                   {Mesh("b", Vector3(), 2), At(8, 0, 0)},
                                   {Mesh("c", Vector3(), 5), At(0, 1, 0)},
                                   {Mesh("d", Vector3(), 4), At(8, 1, 0)}});
    auto model = AddModel(MakeEntity("tie"), "Models\\tie.kmb");
    model->PostUpdate(0.0f);
    float radius = 0.0f;
    const Vector3 centre = model->GetBoundingSphere(&radius);
    // About 6.53 for (a, d) with radii 1 and 4; (b, c) with 2 and 5 would give about 7.53. The
    // radius alone tells the pairs apart, because both have their midpoint at (4, 0.5).
    EXPECT_NEAR(radius, (1 + 4 + std::sqrt(65.0f)) / 2.0f, 1e-5f);
    EXPECT_NEAR(centre.x, 4.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
}

TEST_F(ModelTest, HighlightFollowsTheEditorSelectionInTheSameFrame) {
    WriteModel("Models\\h.kmb", {{Mesh("a", Vector3(), 1), At(0, 0, 0)}});
    auto entity = MakeEntity("h");
    auto model = AddModel(entity, "Models\\h.kmb");
    auto* node = model->m_node;
    ASSERT_NE(node, nullptr);
    auto editor = Engine().GetSystem<KENG::Editor>();
    editor->SetSelectedEntity(entity);
    // No engine frame runs between the selection and this call, so the colour must come from the
    // editor's present selection and not from a value stored a frame earlier.
    model->PostUpdate(0.0f);
    // The colour is looked for on the mesh's node below the root.
    EXPECT_EQ(node->FindNode("a", false)->GetColor(), Vector3(0.8f, 1.5f, 0.8f));
    editor->SetSelectedEntity(KelvoPointer<KENG::Entity>());
    model->PostUpdate(0.0f);
    // Losing the selection has to restore plain white, or the entity would stay highlighted.
    EXPECT_EQ(node->FindNode("a", false)->GetColor(), Vector3(1, 1, 1));
}

// A copy made through the metadata shares the node; the last holder to let
// go destroys it, once.
TEST_F(ModelTest, CopiesShareTheNodeAndDestroyItOnce) {
    WriteModel("Models\\c.kmb", {{Mesh("a", Vector3(), 1), At(0, 0, 0)}});
    auto entity = MakeEntity("c");
    auto model = AddModel(entity, "Models\\c.kmb");
    KelvoGFX::iNode* node = model->m_node;
    ASSERT_NE(node, nullptr);
    KelvoGFX::SceneManager* scene = m_engine->GetDevice()->GetSceneManager();
    // The node's place under the scene root is what shows whether it is still alive; the pointer
    // itself must not be followed after it is destroyed.
    const unsigned before = scene->GetRoot()->GetChildCount();

    auto copy = Engine().m_factory.Create("Model").DynamicCast<KENG::Model>();
    KUTL::MetaOf<KENG::Model>()->CopyMembers(copy.Get(), model.Get(), KUTL::MetaOf<KENG::Model>());
    EXPECT_EQ(copy->m_node, node);
    // Copying the members also registers the copy as a holder. A plain copy of the pointer would
    // leave the count at 1, and the first Shutdown would destroy a node still in use.
    EXPECT_EQ(KENG::Model::HolderCount(node), 2);
    model->Shutdown();
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), before);  // still shown by the copy
    // The copy came from the factory and was not added to an entity, so it is given the entity's
    // injector by hand before it shuts down.
    copy->m_injector = entity->m_injector;
    copy->Shutdown();
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), before - 1);
    EXPECT_EQ(KENG::Model::HolderCount(node), 0);
    copy->Shutdown();  // nothing left to destroy
    // Repeated calls on both holders must not lower the count again or remove another child of the
    // root.
    model->Shutdown();
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), before - 1);
}

// A Body's mesh shapes take the transform of the model node named by the shape,
// combined with its parents but not with the root, which holds the entity's
// matrix; a shape naming no node keeps its transform. (Entries hold transforms
// in the model: the arm's node keeps (1, 0, 0) below the base.)
TEST_F(ModelTest, MeshShapesFollowTheirNodesBelowTheRoot) {
    WriteModel("Models\\crane.kmb", {{Mesh("base", Vector3(), 1), At(0, 0, 2)},
                                      {Mesh("base/arm", Vector3(), 1), At(1, 0, 2)}});
    // The first hull is named after a node in the model, the second after none, so one body covers
    // both outcomes.
    WriteShape("crane", {physicstest::BoxHull("base/arm", Vector3(1, 1, 1)),
                         physicstest::BoxHull("nowhere", Vector3(1, 1, 1))});
    Step();
    // Position and scale are chosen so that including the root would show: the arm's shape would
    // land at x = 5 + 1 x 2 = 7 and z = 2 x 2 = 4 instead of (1, 0, 2).
    auto entity = MakeEntity("crane", Vector3(5, 0, 0), Vector3(2, 2, 2));
    AddModel(entity, "Models\\crane.kmb");
    // The body comes after the model, so the nodes exist when its shapes look for them.
    auto body = AddBody(entity, "crane");
    const KPHY::RigidBody* rigid = body->GetRigidBody();
    ASSERT_NE(rigid, nullptr);
    ASSERT_EQ(rigid->m_bodyShapes.size(), 2u);
    // Looks the shape up again on each call, so the checks after the move read the present state.
    auto shape = [&](int i) -> const KPHY::ShapeBase& {
        return *World().GetBodyShape(rigid->m_kind, rigid->m_bodyShapes[i])->m_shape;
    };
    ASSERT_EQ(shape(0).m_type, KPHY::ShapeBase::MESH);
    ExpectMatrix(shape(0).m_localTransform, At(1, 0, 2));
    ExpectMatrix(shape(1).m_localTransform, KMAT::Matrix4::Identity());
    // Once the model has placed its root, a move refreshes the shapes again.
    Step();
    entity->GetTransform()->SetTranslation(Vector3(7, 0, 0));
    // The move reaches the rigid body's position and leaves the shape's local transform as it was.
    // Adding the entity's matrix to the shape too would count the movement twice.
    ExpectMatrix(shape(0).m_localTransform, At(1, 0, 2));
    EXPECT_EQ(rigid->m_position, Vector3(7, 0, 0));
}

}  // namespace
