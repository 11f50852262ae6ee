/*
 * Checks how FBX scenes become KelvoGFX::ModelData: entry names and transforms, vertex order,
 * layer elements, grouping by material, texture paths and reading from disk. Most tests describe a
 * scene as a plain fbxfile::Document, which the Scene helper loads into the SDK-shaped classes and
 * hands to ImportFbxNode one root child at a time. Bad indices go directly to ExtractFbxMesh, and
 * the last test runs ImportFbxModel on files. The expectations share one layout: a triangle owns
 * three vertices stored in reverse corner order, so polygon vertex 0 of the first triangle is
 * found in slot 2.
 */
#include "fbxmodelimport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbx/fbxfilewriter.h"
#include "fbx/fbxsdk.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace {

using fbxfile::Document;
using fbxfile::LayerElement;
using fbxfile::Mesh;
using fbxfile::Node;

// The folder whose name is cut from the front of texture paths: /work/Game/Art/a.psd becomes
// /Art/a.psd.
constexpr const char* kWork = "/work/Game";

// One triangle A (0, 0, 0), B (1, 0, 0), C (0, 1, 0).
Mesh Triangle() {
    Mesh mesh;
    mesh.controlPoints = {FbxVector4(0, 0, 0), FbxVector4(1, 0, 0), FbxVector4(0, 1, 0)};
    mesh.AddPolygon({0, 1, 2});
    return mesh;
}

// A strip of triangles, one per material index given (by polygon).
Mesh Strip(const std::vector<int>& materials) {
    Mesh mesh;
    for (size_t t = 0; t < materials.size(); ++t) {
        // Taken before the insert, so triangle t owns control points 3t to 3t + 2 and shares none
        // with its neighbours. Expected indices can therefore be traced back to a triangle by
        // dividing by 3.
        const int base = static_cast<int>(mesh.controlPoints.size());
        const double x = static_cast<double>(t);
        mesh.controlPoints.insert(mesh.controlPoints.end(),
                                  {FbxVector4(x, 0, 0), FbxVector4(x + 1, 0, 0), FbxVector4(x, 1, 0)});
        mesh.AddPolygon({base, base + 1, base + 2});
    }
    // The values are stored unchecked, which lets a test name a material the node has no slot for.
    mesh.materials.push_back({FbxLayerElement::eByPolygon, materials});
    return mesh;
}

fbxfile::Material PlainMaterial(const std::string& name) {
    fbxfile::Material material;
    material.name = name;
    return material;
}

// A scene built in memory behind the SDK-shaped classes.
class Scene {
public:
    explicit Scene(Document document) : m_manager(FbxManager::Create()) {
        m_scene = FbxScene::Create(m_manager, "myScene");
        std::string error;
        // When the document is refused, m_filled stays false and Import() returns a model without
        // entries instead of walking a partly filled scene.
        m_filled = m_scene->Fill(std::move(document), &error);
        EXPECT_TRUE(m_filled) << error;
    }
    ~Scene() { m_manager->Destroy(); }

    // The model of the root's children, as the import builds it.
    std::unique_ptr<KelvoGFX::ModelData> Import(const std::string& workingFolder = kWork) {
        auto model = std::make_unique<KelvoGFX::ModelData>("scene.fbx");
        std::vector<std::string> names;
        FbxNode* root = m_scene->GetRootNode();
        for (int i = 0; m_filled && i < root->GetChildCount(); ++i) {
            // The root itself is not imported, so paths begin with its children. The names list is
            // shared by all of them and has to be empty again after each one; a leftover name
            // would end up in the path of the next sibling.
            ImportFbxNode(root->GetChild(i), *model, names, workingFolder);
            EXPECT_TRUE(names.empty());
        }
        return model;
    }

private:
    FbxManager* m_manager;
    FbxScene* m_scene = nullptr;
    bool m_filled = false;
};

// A document of one node holding the mesh with the materials as its slots.
Document OneMesh(Mesh mesh, std::vector<fbxfile::Material> materials = {}) {
    Document document;
    document.meshes.push_back(std::move(mesh));
    Node node;
    node.name = "pCube1";
    node.mesh = 0;
    // Slot i refers to material i of the document. The loop needs the size of the list, so it has
    // to run before the list is moved away below.
    for (size_t i = 0; i < materials.size(); ++i) node.materials.push_back(static_cast<int>(i));
    document.materials = std::move(materials);
    document.roots.push_back(node);
    return document;
}

