/*
 * Fills an FbxScene from in-memory documents and checks what the SDK-shaped classes answer about
 * nodes, meshes, layers, materials and transforms. Fill is the entry point: it validates the
 * document and replaces the scene's content, after which the tests walk down from the root node.
 * Out-of-range queries are tested beside the valid ones, since callers depend on the null, -1 or
 * zero they return. The later tests cover how far Fill is more lenient than the file writer, and
 * who owns the created objects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fbx/fbxfilewriter.h"
#include "fbx/fbxsdk.h"
#include "samplescene.h"

namespace {

// A manager and scene released at the end of each test.
class SceneTest : public testing::Test {
protected:
    SceneTest() : m_manager(FbxManager::Create()), m_scene(FbxScene::Create(m_manager, "myScene")) {}
    // Destroying the manager also releases the scene, so m_scene needs no call of its own.
    ~SceneTest() override { m_manager->Destroy(); }

    // Must stay declared before m_scene: members are initialised in declaration order, and
    // creating the scene uses the manager.
    FbxManager* m_manager;
    FbxScene* m_scene;
};

// Two triangles that share the edge between points 1 and 2 and together cover the unit square.
// Polygon 1 starts at corner 3.
fbxfile::Mesh Triangle() {
    fbxfile::Mesh mesh;
    mesh.name = "tri";
    mesh.controlPoints = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh.AddPolygon({0, 1, 2});
    mesh.AddPolygon({1, 3, 2});
    return mesh;
}

TEST_F(SceneTest, NodesKeepNamesOrderAndMeshes) {
    fbxfile::Document doc;
    doc.meshes.push_back(Triangle());
    fbxfile::Node group{.name = "group1"};
    group.children.push_back(fbxfile::Node{.name = "pCube1", .mesh = 0});
    // Same name and same mesh index as its sibling; neither may be merged or renamed.
    group.children.push_back(fbxfile::Node{.name = "pCube1", .mesh = 0});
    doc.roots.push_back(group);
    ASSERT_TRUE(m_scene->Fill(doc));

    FbxNode* root = m_scene->GetRootNode();
    ASSERT_EQ(root->GetChildCount(), 1);
    FbxNode* g = root->GetChild(0);
    EXPECT_STREQ(g->GetName(), "group1");
    // A node that sets no mesh index has no mesh.
    EXPECT_EQ(g->GetMesh(), nullptr);
    ASSERT_EQ(g->GetChildCount(), 2);
    EXPECT_STREQ(g->GetChild(0)->GetName(), "pCube1");
    EXPECT_STREQ(g->GetChild(1)->GetName(), "pCube1");
    EXPECT_EQ(g->GetChild(2), nullptr);
    FbxMesh* mesh = g->GetChild(1)->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Both nodes refer to mesh 0 in the document, yet the mesh reached through the second node
    // must name that node as its owner.
    EXPECT_EQ(mesh->GetNode(0), g->GetChild(1));
    EXPECT_EQ(mesh->GetPolygonCount(), 2);
    EXPECT_EQ(mesh->GetPolygonVertexCount(), 6);
    EXPECT_EQ(mesh->GetPolygonVertex(1, 1), 3);
    // Polygon 1 has positions 0 to 2. Position 3, polygon 2 and polygon -1 are all out of range
    // and answer -1.
    EXPECT_EQ(mesh->GetPolygonVertex(1, 3), -1);
    EXPECT_EQ(mesh->GetPolygonVertex(2, 0), -1);
    EXPECT_EQ(mesh->GetPolygonSize(-1), -1);
    EXPECT_EQ(mesh->GetControlPoints()[3], FbxVector4(1, 1, 0));
}

TEST_F(SceneTest, LayerElementsKeepModesAndArrays) {
    ASSERT_TRUE(m_scene->Fill(fbxtest::SampleScene()));
    const FbxMesh* mesh = m_scene->GetRootNode()->GetChild(0)->GetChild(0)->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // The second UV set is what makes a second layer. Layer 0 takes the first element of each
    // kind, so layer 1 holds lightmap and no normals.
    ASSERT_EQ(mesh->GetLayerCount(), 2);
    const FbxLayer* layer = mesh->GetLayer(0);
    EXPECT_EQ(mesh->GetLayer(2), nullptr);

    const FbxLayerElementNormal* normals = layer->GetNormals();
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->GetMappingMode(), FbxLayerElement::eByControlPoint);
    EXPECT_EQ(normals->GetReferenceMode(), FbxLayerElement::eDirect);
    EXPECT_EQ(normals->GetDirectArray().GetCount(), 4);
    EXPECT_EQ(normals->GetDirectArray().GetAt(3), FbxVector4(0.25, 0, 1, 0));
    EXPECT_EQ(normals->GetDirectArray().GetAt(4), FbxVector4()) << "past the end reads zero";
    EXPECT_EQ(normals->GetDirectArray().GetAt(-1), FbxVector4());

    const FbxLayerElementTangent* tangents = layer->GetTangents();
    ASSERT_NE(tangents, nullptr);
    EXPECT_EQ(tangents->GetMappingMode(), FbxLayerElement::eByPolygonVertex);
    EXPECT_EQ(tangents->GetReferenceMode(), FbxLayerElement::eIndexToDirect);
    EXPECT_EQ(tangents->GetIndexArray().GetAt(5), 1);
    // The array has ten entries, so index 10 is past the end and reads 0. That is also a valid
    // index, so a caller has to compare with GetCount to tell them apart.
    EXPECT_EQ(tangents->GetIndexArray().GetAt(10), 0);
    EXPECT_EQ(layer->GetBinormals()->GetDirectArray().GetAt(7), FbxVector4(0, 7, 0, 0));

    EXPECT_STREQ(layer->GetUVs()->GetName(), "map1");
    EXPECT_STREQ(mesh->GetLayer(1)->GetUVs()->GetName(), "lightmap");
    EXPECT_EQ(mesh->GetLayer(1)->GetNormals(), nullptr);
    // Lookup by name searches across layers and returns the layer's own element, not a copy.
    EXPECT_EQ(mesh->GetElementUV("lightmap"), mesh->GetLayer(1)->GetUVs());
    EXPECT_EQ(mesh->GetElementUV("map2"), nullptr);

    const FbxLayerElementMaterial* materials = mesh->GetElementMaterial();
    ASSERT_EQ(materials, layer->GetMaterials());
    EXPECT_EQ(materials->GetMappingMode(), FbxLayerElement::eByPolygon);
    // One entry per polygon: {1, 0, 1} gives polygon 2 the material in slot 1.
    EXPECT_EQ(materials->GetIndexArray().GetCount(), 3);
    EXPECT_EQ(materials->GetIndexArray().GetAt(2), 1);
    const FbxMesh* tri = m_scene->GetRootNode()->GetChild(0)->GetChild(1)->GetMesh();
    EXPECT_EQ(tri->GetElementMaterial()->GetMappingMode(), FbxLayerElement::eAllSame);
    EXPECT_EQ(tri->GetElementNormal(), nullptr);
    // The triangle's material element alone is enough to give it a layer 0; the other kinds are
    // null there.
    EXPECT_EQ(tri->GetLayer(0)->GetTangents(), nullptr);
}

TEST_F(SceneTest, PolygonVertexUVAnswersMappedOrUnmapped) {
    fbxfile::Document doc = fbxtest::SampleScene();
    fbxfile::Mesh& mesh = doc.meshes[0];
    // map1 (by polygon vertex, index to direct, one index -1); a direct set by
    // polygon vertex that is one short; the light map by control point.
    mesh.uvs.push_back({.name = "short", .direct = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}, {15, 16}, {17, 18}}});
    // Polygons 0, 1 and 2 start at corners 0, 3 and 6, so entry 7 is polygon 2, position 1. The
    // direct array has three entries, which makes 3 the first bad index.
    mesh.uvs[0].index[7] = 3;  // past the direct array
    ASSERT_TRUE(m_scene->Fill(doc));
    const FbxMesh* quad = m_scene->GetRootNode()->GetChild(0)->GetChild(0)->GetMesh();
    // Polygon 1, position 1 is corner 4, whose map1 index 2 gives (0.5, 0.125); position 2 is
    // corner 5 with index -1, so no UV. The lightmap goes by point instead: polygon 2 begins at
    // point 3, hence (0, 1). The short set has nine entries, so corner 8 is found and corner 9 is
    // not. The last three cases are a bad position, a bad polygon and an unknown set.
    const struct {
        int polygon, position;
        const char* set;
        bool found;
        FbxVector2 uv;
    } cases[] = {
        {0, 0, "map1", true, {0.25, 0.75}}, {1, 1, "map1", true, {0.5, 0.125}}, {1, 2, "map1", false, {}},
        {2, 1, "map1", false, {}},          {2, 3, "map1", true, {0.5, 0.125}}, {2, 0, "lightmap", true, {0, 1}},
        {1, 2, "lightmap", true, {0, 1}},   {2, 2, "short", true, {17, 18}},    {2, 3, "short", false, {}},
        {0, 3, "map1", false, {}},          {3, 0, "map1", false, {}},          {0, 0, "none", false, {}},
    };
    for (const auto& c : cases) {
        // Matches no expected value, so a corner reported as found must really have been written.
        FbxVector2 uv(-7, -7);
        bool unmapped = !c.found;
        EXPECT_EQ(quad->GetPolygonVertexUV(c.polygon, c.position, c.set, uv, unmapped), c.found)
            << c.set << " " << c.polygon << "," << c.position;
        EXPECT_EQ(unmapped, !c.found) << c.set << " " << c.polygon << "," << c.position;
        if (c.found) {
            EXPECT_EQ(uv, c.uv) << c.set << " " << c.polygon << "," << c.position;
        }
    }
}

TEST_F(SceneTest, MaterialsPropertiesAndTextures) {
    fbxfile::Document doc = fbxtest::SampleScene();
    // Becomes material 2, after steel and paint.
    doc.materials.push_back({.name = "bare", .shadingModel = "", .properties = {{"DiffuseColor", {1, 0, 0}}}});
    doc.roots[1].materials = {2, 1};
    ASSERT_TRUE(m_scene->Fill(doc));
    FbxNode* cube = m_scene->GetRootNode()->GetChild(0)->GetChild(0);
    ASSERT_EQ(cube->GetSrcObjectCount<FbxSurfaceMaterial>(), 2);
    FbxSurfaceMaterial* steel = cube->GetSrcObject<FbxSurfaceMaterial>(0);
    FbxSurfaceMaterial* paint = cube->GetSrcObject<FbxSurfaceMaterial>(1);
    EXPECT_EQ(cube->GetSrcObject<FbxSurfaceMaterial>(2), nullptr);
    EXPECT_STREQ(paint->GetName(), "paint");

    // Standard properties of the shading model, with the file's values over the defaults.
    EXPECT_TRUE(steel->FindProperty("SpecularColor").IsValid());
    EXPECT_FALSE(paint->FindProperty("SpecularColor").IsValid()) << "lambert has no specular";
    EXPECT_TRUE(paint->FindProperty("TransparentColor").IsValid());
    // Property names are case-sensitive.
    EXPECT_FALSE(steel->FindProperty("diffusecolor").IsValid());
    // A null name gives an invalid property, like an unknown name.
    EXPECT_FALSE(steel->FindProperty(nullptr).IsValid());
    EXPECT_EQ(steel->FindProperty(FbxSurfaceMaterial::sDiffuse).Get<FbxDouble3>(), FbxDouble3(0.5, 0.25, 1));
    EXPECT_DOUBLE_EQ(steel->FindProperty("ShininessExponent").Get<double>(), 12.5);
    // The sample lists no properties for paint, so 0.2 is the shading model's default.
    EXPECT_EQ(paint->FindProperty("AmbientColor").Get<FbxDouble3>(), FbxDouble3(0.2, 0.2, 0.2));

    const FbxProperty diffuse = steel->FindProperty("DiffuseColor");
    EXPECT_EQ(diffuse.GetSrcObjectCount<FbxTexture>(), 1);
    const FbxFileTexture* hull = FbxCast<FbxFileTexture>(diffuse.GetSrcObject<FbxTexture>(0));
    ASSERT_NE(hull, nullptr);
    EXPECT_STREQ(hull->GetName(), "hull");
    EXPECT_STREQ(hull->GetRelativeFileName(), "Art\\Assets\\Ships\\t_hull.psd");
    EXPECT_STREQ(steel->FindProperty("NormalMap").GetSrcObject<FbxFileTexture>()->GetFileName(), "/abs/t_bump.png");

    // Procedural textures are textures but not file textures.
    const FbxProperty transparent = steel->FindProperty("TransparentColor");
    // The untyped count includes the procedural texture while the count for FbxFileTexture leaves
    // it out. Code that wants image files has to ask for the derived type or cast and check for
    // null.
    EXPECT_EQ(transparent.GetSrcObjectCount(), 1);
    EXPECT_EQ(transparent.GetSrcObjectCount<FbxFileTexture>(), 0);
    FbxTexture* noise = transparent.GetSrcObject<FbxTexture>(0);
    ASSERT_NE(noise, nullptr);
    EXPECT_FALSE(noise->Is<FbxFileTexture>());
    EXPECT_EQ(FbxCast<FbxFileTexture>(noise), nullptr);
    // Paint has a texture on this property, but it is the procedural one; AmbientColor has none at
    // all.
    EXPECT_EQ(paint->FindProperty("DiffuseColor").GetSrcObject<FbxFileTexture>(), nullptr);
    EXPECT_EQ(paint->FindProperty("AmbientColor").GetSrcObject<FbxTexture>(), nullptr);

    // Without a shading model only what the file lists exists.
    FbxNode* camera = m_scene->GetRootNode()->GetChild(1);
    FbxSurfaceMaterial* bare = camera->GetMaterial(0);
    EXPECT_TRUE(bare->FindProperty("DiffuseColor").IsValid());
    EXPECT_FALSE(bare->FindProperty("TransparentColor").IsValid());
    // An invalid property can still be queried and answers with zero and null.
    EXPECT_EQ(bare->FindProperty("TransparentColor").GetSrcObjectCount(), 0);
    EXPECT_EQ(bare->FindProperty("TransparentColor").GetSrcObject<FbxTexture>(), nullptr);
    // The same pointer reached through the cube, so a change made through one node shows on the
    // other.
    EXPECT_EQ(camera->GetMaterial(1), paint) << "materials are shared between nodes";
}

TEST_F(SceneTest, TexturedPropertyOutsideTheShadingModelExists) {
    fbxfile::Document doc;
    doc.textures.push_back({.name = "t", .fileName = "/x/t.png"});
    // NormalMap appears as a texture slot but not among the properties. Fill has to create the
    // property itself, or the texture would have nothing to hang on.
    doc.materials.push_back({.name = "m", .shadingModel = "", .textures = {{"NormalMap", 0}}});
    doc.roots.push_back({.name = "n", .materials = {0}});
    ASSERT_TRUE(m_scene->Fill(doc));
    const FbxProperty normalMap = m_scene->GetRootNode()->GetChild(0)->GetMaterial(0)->FindProperty("NormalMap");
    ASSERT_TRUE(normalMap.IsValid());
    EXPECT_NE(normalMap.GetSrcObject<FbxFileTexture>(), nullptr);
}

// Where a point lands under a node's global transform.
FbxVector4 Apply(const FbxNode* node, FbxVector4 p) { return node->EvaluateGlobalTransform().MultT(p); }

// Compares x, y and z and ignores the fourth component. The tolerance absorbs rounding in the sine
// and cosine of 90 degrees.
void ExpectNear(const FbxVector4& a, const FbxVector4& b, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << what << " [" << i << "]";
}

TEST_F(SceneTest, GlobalTransformsComposeLikeTheSdk) {
    // With (90, 0, 90) in XYZ order, X takes (0, 1, 0) to (0, 0, 1) and Z leaves it there; in ZYX
    // order, Z takes it to (-1, 0, 0) first and X changes nothing. A pivot is subtracted before
    // the operation and added back after: scaling 2 about x = 1 takes 2 to (2 - 1) * 2 + 1 = 3.
    // Pre-rotation reaches the point after the rotation: (1, 0, 0) turns to (0, 1, 0), then to (0,
    // 0, -1).
    const struct {
        const char* what;
        fbxfile::Node node;
        FbxVector4 point, expected;
    } cases[] = {
        {"translation", {.translation = {1, 2, 3}}, {0, 0, 0}, {1, 2, 3}},
        {"rotation about Z", {.rotation = {0, 0, 90}}, {1, 0, 0}, {0, 1, 0}},
        {"XYZ applies X first", {.rotation = {90, 0, 90}}, {0, 1, 0}, {0, 0, 1}},
        {"ZYX applies Z first", {.rotation = {90, 0, 90}, .rotationOrder = 5}, {0, 1, 0}, {-1, 0, 0}},
        {"XYZ applies X before Y", {.rotation = {90, 90, 0}}, {0, 0, 1}, {0, -1, 0}},
        {"YXZ applies Y before X", {.rotation = {90, 90, 0}, .rotationOrder = 3}, {0, 0, 1}, {1, 0, 0}},
        {"scaling", {.scaling = {2, 3, 4}}, {1, 1, 1}, {2, 3, 4}},
        {"scaling about a pivot", {.scaling = {2, 2, 2}, .scalingPivot = {1, 0, 0}}, {2, 0, 0}, {3, 0, 0}},
        {"rotation about a pivot", {.rotation = {0, 0, 90}, .rotationPivot = {1, 0, 0}}, {2, 0, 0}, {1, 1, 0}},
        {"pre-rotation before rotation", {.rotation = {0, 0, 90}, .preRotation = {-90, 0, 0}}, {1, 0, 0}, {0, 0, -1}},
        {"post-rotation inverted", {.postRotation = {0, 0, 90}}, {1, 0, 0}, {0, -1, 0}},
        {"offsets", {.rotationOffset = {1, 0, 0}, .scalingOffset = {0, 2, 0}}, {0, 0, 0}, {1, 2, 0}},
        {"scale, rotate, translate", {.translation = {0, 0, 5}, .rotation = {0, 0, 90}, .scaling = {2, 1, 1}},
         {1, 0, 0}, {0, 2, 5}},
    };
    for (const auto& c : cases) {
        fbxfile::Document doc;
        doc.roots.push_back(c.node);
        // Refills the same scene for each case. Fill must drop the earlier content, or child 0
        // would still be the first case's node.
        ASSERT_TRUE(m_scene->Fill(doc));
        ExpectNear(Apply(m_scene->GetRootNode()->GetChild(0), c.point), c.expected, c.what);
    }
}

TEST_F(SceneTest, TranslationSitsInTheFourthRowAndParentsApplyLast) {
    fbxfile::Document doc;
    fbxfile::Node parent{.name = "p", .translation = {1, 2, 3}, .rotation = {0, 0, 90}};
    parent.children.push_back({.name = "c", .translation = {10, 0, 0}});
    doc.roots.push_back(parent);
    ASSERT_TRUE(m_scene->Fill(doc));
    const FbxNode* p = m_scene->GetRootNode()->GetChild(0);
    const FbxAMatrix& m = p->EvaluateGlobalTransform(FBXSDK_TIME_INFINITE, FbxNode::eSourcePivot, false, false);
    EXPECT_EQ(m.Get(3, 0), 1.0);
    EXPECT_EQ(m.Get(3, 1), 2.0);
    EXPECT_EQ(m.Get(3, 2), 3.0);
    // The fourth column stays (0, 0, 0, 1), since translation is kept in row 3.
    EXPECT_EQ(m.Get(0, 3), 0.0);
    EXPECT_EQ(m.Get(3, 3), 1.0);
    EXPECT_NEAR(m.Get(0, 1), 1.0, 1e-12) << "row 0 is the image of the x axis";
    const FbxNode* c = p->GetChild(0);
    EXPECT_EQ(c->GetParent(), p);
    // The parent turns the child's (10, 0, 0) into (0, 10, 0), then adds (1, 2, 3).
    ExpectNear(c->EvaluateGlobalTransform().GetT(), {1, 12, 3}, "child");
    ExpectNear(c->EvaluateLocalTransform().GetT(), {10, 0, 0}, "local");
    // The parent stands on the left and is applied last; swapping the factors would give another
    // matrix.
    const FbxAMatrix composed = p->EvaluateGlobalTransform() * c->EvaluateLocalTransform();
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(composed.Get(r, k), c->EvaluateGlobalTransform().Get(r, k), 1e-12);
    }
    // Takes translation, rotation in degrees and scaling, and applies them in reverse: (1, 0, 0)
    // becomes (2, 0, 0), then (0, 2, 0), then (0, 2, 5).
    const FbxAMatrix trs(FbxVector4(0, 0, 5), FbxVector4(0, 0, 90), FbxVector4(2, 1, 1));
    ExpectNear(trs.MultT({1, 0, 0}), {0, 2, 5}, "TRS constructor");
}

// FBX files mark the last corner of a polygon with a negative index, so they can hold neither an
// empty polygon nor a negative vertex. A scene stores sizes separately and can keep both.
TEST_F(SceneTest, InMemoryScenesMayHoldWhatFilesCannot) {
    fbxfile::Document doc;
    fbxfile::Mesh mesh = Triangle();
    mesh.AddPolygon({});
    mesh.AddPolygon({0, -5, 2});
    doc.meshes.push_back(mesh);
    doc.roots.push_back({.name = "odd", .mesh = 0});
    std::string error;
    ASSERT_TRUE(m_scene->Fill(doc, &error)) << error;
    const FbxMesh* odd = m_scene->GetRootNode()->GetChild(0)->GetMesh();
    EXPECT_EQ(odd->GetPolygonSize(2), 0);
    // The stored -5 is returned as it is, so a negative result does not always mean a position out
    // of range.
    EXPECT_EQ(odd->GetPolygonVertex(3, 1), -5);
    EXPECT_EQ(odd->GetPolygonVertex(3, 2), 2);
    // The polygons before it have 3, 3 and 0 corners, so polygon 3 starts at 6.
    EXPECT_EQ(odd->GetPolygonVertexIndex(3), 6);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(fbxfile::EncodeBinary(doc, bytes, error)) << "but no file holds them";
}

TEST_F(SceneTest, FillRefusesABrokenDocumentAndLeavesTheSceneEmpty) {
    // Fills the scene first, so the failed call below has old content to clear.
    ASSERT_TRUE(m_scene->Fill(fbxtest::SampleScene()));
    fbxfile::Document doc = fbxtest::SampleScene();
    // The quad has points 0 to 3. Unlike a negative vertex, one past the end is refused by Fill.
    doc.meshes[0].polygonVertices[4] = 9;
    std::string error;
    EXPECT_FALSE(m_scene->Fill(doc, &error));
    EXPECT_NE(error.find("names no control point"), std::string::npos) << error;
    EXPECT_EQ(m_scene->GetRootNode()->GetChildCount(), 0);
    // The root counts as a node and survives a failed Fill.
    EXPECT_EQ(m_scene->GetNodeCount(), 1);
}

TEST_F(SceneTest, SceneObjectsGoWithTheSceneAndTheManagerReleasesLeftovers) {
    ASSERT_TRUE(m_scene->Fill(fbxtest::SampleScene()));
    FbxNode* node = m_scene->GetRootNode()->GetChild(0);
    node->Destroy();  // owned by the scene: nothing happens
    EXPECT_STREQ(m_scene->GetRootNode()->GetChild(0)->GetName(), "group1");
    // This importer, the second scene and the last settings object are left without Destroy on
    // purpose, for the manager to release.
    FbxImporter::Create(m_manager, "");
    FbxScene::Create(m_manager, "another")->Fill(fbxtest::SampleScene());
    FbxIOSettings* settings = FbxIOSettings::Create(m_manager, IOSROOT);
    m_manager->SetIOSettings(settings);
    settings->Destroy();
    // Destroying the settings also clears the manager's pointer to them, so it cannot dangle.
    EXPECT_EQ(m_manager->GetIOSettings(), nullptr);
    FbxIOSettings::Create(m_manager, IOSROOT);
    // The fixture destroys the manager; the leak checker sees the rest go.
}

}  // namespace
