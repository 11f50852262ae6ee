/*
 * Checks that a document written as FBX and read back equals the one that went in, and that bad
 * input ends in an error. The parameterised tests send a document through the encoder chosen by
 * the test parameter and then through one common decoder. The plain tests cover array compression,
 * the path from disk through the importer into a scene, refusal of inconsistent documents, and
 * write errors. Most input comes from SampleScene, so the indices and names expected here depend
 * on its order.
 */
#include <gtest/gtest.h>

#include "fbx/fbxfilereader.h"
#include "fbx/fbxfilewriter.h"
#include "fbx/fbxsdk.h"
#include "samplescene.h"
#include "testsupport/tempdir.h"

namespace {

// BinaryWide differs from BinaryCompressed by version alone, 7500 against 7400; both compress
// arrays. From 7500 on, binary FBX records hold 64-bit offsets.
enum class Encoding { BinaryCompressed, BinaryRaw, BinaryWide, Ascii };

class RoundTrip : public testing::TestWithParam<Encoding> {
protected:
    // Uses EXPECT because a failing ASSERT returns without a value, which does not compile in a
    // function that returns a string.
    std::string Encode(const fbxfile::Document& doc) {
        std::string error;
        if (GetParam() == Encoding::Ascii) {
            std::string text;
            EXPECT_TRUE(fbxfile::EncodeAscii(doc, text, error)) << error;
            return text;
        }
        std::vector<uint8_t> bytes;
        const fbxfile::WriteOptions options{.compressArrays = GetParam() != Encoding::BinaryRaw,
                                            .version = GetParam() == Encoding::BinaryWide ? 7500u : 7400u};
        EXPECT_TRUE(fbxfile::EncodeBinary(doc, bytes, error, options)) << error;
        // The iterator range carries the length, so zero bytes inside binary data are kept.
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_P(RoundTrip, DocumentComesBackUnchanged) {
    const fbxfile::Document original = fbxtest::SampleScene();
    fbxfile::Document read;
    std::string error;
    // Decode gets the bytes with no hint of the encoding, so it has to tell binary from ASCII by
    // content.
    ASSERT_TRUE(fbxfile::Decode(Encode(original), read, error)) << error;
    // Field by field first for a readable failure, then the whole.
    ASSERT_EQ(read.meshes.size(), original.meshes.size());
    for (size_t i = 0; i < original.meshes.size(); ++i) EXPECT_EQ(read.meshes[i], original.meshes[i]) << i;
    EXPECT_EQ(read.materials, original.materials);
    EXPECT_EQ(read.textures, original.textures);
    EXPECT_EQ(read.roots, original.roots);
    EXPECT_EQ(read, original);
}

// The 3000 points give 2998 triangles and 8994 corners. Values such as -1 / 3.0 need up to 17
// digits in text to come back as the same double.
TEST_P(RoundTrip, LargeMeshSurvivesCompression) {
    fbxfile::Document doc;
    fbxfile::Mesh& mesh = doc.meshes.emplace_back();
    mesh.name = "grid";
    fbxfile::LayerElement<FbxVector2> uv{.name = "map1"};
    for (int i = 0; i < 3000; ++i) {
        mesh.controlPoints.push_back({i * 0.5, i % 7 * 1.0, -i / 3.0});
        if (i >= 2) mesh.AddPolygon({i - 2, i - 1, i});
    }
    // One UV per polygon corner, not per point; a corner at vertex 1500 gets (0.5, 0.5).
    for (int v : mesh.polygonVertices) uv.direct.push_back({v / 3000.0, 1.0 - v / 3000.0});
    mesh.uvs.push_back(uv);
    doc.roots.push_back({.name = "grid", .mesh = 0});
    fbxfile::Document read;
    std::string error;
    ASSERT_TRUE(fbxfile::Decode(Encode(doc), read, error)) << error;
    EXPECT_EQ(read, doc);
}

INSTANTIATE_TEST_SUITE_P(Encodings, RoundTrip,
                         testing::Values(Encoding::BinaryCompressed, Encoding::BinaryRaw, Encoding::BinaryWide,
                                         Encoding::Ascii));

TEST(FbxFiles, CompressionShrinksLargeArrays) {
    fbxfile::Document doc;
    fbxfile::Mesh& mesh = doc.meshes.emplace_back();
    for (int i = 0; i < 2000; ++i) mesh.controlPoints.push_back({1, 2, 3});
    std::vector<uint8_t> packed, raw;
    std::string error;
    ASSERT_TRUE(fbxfile::EncodeBinary(doc, packed, error));
    ASSERT_TRUE(fbxfile::EncodeBinary(doc, raw, error, {.compressArrays = false}));
    // 2000 points of three 8-byte doubles take 48000 bytes raw, so compression must save more than
    // 40000 of them.
    EXPECT_LT(packed.size() + 40000, raw.size());
}

// Through the files and the importer into the SDK-shaped scene.
TEST(FbxFiles, ImporterReadsWrittenFilesOfBothEncodings) {
    testsupport::TempDir dir;
    const fbxfile::Document doc = fbxtest::SampleScene();
    std::string error;
    const std::string binary = (dir / "scene.fbx").string(), ascii = (dir / "scene_ascii.fbx").string();
    ASSERT_TRUE(fbxfile::WriteBinaryFile(doc, binary, error)) << error;
    ASSERT_TRUE(fbxfile::WriteAsciiFile(doc, ascii, error)) << error;
    for (const std::string& path : {binary, ascii}) {
        FbxManager* manager = FbxManager::Create();
        manager->SetIOSettings(FbxIOSettings::Create(manager, IOSROOT));
        FbxScene* scene = FbxScene::Create(manager, "myScene");
        FbxImporter* importer = FbxImporter::Create(manager, "");
        // Both files end in .fbx and get the same arguments; -1 names no particular format, so the
        // importer must work out the encoding.
        ASSERT_TRUE(importer->Initialize(path.c_str(), -1, manager->GetIOSettings())) << importer->GetStatus().GetErrorString();
        ASSERT_TRUE(importer->Import(scene));
        FbxNode* root = scene->GetRootNode();
        ASSERT_EQ(root->GetChildCount(), 2);
        // The first child of group1, which carries the quad mesh and the materials steel and
        // paint.
        FbxNode* cube = root->GetChild(0)->GetChild(0);
        EXPECT_STREQ(cube->GetName(), "pCube1");
        ASSERT_EQ(cube->GetMaterialCount(), 2);
        EXPECT_STREQ(cube->GetSrcObject<FbxSurfaceMaterial>(0)->GetName(), "steel");
        const FbxProperty diffuse = cube->GetMaterial(0)->FindProperty("DiffuseColor");
        ASSERT_TRUE(diffuse.IsValid());
        const FbxFileTexture* texture = FbxCast<FbxFileTexture>(diffuse.GetSrcObject<FbxTexture>(0));
        ASSERT_NE(texture, nullptr);
        // The Windows path must come back character for character on any host, with no separators
        // converted.
        EXPECT_STREQ(texture->GetFileName(), "C:\\Work\\Game\\Art\\Assets\\Ships\\t_hull.psd");
        FbxVector2 uv;
        bool unmapped = true;
        EXPECT_TRUE(cube->GetMesh()->GetPolygonVertexUV(0, 0, "map1", uv, unmapped));
        // Corner 0 has index 0 in map1, which selects the first direct entry.
        EXPECT_EQ(uv, FbxVector2(0.25, 0.75));
        EXPECT_DOUBLE_EQ(root->GetChild(1)->EvaluateGlobalTransform().Get(3, 1), -5.0);
        // The manager goes last, because it releases whatever it still holds and would leave these
        // pointers dangling.
        importer->Destroy();
        scene->Destroy();
        manager->GetIOSettings()->Destroy();
        manager->Destroy();
    }
}

// Each case breaks one rule in a fresh sample. The triangle has three points, so vertex 3 is the
// first bad one; likewise mesh 2 and texture 3 are one past the end. The empty polygon leaves the
// sum of sizes at 3, so the sum check cannot be what catches it.
TEST(FbxFiles, WriterRefusesBrokenDocuments) {
    struct Case {
        const char* what;
        void (*breakIt)(fbxfile::Document&);
        const char* message;
    };
    const Case cases[] = {
        {"vertex past the points", [](fbxfile::Document& d) { d.meshes[1].polygonVertices[0] = 3; }, "names no control point"},
        {"negative vertex", [](fbxfile::Document& d) { d.meshes[1].polygonVertices[2] = -1; }, "names no control point"},
        {"empty polygon", [](fbxfile::Document& d) { d.meshes[1].polygonSizes.push_back(0); }, "no vertices"},
        {"sizes mismatch", [](fbxfile::Document& d) { d.meshes[1].polygonSizes[0] = 4; }, "do not add up"},
        {"mesh index", [](fbxfile::Document& d) { d.roots[1].mesh = 2; }, "mesh index out of range"},
        {"material slot", [](fbxfile::Document& d) { d.roots[0].children[1].materials.push_back(5); }, "material index"},
        {"texture link", [](fbxfile::Document& d) { d.materials[1].textures[0].texture = 3; }, "texture index"},
        {"too deep",
         [](fbxfile::Document& d) {
             fbxfile::Node chain{.name = "leaf"};
             // Wraps the leaf in kMaxNodeDepth parents, which makes a chain of kMaxNodeDepth + 1
             // nodes.
             for (int i = 0; i < fbxfile::kMaxNodeDepth; ++i) {
                 fbxfile::Node parent{.name = "n"};
                 // Moving hands over the subtree built so far; a copy would duplicate the whole
                 // chain on each turn.
                 parent.children.push_back(std::move(chain));
                 chain = std::move(parent);
             }
             d.roots.push_back(std::move(chain));
         },
         "deeper than"},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        fbxfile::Document doc = fbxtest::SampleScene();
        c.breakIt(doc);
        std::vector<uint8_t> bytes;
        std::string text, error;
        EXPECT_FALSE(fbxfile::EncodeBinary(doc, bytes, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(fbxfile::EncodeAscii(doc, text, error)) << c.what;
        EXPECT_FALSE(fbxfile::WriteBinaryFile(doc, (dir / "x.fbx").string(), error)) << c.what;
        // The path is shared by the cases, so a file left by one would also fail those after it.
        EXPECT_FALSE(std::filesystem::exists(dir / "x.fbx")) << c.what;
    }
}

TEST(FbxFiles, WriteFailuresAreReported) {
    testsupport::TempDir dir;
    std::string error;
    EXPECT_FALSE(fbxfile::WriteBinaryFile(fbxtest::SampleScene(), (dir / "missing" / "x.fbx").string(), error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    // On Linux this device opens normally and fails each write for lack of space, which reaches
    // the error path after a successful open. Systems without it skip the check.
    if (std::filesystem::is_character_file("/dev/full")) {
        EXPECT_FALSE(fbxfile::WriteBinaryFile(fbxtest::SampleScene(), "/dev/full", error));
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "a device is never removed";
    }
    fbxfile::Document infinite = fbxtest::SampleScene();
    infinite.meshes[0].controlPoints[0][0] = 1.0 / 0.0;
    std::string text;
    EXPECT_FALSE(fbxfile::EncodeAscii(infinite, text, error));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(fbxfile::EncodeBinary(infinite, bytes, error)) << "binary holds any double";
    // The same document was just accepted with default options, so the version alone causes this
    // refusal.
    EXPECT_FALSE(fbxfile::EncodeBinary(infinite, bytes, error, {.version = 6100}));
}

}  // namespace