TEST(FbxModelImport, EveryNodeIsAnEntryNamedByItsPath) {
    Document document;
    document.meshes.push_back(Triangle());
    Node group;
    group.name = "group1";
    group.translation = FbxDouble3(1, 2, 3);
    for (const char* name : {"pCube1", "pCube2"}) {
        Node cube;
        cube.name = name;
        // Both cubes refer to the same mesh of the document. Each still becomes an entry with
        // three vertices of its own, as the counts below show.
        cube.mesh = 0;
        group.children.push_back(cube);
    }
    Node light;
    light.name = "light";
    document.roots = {group, light};

    Scene scene(document);
    const auto model = scene.Import();
    // Four entries come from two root nodes: parents precede their children, and nodes without a
    // mesh are entries too, only without geometry. Entry numbers therefore follow a depth-first
    // walk of the scene.
    ASSERT_EQ(model->GetEntryCount(), 4);
    const char* const names[] = {"\\group1", "\\group1\\pCube1", "\\group1\\pCube2", "\\light"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(model->GetMesh(i)->GetName(), names[i]);
    EXPECT_EQ(model->GetMesh(0)->GetVertexCount(), 0);
    EXPECT_EQ(model->GetMesh(0)->GetIndexCount(), 0);
    EXPECT_EQ(model->GetMesh(0)->GetMaterialCount(), 0);
    EXPECT_EQ(model->GetMesh(1)->GetVertexCount(), 3);
    EXPECT_EQ(model->GetMesh(2)->GetVertexCount(), 3);

    // The translation lands in the fourth column, the children inherit it.
    for (int i : {0, 1, 2}) {
        const KMAT::Matrix4 transform = model->GetTransform(i);
        EXPECT_EQ(transform(0, 3), 1.0f);
        EXPECT_EQ(transform(1, 3), 2.0f);
        EXPECT_EQ(transform(2, 3), 3.0f);
        EXPECT_EQ(transform(3, 0), 0.0f);
        EXPECT_EQ(transform(3, 3), 1.0f);
    }
    // The light is a sibling of the group, so the group's translation must not reach it.
    EXPECT_EQ(model->GetTransform(3)(0, 3), 0.0f);
}

TEST(FbxModelImport, RotationIsTransposedIntoColumnVectors) {
    Document document;
    Node node;
    node.name = "turned";
    node.rotation = FbxDouble3(0, 0, 90);  // X goes to Y
    document.roots.push_back(node);
    Scene scene(document);
    const KMAT::Matrix4 transform = scene.Import()->GetTransform(0);
    // Column vectors: the image of X is the first column.
    EXPECT_NEAR(transform(0, 0), 0.0f, 1e-6f);
    // Turning by 90 degrees about Z takes X (1, 0, 0) to (0, 1, 0) and Y to (-1, 0, 0). That puts
    // 1 at row 1 of the first column and -1 at row 0 of the second; without the transposition the
    // two signs would be exchanged. The tolerance absorbs the rounding of sine and cosine.
    EXPECT_NEAR(transform(1, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(transform(0, 1), -1.0f, 1e-6f);
}

TEST(FbxModelImport, TrianglesAreStoredReversedAndDrawnInWinding) {
    Scene scene(OneMesh(Triangle()));
    const auto model = scene.Import();
    const KelvoGFX::MeshData& mesh = *model->GetMesh(0);
    ASSERT_EQ(mesh.GetVertexCount(), 3);
    // Slots hold C, B, A.
    EXPECT_EQ(mesh.GetVertices()[0].position.y, 1.0f);
    EXPECT_EQ(mesh.GetVertices()[1].position.x, 1.0f);
    EXPECT_EQ(mesh.GetVertices()[2].position.x, 0.0f);
    // A and C both have x = 0, so only y tells that this slot holds A.
    EXPECT_EQ(mesh.GetVertices()[2].position.y, 0.0f);
    ASSERT_EQ(mesh.GetIndexCount(), 3);
    // Read through the reversed slots C, B, A, the indices 0, 2, 1 draw C, A, B. That is A, B, C
    // started at another corner, so the winding of the source polygon is kept although the storage
    // order is reversed.
    EXPECT_EQ(std::vector<int32_t>(mesh.GetIndices(), mesh.GetIndices() + 3), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(mesh.GetMaterialCount(), 0);
}

TEST(FbxModelImport, LayerElementMappingAndReferenceModes) {
    // Normals (1, 2, 3) at control point A... per mode; the vertex in slot 2
    // is polygon vertex 0 (A, control point 0).
    struct Case {
        const char* name;
        FbxLayerElement::EMappingMode mapping;
        FbxLayerElement::EReferenceMode reference;
        std::vector<FbxVector4> direct;
        std::vector<int> index;
        KMAT::Vector3 expected;  // for polygon vertex 0
    };
    const FbxVector4 a(1, 2, 3, 0), b(4, 5, 6, 0), c(7, 8, 9, 0);
    // The first three rows are the combinations that deliver values. In the third, index[0] is 2
    // and selects c, (7, 8, 9); ignoring the index list would give (1, 2, 3). The last three rows
    // hold usable looking data as well, but their combination of modes is not read and the vertex
    // gets zeros.
    const Case cases[] = {
        {"by control point, direct", FbxLayerElement::eByControlPoint, FbxLayerElement::eDirect, {a, b, c}, {}, {1, 2, 3}},
        {"by polygon vertex, direct", FbxLayerElement::eByPolygonVertex, FbxLayerElement::eDirect, {b, a, c}, {}, {4, 5, 6}},
        {"by polygon vertex, index to direct", FbxLayerElement::eByPolygonVertex, FbxLayerElement::eIndexToDirect,
         {a, b, c}, {2, 1, 0}, {7, 8, 9}},
        {"by control point, index to direct", FbxLayerElement::eByControlPoint, FbxLayerElement::eIndexToDirect,
         {a, b, c}, {0, 1, 2}, {0, 0, 0}},
        {"by polygon", FbxLayerElement::eByPolygon, FbxLayerElement::eDirect, {a}, {}, {0, 0, 0}},
        {"all same", FbxLayerElement::eAllSame, FbxLayerElement::eDirect, {a}, {}, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Mesh mesh = Triangle();
        LayerElement<FbxVector4> element;
        element.mapping = k.mapping;
        element.reference = k.reference;
        element.direct = k.direct;
        element.index = k.index;
        // One element serves as normals, tangents and binormals, so all three must follow the same
        // lookup rules.
        mesh.normals.push_back(element);
        mesh.tangents.push_back(element);
        mesh.binormals.push_back(element);
        Scene scene(OneMesh(mesh));
        const auto model = scene.Import();
        const KelvoGFX::ModelVertex& v = model->GetMesh(0)->GetVertices()[2];
        for (const KMAT::Vector3* vector : {&v.normal, &v.tangent, &v.binormal}) {
            EXPECT_EQ(vector->x, k.expected.x);
            EXPECT_EQ(vector->y, k.expected.y);
            EXPECT_EQ(vector->z, k.expected.z);
        }
    }

    // No elements at all: zeros.
    Scene bare(OneMesh(Triangle()));
    const auto model = bare.Import();
    const KelvoGFX::ModelVertex& v = model->GetMesh(0)->GetVertices()[0];
    // Squared lengths cannot be negative, so the sum is zero only when all three vectors are zero.
    EXPECT_EQ(v.normal.LengthSquared() + v.tangent.LengthSquared() + v.binormal.LengthSquared(), 0.0f);
}

TEST(FbxModelImport, TextureCoordinatesComeFromMap1WithVNegated) {
    struct Case {
        const char* name;
        const char* set;
        std::vector<int> index;  // index to direct over {(0.25, 0.75), (0.5, 0.5)}
        float u, v;              // of polygon vertex 0
    };
    // In the first row index 0 selects (0.25, 0.75) and V only changes its sign; a flip by 1 - V
    // would give 0.25 instead of -0.75. An index of -1 leaves the vertex at (0, 0), and so does a
    // set with a name other than map1, even though its indices are valid.
    const Case cases[] = {
        {"mapped", "map1", {0, 1, 1}, 0.25f, -0.75f},
        {"unmapped vertex", "map1", {-1, 1, 1}, 0.0f, 0.0f},
        {"another set only", "uvSet2", {0, 1, 1}, 0.0f, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Mesh mesh = Triangle();
        LayerElement<FbxVector2> uvs;
        uvs.name = k.set;
        uvs.mapping = FbxLayerElement::eByPolygonVertex;
        uvs.reference = FbxLayerElement::eIndexToDirect;
        uvs.direct = {FbxVector2(0.25, 0.75), FbxVector2(0.5, 0.5)};
        uvs.index = k.index;
        mesh.uvs.push_back(uvs);
        Scene scene(OneMesh(mesh));
        const auto model = scene.Import();
        const KelvoGFX::ModelVertex& first = model->GetMesh(0)->GetVertices()[2];
        // The fractions used are exact in binary, so narrowing them to float loses nothing and
        // they can be compared without a tolerance.
        EXPECT_EQ(first.u, k.u);
        EXPECT_EQ(first.v, k.v);
    }
}

TEST(FbxModelImport, OnlyTrianglesWithExistingControlPointsGiveGeometry) {
    Mesh quad;
    quad.controlPoints = {FbxVector4(0, 0, 0), FbxVector4(1, 0, 0), FbxVector4(1, 1, 0), FbxVector4(0, 1, 0)};
    quad.AddPolygon({0, 1, 2});
    // A single polygon with four corners empties the whole entry: the valid triangle before it and
    // the material slot are dropped too, while the entry itself stays in the model.
    quad.AddPolygon({0, 1, 2, 3});
    quad.materials.push_back({FbxLayerElement::eAllSame, {0}});
    Scene scene(OneMesh(quad, {PlainMaterial("m")}));
    const auto model = scene.Import();
    EXPECT_EQ(model->GetMesh(0)->GetVertexCount(), 0);
    EXPECT_EQ(model->GetMesh(0)->GetIndexCount(), 0);
    EXPECT_EQ(model->GetMesh(0)->GetMaterialCount(), 0);

    // Indices no file can hold, straight on the mesh object.
    for (int bad : {-1, -7, 3, 100}) {
        SCOPED_TRACE(bad);
        Mesh mesh = Triangle();
        // The mesh has control points 0 to 2, so 3 is the first index past the end. The first
        // polygon is valid, yet nothing of it may be left in the record, which means a bad index
        // must not leave a half-filled mesh behind.
        mesh.AddPolygon({0, bad, 2});
        FbxNode node("pCube1");
        FbxMesh fbxMesh(mesh, &node);
        KelvoGFX::MeshData record("\\pCube1");
        ExtractFbxMesh(&fbxMesh, record, &node, kWork);
        EXPECT_EQ(record.GetVertexCount(), 0);
        EXPECT_EQ(record.GetIndexCount(), 0);
        EXPECT_EQ(record.GetMaterialCount(), 0);
    }
}

std::vector<int32_t> Indices(const KelvoGFX::MeshData& mesh) {
    return std::vector<int32_t>(mesh.GetIndices(), mesh.GetIndices() + mesh.GetIndexCount());
}
std::vector<int32_t> Counts(const KelvoGFX::MeshData& mesh) {
    // There is one count per material slot, not per triangle; entry i tells how many triangles of
    // the grouped index list belong to slot i.
    return std::vector<int32_t>(mesh.GetTriangleCounts(), mesh.GetTriangleCounts() + mesh.GetMaterialCount());
}

TEST(FbxModelImport, TrianglesAreGroupedByMaterialInPolygonOrder) {
    struct Case {
        const char* name;
        std::vector<int> materials;  // per triangle
        int slots;
        std::vector<int32_t> indices;
        std::vector<int32_t> counts;
    };
    // Vertices stay in polygon order and only the indices are regrouped. With materials 0, 1, 0,
    // 1, triangles 0 and 2 come first (0, 2, 1 and 6, 8, 7), then triangles 1 and 3. In the out of
    // range row only triangle 1 has a valid slot, so it leads with 3, 5, 4; the other two follow
    // in polygon order and keep their indices, but no count includes them. The counts can thus add
    // up to less than the index list holds.
    const Case cases[] = {
        {"alternating", {0, 1, 0, 1}, 2, {0, 2, 1, 6, 8, 7, 3, 5, 4, 9, 11, 10}, {2, 2}},
        {"second slot first", {1, 0}, 2, {3, 5, 4, 0, 2, 1}, {1, 1}},
        {"unused slot", {0, 0}, 2, {0, 2, 1, 3, 5, 4}, {2, 0}},
        {"out of range dropped from the counts", {2, 0, -1}, 1, {3, 5, 4, 0, 2, 1, 6, 8, 7}, {1}},
        {"no materials", {0, 0}, 0, {0, 2, 1, 3, 5, 4}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<fbxfile::Material> materials;
        for (int i = 0; i < k.slots; ++i) materials.push_back(PlainMaterial("m" + std::to_string(i)));
        Scene scene(OneMesh(Strip(k.materials), materials));
        const auto model = scene.Import();
        const KelvoGFX::MeshData& mesh = *model->GetMesh(0);
        EXPECT_EQ(mesh.GetVertexCount(), 3 * static_cast<int>(k.materials.size()));
        EXPECT_EQ(Indices(mesh), k.indices);
        EXPECT_EQ(Counts(mesh), k.counts);
        ASSERT_EQ(mesh.GetMaterialCount(), k.slots);
        for (int i = 0; i < k.slots; ++i) EXPECT_EQ(mesh.GetMaterials()[i].name, "m" + std::to_string(i));
    }

    // One material for all polygons, and a mesh without a material element.
    Mesh same = Strip({0, 0});
    // The single index 1 applies to both triangles, so slot 0 counts none and slot 1 counts two.
    same.materials[0] = {FbxLayerElement::eAllSame, {1}};
    Scene allSame(OneMesh(same, {PlainMaterial("a"), PlainMaterial("b")}));
    EXPECT_EQ(Counts(*allSame.Import()->GetMesh(0)), (std::vector<int32_t>{0, 2}));
    Mesh none = Strip({0, 0});
    // Without a material element the triangles fall to slot 0, which then counts both.
    none.materials.clear();
    Scene withoutElement(OneMesh(none, {PlainMaterial("a")}));
    EXPECT_EQ(Counts(*withoutElement.Import()->GetMesh(0)), (std::vector<int32_t>{2}));
}

TEST(FbxModelImport, MaterialsTakeFileTexturesBelowTheWorkingFolder) {
    Document document = OneMesh(Strip({0, 1, 2}));
    auto texture = [&](const std::string& file, bool isFile = true) {
        // Returns the index of the texture just added, which is what a material's texture entry
        // stores. With isFile false the texture has no file behind it.
        document.textures.push_back({"t" + std::to_string(document.textures.size()), file, "", isFile});
        return static_cast<int>(document.textures.size()) - 1;
    };
    fbxfile::Material hull = PlainMaterial("hull");
    // The first texture of a channel wins, so t_second is ignored. The working folder is matched
    // without regard to case (/work/game), and a backslash may follow it, which then stays in the
    // result. For TransparentColor the connection alone sets the flag to 1, even if its texture is
    // not a file.
    hull.textures = {{"DiffuseColor", texture("/work/Game/Art/Assets/Ships/t_hull.psd")},
                     {"DiffuseColor", texture("/work/Game/Art/Assets/Ships/t_second.psd")},
                     {"SpecularColor", texture("/work/game/Art/Assets/t_spec.psd")},
                     {"NormalMap", texture("/work/Game\\Art\\t_normal.psd")},
                     {"TransparentColor", texture("", false)}};
    fbxfile::Material procedural = PlainMaterial("procedural");
    // The first diffuse texture is not a file, so diffuse stays empty; the file texture after it
    // does not step in. The ambient channel is looked up on its own and is not affected.
    procedural.textures = {{"DiffuseColor", texture("", false)},
                           {"DiffuseColor", texture("/work/Game/Art/Assets/t_after.psd")},
                           {"AmbientColor", texture("/work/Game/Art/Assets/t_ambient.psd")}};
    fbxfile::Material outside = PlainMaterial("outside");
    outside.shadingModel = "custom";  // no standard properties
    // None of these lies below /work/Game: the first is elsewhere, /work/Gamer only begins with
    // the same letters and has no separator after them, and /work is shorter than the folder name.
    // Such paths are kept whole and reported on standard output.
    outside.textures = {{"DiffuseColor", texture("/elsewhere/t_noise.tga")},
                        {"AmbientColor", texture("/work/Gamer/t_near.tga")},
                        {"SpecularColor", texture("/work")}};
    document.materials = {hull, procedural, outside};
    document.roots[0].materials = {2, 0, 1};  // slot order is the node's

    // Capturing has to begin before the import, because the messages about outside textures are
    // printed while it runs.
    testsupport::CaptureStdout capture;
    Scene scene(document);
    const auto model = scene.Import();
    const std::string printed = capture.Text();
    const KelvoGFX::MeshData& mesh = *model->GetMesh(0);
    ASSERT_EQ(mesh.GetMaterialCount(), 3);
    const KelvoGFX::MaterialData* m = mesh.GetMaterials();

    EXPECT_EQ(m[0].name, "outside");
    EXPECT_EQ(m[0].diffuse, "/elsewhere/t_noise.tga");
    EXPECT_EQ(m[0].ambient, "/work/Gamer/t_near.tga");
    EXPECT_EQ(m[0].specular, "/work");
    EXPECT_EQ(m[0].transparent, 0);

    EXPECT_EQ(m[1].name, "hull");
    EXPECT_EQ(m[1].diffuse, "/Art/Assets/Ships/t_hull.psd");
    EXPECT_EQ(m[1].specular, "/Art/Assets/t_spec.psd");
    EXPECT_EQ(m[1].normalMap, "\\Art\\t_normal.psd");
    EXPECT_EQ(m[1].ambient, "");
    EXPECT_EQ(m[1].transparent, 1);

    EXPECT_EQ(m[2].name, "procedural");
    EXPECT_EQ(m[2].diffuse, "");
    EXPECT_EQ(m[2].ambient, "/Art/Assets/t_ambient.psd");
    EXPECT_EQ(m[2].transparent, 0);

    // The last text includes part of the message, since /work alone would already be found within
    // /work/Gamer/t_near.tga.
    for (const char* name : {"/elsewhere/t_noise.tga", "/work/Gamer/t_near.tga", "Texture /work is not"}) {
        EXPECT_NE(printed.find(name), std::string::npos) << printed;
    }
    EXPECT_EQ(printed.find("t_hull"), std::string::npos) << printed;
}

TEST(FbxModelImport, ImportReadsAFileOrReportsNone) {
    testsupport::TempDir dir;
    Document document = OneMesh(Strip({0}), {PlainMaterial("m")});
    const std::string path = dir.Str() + "/m_x.fbx";
    std::string error;
    ASSERT_TRUE(fbxfile::WriteBinaryFile(document, path, error)) << error;

    const std::string ascii = dir.Str() + "/m_ascii.fbx";
    // The same document in both encodings must import to the same model, so one set of checks
    // serves both files.
    ASSERT_TRUE(fbxfile::WriteAsciiFile(document, ascii, error)) << error;

    for (const std::string& file : {path, ascii}) {
        SCOPED_TRACE(file);
        const std::unique_ptr<KelvoGFX::ModelData> model = ImportFbxModel(file, kWork);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetName(), file);
        ASSERT_EQ(model->GetEntryCount(), 1);
        EXPECT_EQ(model->GetMesh(0)->GetName(), "\\pCube1");
        EXPECT_EQ(model->GetMesh(0)->GetIndexCount(), 3);
        ASSERT_EQ(model->GetMesh(0)->GetMaterialCount(), 1);
        EXPECT_EQ(model->GetMesh(0)->GetMaterials()[0].name, "m");
    }

    // The first 200 bytes keep the start of a valid binary file and cut off the rest, while
    // text.fbx below is no FBX at all. These and a missing file must give a null pointer, not a
    // model without entries.
    const std::string damaged = dir.Write("damaged.fbx", testsupport::TempDir::Read(path).substr(0, 200)).string();
    EXPECT_EQ(ImportFbxModel(damaged, kWork), nullptr);
    EXPECT_EQ(ImportFbxModel(dir.Str() + "/missing.fbx", kWork), nullptr);
    EXPECT_EQ(ImportFbxModel(dir.Write("text.fbx", "not a model").string(), kWork), nullptr);
}

}  // namespace
