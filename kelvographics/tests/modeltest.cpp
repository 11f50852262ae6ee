/*
 * Loads models through the resource manager of a fake device and follows them into scene trees,
 * meshes, materials and console messages. Write puts a model file below the temporary resource
 * folder, Get or Reload brings it in and keeps the printed text in m_output, and Tree turns the
 * resulting nodes into one string to compare. The device, its resource cache and the world scene
 * last for a whole test, so later steps build on what earlier ones loaded. Asking again for a
 * loaded name gives the cached model; new file contents come in through a reload or after a
 * removal.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphicstest/devicefixture.h"
#include "graphicstest/modelfiles.h"
#include "resources/cube.h"
#include "resources/material.h"
#include "resources/model.h"
#include "resources/quad.h"
#include "resources/resourcemanager.h"
#include "scene/scene.h"

namespace {

using graphicstest::MeshEntry;
using graphicstest::NamedMaterial;
using KelvoGFX::Mesh;
using KelvoGFX::Model;
using KelvoGFX::Node;
using KelvoGFX::ResourceManager;
using KelvoGFX::Scene;
using KMAT::Matrix4;
using KUTL::KelvoPointer;

class ModelTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
        // A borrowed pointer: the manager is obtained from the device and is not deleted here.
        m_resources = m_device->GetResourceManager();
    }

    void TearDown() override {
        // The placed copies and their mesh handles go before the base fixture is torn down. Left
        // alone, this member would live on until the fixture's destructor, which runs after
        // TearDown.
        m_world.reset();
        FakeDeviceTest::TearDown();
    }

    // Writes the model below the resource folder.
    void Write(const std::string& name, const std::vector<MeshEntry>& entries) {
        // The name may carry subfolders, such as "Models/", which have to exist before the file
        // can be written.
        std::filesystem::create_directories((m_temp / "Resources" / name).parent_path());
        // A fatal assertion leaves this helper but not the calling test, so a failed write is
        // followed by whatever the test does next.
        ASSERT_TRUE(graphicstest::WriteModel((m_temp / "Resources" / name).string(), entries));
    }

    // GetModel with standard output captured into m_output.
    KelvoPointer<Model> Get(const std::string& name) {
        // Both Get and Reload replace m_output, so a test has to compare it before its next call
        // to either.
        testsupport::CaptureStdout out;
        KelvoPointer<Model> model = m_resources->GetModel(name);
        m_output = out.Text();
        return model;
    }

    // Goes to the model directly. Some tests use the manager's Reload instead, which takes the
    // name.
    bool Reload(const KelvoPointer<Model>& model) {
        testsupport::CaptureStdout out;
        bool reloaded = model->Reload();
        m_output = out.Text();
        return reloaded;
    }

    // A copy of the model's scene placed under the test's world root.
    Node* Place(const KelvoPointer<Model>& model) { return m_world->AddCopyOf(model->GetScene()); }

    // "name(mesh)[children]" for the tree below the node.
    static std::string Tree(Node* node) {
        // A star marks a node with a mesh, and children follow in brackets with spaces between
        // them, as in "root[Crate*[Lid*] Empty]".
        std::string text = node->GetName() + (node->HasMesh() ? "*" : "");
        if (node->GetChildCount() == 0) return text;
        text += "[";
        // Children appear in their stored order, so comparing two strings checks the order as well
        // as the content.
        for (unsigned i = 0; i < node->GetChildCount(); ++i) text += (i ? " " : "") + Tree(node->GetChild(i));
        return text + "]";
    }

    ResourceManager* m_resources = nullptr;
    // Built without a device; it serves as the root that Place hangs copies under.
    std::unique_ptr<Scene> m_world = std::make_unique<Scene>(nullptr);
    std::string m_output;
};

TEST_F(ModelTest, EntriesBecomeNodesAlongTheirNamesWithAMeshWhenTheyHaveVertices) {
    // The number counts triangles: 2 here becomes the 6 indices checked below. The leading
    // backslash opens no level of its own, so "\\Crate" and the later "Crate" name the same node.
    MeshEntry crate{"\\Crate", 2};
    crate.transform = Matrix4::Translation(1.0f, 2.0f, 3.0f);
    crate.radius = 4.0f;
    MeshEntry lid{"\\Crate\\Lid", 1};
    // With no triangles the entry still makes a node and sets its transform, but it gets no mesh.
    MeshEntry empty{"Empty", 0};
    empty.transform = Matrix4::Scale(2.0f, 2.0f, 2.0f);
    MeshEntry again{"Crate", 3};
    Write("Models/m_crate.kmb", {crate, lid, empty, again});

    KelvoPointer<Model> model = Get("Models/m_crate.kmb");
    ASSERT_NE(model.Get(), nullptr);
    EXPECT_EQ(m_output, "");
    EXPECT_EQ(model->GetName(), "Models/m_crate.kmb");
    // The name is appended as it was given, forward slash included, while the prefix uses
    // backslashes.
    EXPECT_EQ(model->GetPath(), "..\\..\\Resources\\Models/m_crate.kmb");
    // Four entries give three nodes below the root, because two of them share the name Crate.
    EXPECT_EQ(Tree(model->GetScene()), "root[Crate*[Lid*] Empty]");
    EXPECT_EQ(model->GetMeshes().size(), 3u);  // the second "Crate" mesh is made, the first stays attached

    Node* crateNode = model->GetScene()->FindNode("Crate", false);
    Mesh* crateMesh = crateNode->GetMeshPointer().Get();
    // Meshes are kept in entry order, so the first one belongs to the first Crate entry even
    // though a later entry repeats the name.
    EXPECT_EQ(crateMesh, model->GetMeshes()[0].Get());
    EXPECT_EQ(crateMesh->GetIndexCount(), 6);
    EXPECT_FLOAT_EQ(crateMesh->GetRadius(), 4.0f);
    EXPECT_FLOAT_EQ(crateMesh->GetBoundsCentre().x, 0.5f);
    EXPECT_FLOAT_EQ(crateMesh->GetHalfExtents().y, 0.5f);
    ASSERT_EQ(crateMesh->GetMaterialCount(), 1);
    EXPECT_EQ(crateMesh->GetMaterials()[0]->GetName(), "plain");
    EXPECT_EQ(crateMesh->GetTriangleCounts()[0], 2);
    // The last entry of a name sets the node's transform.
    EXPECT_FLOAT_EQ(crateNode->GetTransform(false, false)(0, 3), 0.0f);
    EXPECT_FLOAT_EQ(model->GetScene()->FindNode("Empty", false)->GetTransform(false, false)(1, 1), 2.0f);
    // Neither letter case nor slash direction matters to the lookup: this spelling finds the
    // cached model.
    EXPECT_EQ(Get("models\\M_CRATE.kmb"), model);
}

// Entries hold their node's transform in the model (the converter writes each
// node's global transform): a nested node keeps the part below its nearest
// parent with an entry, on load and on reload; a parent without an entry of
// its own leaves the entry's transform as it is.
TEST_F(ModelTest, NestedEntriesKeepThePartBelowTheirParent) {
    MeshEntry arm{"\\Arm", 1};
    arm.transform = Matrix4::Translation(1.0f, 2.0f, 3.0f) * Matrix4::Scale(2.0f, 2.0f, 2.0f);
    // Wrist has no entry, which makes Arm the nearest parent with one. Hand's local transform is
    // therefore taken relative to Arm.
    MeshEntry hand{"\\Arm\\Wrist\\Hand", 1};
    hand.transform = Matrix4::Translation(1.0f, 2.0f, 7.0f);
    MeshEntry tip{"Free/Tip", 1};
    tip.transform = Matrix4::Translation(0.0f, 5.0f, 0.0f);
    // Hand is written before Arm on purpose of the check: its local part must come out the same
    // although its parent's transform arrives later in the file.
    Write("Models/m_arm.kmb", {hand, arm, tip});

    // The second pass reloads the unchanged file and repeats the same checks, since loading and
    // reloading both have to split the transforms.
    for (bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "reloaded" : "loaded");
        KelvoPointer<Model> model = Get("Models/m_arm.kmb");
        ASSERT_NE(model.Get(), nullptr);
        if (reload) {
            ASSERT_TRUE(Reload(model));
        }
        Node* handNode = model->GetScene()->FindNode("Arm/Wrist/Hand", false);
        ASSERT_NE(handNode, nullptr);
        const Matrix4 local = handNode->GetTransform(false, false);
        EXPECT_FLOAT_EQ(local(2, 3), 2.0f);  // (7 - 3) / 2
        // Arm scales by 2 and Hand by 1 in the model, so the local part has to scale by 1 / 2.
        EXPECT_FLOAT_EQ(local(0, 0), 0.5f);
        const Matrix4 world = handNode->GetTransform(true, false);
        // Combining the parts restores the entry: 3 + 2 * 2 = 7 along z, and a scale of 2 * 0.5 =
        // 1.
        EXPECT_FLOAT_EQ(world(2, 3), 7.0f);
        EXPECT_FLOAT_EQ(world(0, 0), 1.0f);
        // Free exists as a node without an entry, so there is nothing to take off and the 5 stays.
        EXPECT_FLOAT_EQ(model->GetScene()->FindNode("Free/Tip", false)->GetTransform(false, false)(1, 3), 5.0f);
    }
}

TEST_F(ModelTest, ModelNamesNeedTheModelExtensionAndAnExistingFile) {
    Write("Models/m_a.kmb", {{"A", 1}});
    Write("Models/m_b.KMB", {{"B", 1}});
    // A well-formed model under another extension, so the refusal below can come from the name
    // alone.
    Write("Models/m_c.txt", {{"C", 1}});
    struct Case {
        const char* name;
        bool model;
        bool byExtension;
    };
    // GetModel accepts the extension in any of the letter cases tried here, while LoadByExtension
    // takes just the lower-case spelling. That is why two rows differ between their columns.
    const Case cases[] = {
        {"Models/m_a.kmb", true, true},
        {"Models/m_b.KMB", true, false},  // the extension table is exact
        {"Models/M_A.Kmb", true, false},
        {"Models/m_c.txt", false, false},
        {"Models/m_missing.kmb", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Get(c.name).Get() != nullptr, c.model) << c.name;
        // The cast gives null when the loaded resource is not a Model, so this compares the kind
        // of resource and not merely whether something came back.
        EXPECT_EQ(m_resources->LoadByExtension(c.name).DynamicCast<Model>().Get() != nullptr, c.byExtension)
            << c.name;
    }
    // The size is taken after the loop so that models loaded there do not disturb the comparison.
    const size_t cached = m_resources->GetCacheSize();
    Get("Models/m_missing.kmb");
    EXPECT_EQ(m_resources->GetCacheSize(), cached);  // nothing cached for a missing file
}

TEST_F(ModelTest, AnUnreadableFileGivesAnEmptyCachedModelAndAFailedReloadChangesNothing) {
    // The first four characters read as a mesh count far above the limit of 512, so the reader
    // refuses the file.
    m_temp.Write("Resources/Models/m_bad.kmb", "not a model");
    KelvoPointer<Model> bad = Get("Models/m_bad.kmb");
    // The file exists, so the caller gets a model with a bare root instead of null, and the next
    // request returns that same object. This differs from a missing file, which gives null.
    ASSERT_NE(bad.Get(), nullptr);
    EXPECT_EQ(Tree(bad->GetScene()), "root");
    EXPECT_TRUE(bad->GetMeshes().empty());
    EXPECT_EQ(Get("Models/m_bad.kmb"), bad);

    Write("Models/m_good.kmb", {{"A", 1}, {"B", 1}});
    KelvoPointer<Model> good = Get("Models/m_good.kmb");
    Node* copy = Place(good);
    // Damages the file behind a model that is already loaded and placed.
    m_temp.Write("Resources/Models/m_good.kmb", "broken now");
    EXPECT_FALSE(Reload(good));
    // Both routes, by handle and by name, report the failure, and neither disturbs the model's
    // tree or the placed copy.
    EXPECT_FALSE(m_resources->Reload("Models/m_good.kmb"));
    EXPECT_EQ(Tree(good->GetScene()), "root[A* B*]");
    EXPECT_EQ(Tree(copy), "root[A* B*]");
    // The failed attempts are not counted.
    EXPECT_EQ(good->GetReloadCount(), 0);

    // Fixed again, the bad one reloads into its live scene.
    Write("Models/m_bad.kmb", {{"Fixed", 1}});
    EXPECT_TRUE(m_resources->Reload("Models/m_bad.kmb"));
    // The handle taken before the repair sees the new node, so the reload filled the existing
    // model rather than replacing it in the cache.
    EXPECT_EQ(Tree(bad->GetScene()), "root[Fixed*]");
}

TEST_F(ModelTest, ReloadExchangesMeshesAndFollowsLostAndGainedNodesIntoEveryCopy) {
    Write("Models/m_ship.kmb", {{"Hull", 1}, {"Wing", 1}, {"Engine\\Left", 1}});
    KelvoPointer<Model> model = Get("Models/m_ship.kmb");
    Node* first = Place(model);
    Node* second = Place(model);
    // This handle is taken before the reload and kept to the end. It shows later that the mesh
    // behind it is exchanged and finally emptied.
    KelvoPointer<Mesh> hullHolder = model->GetScene()->FindNode("Hull", false)->GetMeshPointer();
    // The bare address is kept for a comparison after the reload and is not dereferenced.
    Mesh* oldHull = hullHolder.Get();
    KelvoPointer<Mesh> wingHolder = model->GetScene()->FindNode("Wing", false)->GetMeshPointer();

    MeshEntry hull{"Hull", 4};
    hull.transform = Matrix4::Translation(0.0f, 0.0f, 5.0f);
    // Wing is gone, Right and Tail are new, and Hull grows from one triangle to four. The mixed
    // slashes in the Engine entries still lead to one Engine node.
    Write("Models/m_ship.kmb", {hull, {"Engine\\Left", 1}, {"Engine/Right", 2}, {"Tail", 1}});
    EXPECT_TRUE(m_resources->Reload("Models/m_ship.kmb"));
    EXPECT_EQ(model->GetReloadCount(), 1);

    // The model's last child takes a pruned child's place; the copies keep
    // their order.
    EXPECT_EQ(Tree(model->GetScene()), "root[Hull* Tail* Engine[Left* Right*]]");
    // In the model, Tail is appended behind Hull, Wing and Engine before Wing is pruned, and then
    // fills Wing's slot. The copies close the gap instead, so code must not rely on equal child
    // positions in a model and its copies.
    for (Node* copy : {first, second}) {
        EXPECT_EQ(Tree(copy), "root[Hull* Engine[Left* Right*] Tail*]");
        Node* hullCopy = copy->FindNode("Hull", false);
        // Equal reference counts are the sign that the copy's handle and the old one share a
        // single counted block.
        EXPECT_EQ(hullCopy->GetMeshPointer().GetReferenceCount(), hullHolder.GetReferenceCount());
        // The new transform reaches the copies along with the mesh.
        EXPECT_FLOAT_EQ(hullCopy->GetTransform(false, false)(2, 3), 5.0f);
        EXPECT_EQ(copy->FindNode("Tail", false)->GetMeshPointer(),
                  model->GetScene()->FindNode("Tail", false)->GetMeshPointer());
    }
    // Every holder of the block sees the new mesh.
    ASSERT_NE(hullHolder.Get(), nullptr);
    EXPECT_NE(hullHolder.Get(), oldHull);
    // Four triangles in the rewritten Hull entry give 12 indices, seen through the handle taken
    // before the reload.
    EXPECT_EQ(hullHolder->GetIndexCount(), 12);
    EXPECT_NE(wingHolder.Get(), nullptr);  // a lost node's mesh stays with the model

    // The model going deletes its placed copies and empties its meshes.
    m_world->AddChild(new Node(nullptr, "other"));
    // The model goes once both the test's handle here and the cached one removed on the next line
    // are released. From then on the pointers first and second are dangling and must not be used.
    model = KelvoPointer<Model>();
    m_resources->Remove("Models\\m_ship.kmb");  // by key: letters lowered only
    EXPECT_EQ(Tree(m_world.get()), "root[other]");
    // The handles still hold their block, but the mesh in it is gone. Code that keeps a mesh
    // handle therefore has to test for null after its model is released.
    EXPECT_EQ(hullHolder.Get(), nullptr);
    EXPECT_EQ(wingHolder.Get(), nullptr);
}

TEST_F(ModelTest, MaterialsOfOneNameAreSharedAndDifferingTexturesReported) {
    // The stand-in loads no image: every texture is a default one here.
    MeshEntry first{"First", 1, {NamedMaterial("hull")}, {1}};
    MeshEntry second{"Second", 1, {NamedMaterial("hull")}, {1}};
    Write("Models/m_one.kmb", {first, second});
    KelvoPointer<Model> one = Get("Models/m_one.kmb");
    // Has to be read before the next Get overwrites it.
    EXPECT_EQ(m_output, "");  // agreeing names: no warning
    KelvoPointer<KelvoGFX::Material> hull = m_resources->GetMaterial("hull");
    ASSERT_NE(hull.Get(), nullptr);
    // Both nodes refer to the very object the manager lists as "hull"; the second entry does not
    // create another material.
    for (const char* name : {"First", "Second"}) {
        EXPECT_EQ(one->GetScene()->FindNode(name, false)->GetMeshPointer()->GetMaterials()[0], hull) << name;
    }

    // A material whose diffuse fell back to the default texture.
    MeshEntry missing{"Missing", 1, {NamedMaterial("fallback", "Textures\\t_missing.png")}, {1}};
    Write("Models/m_two.kmb", {missing});
    Get("Models/m_two.kmb");

    struct Case {
        const char* material;
        KelvoGFX::MaterialData record;
        std::string output;
    };
    // The normal map is set outright, so a row that names none compares with an empty name and
    // stays quiet about normals.
    auto record = [](const char* name, const char* diffuse, const char* normalMap = "") {
        KelvoGFX::MaterialData data = NamedMaterial(name, diffuse);
        data.normalMap = normalMap;
        return data;
    };
    // The comparison uses the texture in place, not the name once asked for: "fallback" was
    // defined with t_missing.png but holds the default, so naming t_missing.png again still warns.
    // An empty name matches a default texture. Where two kinds differ, each gets its own block
    // with the heading repeated, diffuse before normal.
    const Case cases[] = {
        {"empty name on a default texture", record("fallback", ""), ""},
        {"a name on a default texture", record("hull", "Textures\\t_there.png"),
         "Warning: While loading model Models/m_case.kmb:\n"
         "         Diffuse textures differ in material hull\n"
         "         T0: __default__.png T1: Textures\\t_there.png\n\n"},
        {"the fallen-back name again", record("fallback", "Textures\\t_missing.png"),
         "Warning: While loading model Models/m_case.kmb:\n"
         "         Diffuse textures differ in material fallback\n"
         "         T0: __default__.png T1: Textures\\t_missing.png\n\n"},
        {"two kinds", record("hull", "a.png", "n.png"),
         "Warning: While loading model Models/m_case.kmb:\n"
         "         Diffuse textures differ in material hull\n"
         "         T0: __default__.png T1: a.png\n\n"
         "Warning: While loading model Models/m_case.kmb:\n"
         "         Normal textures differ in material hull\n"
         "         T0: __normalmap__.png T1: n.png\n\n"},
    };
    for (const Case& c : cases) {
        Write("Models/m_case.kmb", {{"Case", 1, {c.record}, {1}}});
        KelvoPointer<Model> model = Get("Models/m_case.kmb");
        EXPECT_EQ(m_output, c.output) << c.material;
        // The material found by name is also the one on the new mesh, so a record that differs
        // neither replaces nor duplicates it.
        EXPECT_EQ(model->GetScene()->FindNode("Case", false)->GetMeshPointer()->GetMaterials()[0],
                  m_resources->GetMaterial(c.record.name))
            << "the first definition is kept: " << c.material;
        // Takes the model out of the cache, since the next case writes a different file under the
        // same name and has to load it afresh.
        m_resources->Remove("Models\\m_case.kmb");
    }
    // After the differing records the shared material still has the texture it started with.
    EXPECT_EQ(hull->GetDiffuse()->GetName(), "__default__.png");
}

TEST_F(ModelTest, CreatedModelsTakeOnlyFreeNamesAndDoNotReload) {
    Write("Models/m_a.kmb", {{"A", 1}});
    KelvoPointer<Model> loaded = Get("Models/m_a.kmb");
    // The name is taken although the case differs. The result is null rather than the existing
    // model, and the next line shows that the cached one is undisturbed.
    EXPECT_EQ(m_resources->CreateModel("MODELS/m_a.kmb").Get(), nullptr);
    EXPECT_EQ(Get("Models/m_a.kmb"), loaded);
    // The names of built-in models count as taken too.
    EXPECT_EQ(m_resources->CreateModel("__DEFAULT_QUAD__").Get(), nullptr);

    KelvoPointer<Model> created = m_resources->CreateModel("Generated");
    ASSERT_NE(created.Get(), nullptr);
    EXPECT_EQ(created->GetName(), "Generated");
    // A created model has no file behind it: the path is empty and Reload answers false.
    EXPECT_EQ(created->GetPath(), "");
    EXPECT_EQ(Tree(created->GetScene()), "root");
    EXPECT_FALSE(created->Reload());
    // The model keeps its name as written, "Generated", but is found under the lower-case spelling
    // as well.
    EXPECT_EQ(m_resources->Find<Model>("generated"), created);
    EXPECT_EQ(m_resources->CreateModel("Generated").Get(), nullptr);
}

TEST_F(ModelTest, BuiltInCubeAndQuadHoldTheirTablesAsOneRootMesh) {
    struct Case {
        const char* key;
        int vertices;
        std::vector<float> firstVertex;  // position, normal, then u, v
        std::vector<float> lastVertex;
    };
    // Thirty-six vertices are the cube's 12 triangles and six are the quad's two, with no vertex
    // shared between triangles. The first and last rows of a table are enough to catch a shifted
    // or shortened copy.
    const Case cases[] = {
        {"__default_cube__", 36, {-0.5f, 0.5f, 0.5f, 0, 1, 0, 0.5f, 0.25f}, {0.5f, -0.5f, -0.5f, 1, 0, 0, 1, 0.5f}},
        {"__default_quad__", 6, {-0.5f, 0.5f, 0, 0, 0, 1, 0, 1}, {0.5f, -0.5f, 0, 0, 0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        // Find succeeds without a prior load, because the built-in models are in the cache once
        // the fixture has its device.
        KelvoPointer<Model> model = m_resources->Find<Model>(c.key);
        ASSERT_NE(model.Get(), nullptr) << c.key;
        EXPECT_EQ(model->GetName(), c.key);
        EXPECT_FALSE(model->Reload());
        ASSERT_EQ(model->GetMeshes().size(), 1u);
        // The mesh hangs on the scene's root itself, not on a child as with models loaded from
        // files.
        Mesh* mesh = model->GetScene()->GetMeshPointer().Get();
        ASSERT_EQ(mesh, model->GetMeshes()[0].Get());
        EXPECT_EQ(mesh->GetName(), "root");
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices);
        EXPECT_EQ(mesh->GetIndexCount(), c.vertices);
        ASSERT_EQ(mesh->GetMaterialCount(), 1);
        EXPECT_EQ(mesh->GetTriangleCounts()[0], c.vertices / 3);
        EXPECT_EQ(mesh->GetMaterials()[0], m_resources->GetMaterial("__DEFAULT_MATERIAL__"));
        EXPECT_FLOAT_EQ(mesh->GetRadius(), 0.0f);
        // Lengths cannot be negative, so a sum of zero means that both vectors are zero.
        EXPECT_FLOAT_EQ(mesh->GetBoundsCentre().Length() + mesh->GetHalfExtents().Length(), 0.0f);

        const auto& bytes = dynamic_cast<FakeVertexBuffer*>(mesh->GetVertexBuffer())->Bytes();
        ASSERT_EQ(bytes.size(), static_cast<size_t>(c.vertices) * 80u);
        for (int which = 0; which < 2; ++which) {
            // A vertex is 20 floats, so the last one of the cube begins at float 35 * 20 = 700 and
            // that of the quad at 5 * 20 = 100.
            const float* v = reinterpret_cast<const float*>(bytes.data()) + (which ? (c.vertices - 1) * 20 : 0);
            const std::vector<float>& expected = which ? c.lastVertex : c.firstVertex;
            // Floats 3 and 7 are the w components of position and normal and are left out; u and v
            // follow the four vectors at 16 and 17.
            const std::vector<float> actual = {v[0], v[1], v[2], v[4], v[5], v[6], v[16], v[17]};
            EXPECT_EQ(actual, expected) << c.key << (which ? " last" : " first");
            EXPECT_FLOAT_EQ(v[8] + v[9] + v[10], 0.0f) << "zero tangent";
        }
    }
}

TEST_F(ModelTest, PreloadModelWarnsForMissingAndUnreadableFilesOnly) {
    Write("Models/m_a.kmb", {{"A", 1}});
    // Three bytes are too few even for the mesh count, so the file is refused.
    m_temp.Write("Resources/Models/m_bad.kmb", "bad");
    // A mesh count of zero is a valid file. It gives an empty model as the unreadable file does,
    // yet without a warning, so a lack of meshes is not what triggers the message.
    m_temp.Write("Resources/Models/m_none.kmb", std::string(4, '\0'));  // no meshes
    const std::string warning = "Warning: Could not load model. File Does not exist.\n";
    struct Case {
        const char* name;
        std::string output;
    };
    const Case cases[] = {
        {"Models/m_a.kmb", ""},
        {"Models/m_none.kmb", ""},
        {"Models/m_missing.kmb", warning},
        {"Models/m_bad.kmb", warning},
        {"Models/m_bad.kmb", warning},  // cached empty: still warned
    };
    for (const Case& c : cases) {
        testsupport::CaptureStdout out;
        // The result is false for loaded and failed models alike, so the printed warning is what
        // tells them apart here.
        EXPECT_FALSE(m_device->PreloadModel(c.name));
        EXPECT_EQ(out.Text(), c.output) << c.name;
    }
    // Find looks in the cache, which shows that the preloaded model stayed there without a handle
    // held by the test.
    EXPECT_NE(m_resources->Find<Model>("Models/m_a.kmb").Get(), nullptr);
}

TEST_F(ModelTest, MeshSubsetsTakeTheirMaterialsAndStayWithinTheIndices) {
    KelvoPointer<KelvoGFX::Material> opaque = m_resources->GetMaterial("__DEFAULT_MATERIAL__");
    KelvoPointer<KelvoGFX::Material> glass;
    {
        // Keeps whatever the creation prints out of the test's own output.
        testsupport::CaptureStdout quiet;
        glass = m_resources->CreateMaterial("glass", nullptr, nullptr, nullptr, nullptr, true);
    }
    struct Case {
        const char* what;
        std::vector<KelvoPointer<KelvoGFX::Material>> materials;
        std::vector<int32_t> triangles;
        bool transparent;
        std::vector<int32_t> stored;
        std::string output;
    };
    // Twelve indices make four triangles to share out in order. With {3, 3} the first subset takes
    // three and the second is cut to the one left; a count of -1 becomes 0 and leaves the 2 after
    // it intact. Both corrections print the same message.
    const Case cases[] = {
        {"one transparent of three", {opaque, glass, opaque}, {1, 1, 2}, true, {1, 1, 2}, ""},
        {"all opaque", {opaque, opaque}, {2, 2}, false, {2, 2}, ""},
        {"too many", {opaque, opaque}, {3, 3}, false, {3, 1}, "MESH LOAD: ERROR Subsets exceed the index count.\n"},
        {"negative", {opaque, glass}, {-1, 2}, true, {0, 2}, "MESH LOAD: ERROR Subsets exceed the index count.\n"},
    };
    for (const Case& c : cases) {
        Mesh mesh(m_device);
        std::vector<KelvoGFX::ModelVertex> vertices(12);
        testsupport::CaptureStdout out;
        // The indices have to be in place before SetMaterials, which limits the subsets by the
        // index count.
        mesh.CreateSequential(12, vertices.data());
        mesh.SetMaterials(static_cast<int>(c.materials.size()), c.materials.data(), c.triangles.data());
        EXPECT_EQ(out.Text(), c.output) << c.what;
        EXPECT_EQ(mesh.IsTransparent(), c.transparent) << c.what;
        // The stored counts come as a pointer without a length; the material count tells how many
        // there are.
        EXPECT_EQ(std::vector<int32_t>(mesh.GetTriangleCounts(), mesh.GetTriangleCounts() + mesh.GetMaterialCount()),
                  c.stored)
            << c.what;
        // Once transparent, always.
        const int32_t one = 1;
        mesh.SetMaterials(1, &opaque, &one);
        EXPECT_EQ(mesh.IsTransparent(), c.transparent) << c.what;
    }

    Scene scene(nullptr);
    Node* node = new Node(nullptr, "glass");
    KelvoPointer<Mesh> mesh(new Mesh(m_device));
    // This mesh gets no buffers, so its subset has zero triangles. The temporary array lives until
    // the end of the call.
    mesh->SetMaterials(1, &glass, std::vector<int32_t>{0}.data());
    node->AttachMesh(mesh);
    scene.AddChild(node);
    // The lists are filled by this call, so it has to come after the node is attached and before
    // the list is read.
    scene.BuildRenderLists();
    EXPECT_EQ(scene.GetTransparentList().size(), 1u) << "opacity 1 with a transparent material";
}

}  // namespace
