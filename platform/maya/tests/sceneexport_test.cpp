/*
 * Opens small scenes written as text, exports them with plug-in commands and checks the resulting
 * FBX by reading it back into a document. The route is the same in most tests: MFileIO::open makes
 * a file current, Export loads the plug-in, sends the settings and writes out/m_crate.fbx, and
 * fbxfile::ReadFile returns what was stored. Settings are sent before the FBXExport command
 * because that command does the writing. The current scene and the planned faults outlive a single
 * call, so the fixture cleans up the library and clears the faults after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fbx/fbxfilereader.h"
#include "fbx/fbxsdk.h"
#include "maya/mayainstallation.h"
#include "maya/mfileio.h"
#include "maya/mglobal.h"
#include "maya/mlibrary.h"
#include "testsupport/tempdir.h"

namespace {

// A quad in red, a triangle in blue, and a separate untextured object.
const char* const kScene =
    "mtllib crate.mtl\n"
    "o crate\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0.25 0.75\n"
    "vn 0 0 1\n"
    "usemtl red\n"
    "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
    "usemtl blue\n"
    "f 1/1/1 3/3/1 4/4/1\n"
    "o post\n"
    "v 0 0 2\nv 1 0 2\nv 0 1 2\n"
    "usemtl blue\n"
    "f 5 6 7\n";

// Red has one relative and one absolute texture path, so a single export covers both ways of
// resolving file names. Blue has no texture.
const char* const kMaterials =
    "newmtl red\nKd 1 0 0\nmap_Kd tex/t_red.psd\nmap_Ks /abs/t_spec.tga\n"
    "newmtl blue\nKd 0 0 1\n";

// Holds a temporary folder with an OBJ scene stored under an .mb name, and a started library. The
// plug-in is left unloaded, so that tests can also check commands sent before it is there.
class SceneExportTest : public testing::Test {
protected:
    SceneExportTest() {
        if (const char* value = std::getenv("MAYA_LOCATION")) m_saved = value;
        setenv("MAYA_LOCATION", m_dir.Str().c_str(), 1);
        // Written beside the scene because its mtllib line names the file without a folder.
        m_dir.Write("scenes/crate.mtl", kMaterials);
        m_scene = m_dir.Write("scenes/m_crate.mb", kScene).string();
        // A constructor cannot use ASSERT_TRUE, which returns from the function on failure; a
        // failed start is reported and the test still runs.
        EXPECT_TRUE(MLibrary::initialize("program"));
    }
    ~SceneExportTest() override {
        MLibrary::cleanup(0, false);
        MayaStandIn::ClearFaults();
        if (m_saved) setenv("MAYA_LOCATION", m_saved->c_str(), 1);
        else unsetenv("MAYA_LOCATION");
    }

    static MStatus Run(const std::string& command) { return MGlobal::executeCommand(command, false, false); }

    // Runs the export commands with the settings and reads the file back.
    fbxfile::Document Export(const std::vector<std::string>& settings) {
        // The checks in here are EXPECT, because the ASSERT forms need a function returning void.
        // After a failure the caller gets a document that may be empty, which is why callers
        // assert the number of roots before indexing.
        EXPECT_TRUE(Run("loadPlugin fbxmaya.mll;"));
        for (const std::string& command : settings) EXPECT_TRUE(Run(command)) << command;
        const std::string path = m_dir.Str() + "/out/m_crate.fbx";
        // The export does not create folders: BadCommandsFail shows it failing when the target's
        // folder is missing.
        std::filesystem::create_directories(m_dir / "out");
        // The path is quoted inside the command. A second Export in the same test writes to this
        // same file again.
        const MStatus status = Run("FBXExport -f \"" + path + "\"");
        EXPECT_TRUE(status) << status.errorString().asChar();
        fbxfile::Document document;
        std::string error;
        EXPECT_TRUE(fbxfile::ReadFile(path, document, error)) << error;
        return document;
    }

    static const std::vector<std::string>& ConverterSettings() {
        static const std::vector<std::string> settings = {
            "FBXExportTriangulate -v true", "FBXExportUpAxis Z", "FBXExportTangents -v true",
            "FBXExportSmoothMesh -v true", "FBXExportScaleFactor 1.0"};
        return settings;
    }

    testsupport::TempDir m_dir;
    std::string m_scene;
    std::optional<std::string> m_saved;
};

TEST_F(SceneExportTest, OpenKnowsTheSceneByItsContent) {
    EXPECT_TRUE(MFileIO::newFile(true));
    EXPECT_TRUE(MFileIO::open(m_scene.c_str(), nullptr, false, MFileIO::kLoadDefault, false));
    EXPECT_EQ(std::string(MFileIO::currentFile().asChar()), m_scene);
    EXPECT_TRUE(MFileIO::newFile(true));
    EXPECT_EQ(std::string(MFileIO::currentFile().asChar()), "");

    // The same scene under a misleading extension, and Windows-style text.
    m_dir.Write("scenes/looks_like.stl", kScene);
    // Two things at once: backslashes in the path are accepted as separators, and OBJ text is
    // recognised although the extension claims another format.
    EXPECT_TRUE(MFileIO::open((m_dir.Str() + "\\scenes\\looks_like.stl").c_str()));

    struct Case {
        const char* name;
        std::string path;
    };
    const Case failures[] = {
        {"not a scene", m_dir.Write("scenes/text.mb", "scene").string()},
        {"empty", m_dir.Write("scenes/empty.mb", "").string()},
        {"missing", m_dir.Str() + "/scenes/missing.mb"},
        {"a folder", m_dir.Str() + "/scenes"},
    };
    // The scene opened just above is still current when the first case runs, so the empty name
    // shows that a failed open drops the previous scene instead of keeping it. The message must
    // contain the path exactly as it was passed.
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        const MStatus status = MFileIO::open(c.path.c_str());
        EXPECT_FALSE(status);
        EXPECT_NE(std::string(status.errorString().asChar()).find(c.path), std::string::npos)
            << status.errorString().asChar();
        EXPECT_EQ(std::string(MFileIO::currentFile().asChar()), "");
    }

    // After cleanup even the scene that opened at the start of this test is refused.
    MLibrary::cleanup(0, false);
    EXPECT_FALSE(MFileIO::newFile(true));
    EXPECT_FALSE(MFileIO::open(m_scene.c_str()));
}

TEST_F(SceneExportTest, ExportWithTheConverterSettings) {
    ASSERT_TRUE(MFileIO::open(m_scene.c_str()));
    const fbxfile::Document document = Export(ConverterSettings());
    // Axes count from 0 for X, so 2 is Z.
    EXPECT_EQ(document.upAxis, 2);
    ASSERT_EQ(document.roots.size(), 2u);
    const fbxfile::Node& crate = document.roots[0];
    EXPECT_EQ(crate.name, "crate");
    EXPECT_EQ(document.roots[1].name, "post");
    // The mesh is an index into document.meshes, so it must be checked before it is used as one.
    ASSERT_GE(crate.mesh, 0);
    const fbxfile::Mesh& mesh = document.meshes[crate.mesh];

    // Triangles only; the quad's two in red first, then the blue one.
    EXPECT_EQ(mesh.polygonSizes, (std::vector<int>{3, 3, 3}));
    // Mesh material indices point into this list of the node, not into document.materials. Here 0
    // leads to red and 1 to blue, so {0, 0, 1} below means two red triangles from the quad and
    // then the blue one.
    ASSERT_EQ(crate.materials.size(), 2u);
    EXPECT_EQ(document.materials[crate.materials[0]].name, "red");
    EXPECT_EQ(document.materials[crate.materials[1]].name, "blue");
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_EQ(mesh.materials[0].mapping, FbxLayerElement::eByPolygon);
    EXPECT_EQ(mesh.materials[0].index, (std::vector<int>{0, 0, 1}));
    // The post uses one material: all the same.
    const fbxfile::Mesh& post = document.meshes[document.roots[1].mesh];
    ASSERT_EQ(post.materials.size(), 1u);
    EXPECT_EQ(post.materials[0].mapping, FbxLayerElement::eAllSame);

    // Layer elements, the UV set "map1", tangents computed.
    ASSERT_EQ(mesh.normals.size(), 1u);
    ASSERT_EQ(mesh.tangents.size(), 1u);
    ASSERT_EQ(mesh.binormals.size(), 1u);
    ASSERT_EQ(mesh.uvs.size(), 1u);
    EXPECT_EQ(mesh.uvs[0].name, "map1");
    // One normal per triangle corner: 3 triangles with 3 corners each make 9. Tangents follow the
    // same count.
    EXPECT_EQ(mesh.normals[0].direct.size(), 9u);
    EXPECT_EQ(mesh.tangents[0].direct.size(), 9u);
    // Smooth normals were generated for the post, which had none.
    ASSERT_EQ(post.normals.size(), 1u);
    // The post's triangle lies in the plane z = 2, so its normal runs along Z in the mesh's own
    // coordinates. The absolute value accepts either direction.
    EXPECT_NEAR(std::abs(post.normals[0].direct[0][2]), 1.0, 1e-6);

    // Through the SDK-shaped classes: the corner (0, 1, 0) is now up, and
    // its UV comes from "map1".
    FbxManager* manager = FbxManager::Create();
    FbxScene* scene = FbxScene::Create(manager, "s");
    ASSERT_TRUE(scene->Fill(document));
    FbxNode* node = scene->GetRootNode()->GetChild(0);
    FbxMesh* fbxMesh = node->GetMesh();
    ASSERT_NE(fbxMesh, nullptr);
    bool sawCorner = false;
    for (int p = 0; p < fbxMesh->GetPolygonCount(); ++p) {
        for (int k = 0; k < 3; ++k) {
            // Control points are local to the node. The turn to Z up is in the node's transform,
            // so the point still reads (0, 1, 0) here and becomes (0, 0, 1) only after MultT.
            const FbxVector4 local = fbxMesh->GetControlPoints()[fbxMesh->GetPolygonVertex(p, k)];
            // Exact comparison works because 0 and 1 have exact floating-point forms. Z needs no
            // test, since the whole crate lies at z = 0.
            if (local[0] != 0.0 || local[1] != 1.0) continue;
            sawCorner = true;
            const FbxVector4 world = node->EvaluateGlobalTransform().MultT(local);
            EXPECT_NEAR(world[0], 0.0, 1e-9);
            EXPECT_NEAR(world[1], 0.0, 1e-9);
            EXPECT_NEAR(world[2], 1.0, 1e-9);
            FbxVector2 uv;
            bool unmapped = true;
            EXPECT_TRUE(fbxMesh->GetPolygonVertexUV(p, k, "map1", uv, unmapped));
            EXPECT_FALSE(unmapped);
            // The corner is the fourth vertex, and the faces pair it with the fourth vt line, 0.25
            // 0.75. A flipped V would give 0.25 here instead of 0.75.
            EXPECT_NEAR(uv[0], 0.25, 1e-6);
            EXPECT_NEAR(uv[1], 0.75, 1e-6);
        }
    }
    // Without this the test would pass even if no corner matched and the checks in the loop never
    // ran.
    EXPECT_TRUE(sawCorner);
    manager->Destroy();

    // Textures: absolute file names, relative ones taken from the scene's folder.
    const fbxfile::Material& red = document.materials[crate.materials[0]];
    // The diffuse map comes first and the specular map second. The relative path is joined to the
    // folder of the scene file, not to that of the export, and the authored text is kept as the
    // relative name; the absolute path passes through unchanged.
    ASSERT_EQ(red.textures.size(), 2u);
    EXPECT_EQ(red.textures[0].property, "DiffuseColor");
    EXPECT_EQ(document.textures[red.textures[0].texture].fileName, m_dir.Str() + "/scenes/tex/t_red.psd");
    EXPECT_EQ(document.textures[red.textures[0].texture].relativeFileName, "tex/t_red.psd");
    EXPECT_EQ(red.textures[1].property, "SpecularColor");
    EXPECT_EQ(document.textures[red.textures[1].texture].fileName, "/abs/t_spec.tga");
}

TEST_F(SceneExportTest, SettingsOffKeepTheSceneAsAuthored) {
    ASSERT_TRUE(MFileIO::open(m_scene.c_str()));
    const fbxfile::Document document =
        Export({"FBXExportTriangulate -v false", "FBXExportUpAxis y", "FBXExportTangents -v false",
                "FBXExportSmoothMesh -v false", "FBXExportScaleFactor 2"});
    // Y is axis 1. The lower-case letter is accepted just as the capital Z is in the converter
    // settings.
    EXPECT_EQ(document.upAxis, 1);
    ASSERT_EQ(document.roots.size(), 2u);
    const fbxfile::Mesh& mesh = document.meshes[document.roots[0].mesh];
    // The quad stays a quad, followed by the blue triangle.
    EXPECT_EQ(mesh.polygonSizes, (std::vector<int>{4, 3}));
    EXPECT_TRUE(mesh.tangents.empty());
    // The post was authored without normals, and with smoothing off none are made for it.
    EXPECT_TRUE(document.meshes[document.roots[1].mesh].normals.empty());
    // The scene is taken as Y up, so exporting Y up needs no turn.
    EXPECT_EQ(document.roots[0].rotation, FbxDouble3(0, 0, 0));
    // Scaled by two.
    double largest = 0.0;
    // Multiplying by the node's scaling makes the check hold whether the factor sits in the points
    // or in the node. The crate's highest authored y is 1, so a factor of 2 must give 2.
    for (const FbxVector4& p : mesh.controlPoints) largest = std::max(largest, p[1] * document.roots[0].scaling[1]);
    EXPECT_NEAR(largest, 2.0, 1e-6);
}

TEST_F(SceneExportTest, EmptySceneExportsNoNodes) {
    // With no current file the export still succeeds and leaves a readable FBX, which Export
    // checks on the way.
    ASSERT_TRUE(MFileIO::newFile(true));
    const fbxfile::Document document = Export(ConverterSettings());
    EXPECT_TRUE(document.roots.empty());
}

TEST_F(SceneExportTest, BadCommandsFail) {
    ASSERT_TRUE(MFileIO::open(m_scene.c_str()));
    // The command is well formed and works once the plug-in is loaded, so only the missing plug-in
    // can make it fail.
    EXPECT_FALSE(Run("FBXExportTriangulate -v true")) << "the plug-in is not loaded";
    ASSERT_TRUE(Run("loadPlugin fbxmaya.mll"));
    const std::string out = m_dir.Str() + "/m.fbx";
    const char* const bad[] = {
        "FBXExportTriangulate -v maybe",
        "FBXExportTriangulate true",
        "FBXExportUpAxis x",
        "FBXExportUpAxis",
        "FBXExportScaleFactor 0",
        "FBXExportScaleFactor -1",
        "FBXExportScaleFactor 1.0x",
        "FBXExportScaleFactor inf",
        "FBXExportBogus -v true",
        "FBXExport -f",
        "FBXExport \"/tmp/x.fbx\"",
        "FBXExport -f \"/tmp/unterminated.fbx",
        "FBXExportUpAxis z; FBXExport -f \"/tmp/second.fbx\"",
        "",
    };
    // The list covers wrong values, missing flags and arguments, an unknown command, an unclosed
    // quote and an empty command. The scale factor must be a finite number above zero with nothing
    // after it. Two commands joined by a semicolon are refused, while the single closing semicolon
    // in the next check is accepted.
    for (const char* command : bad) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(Run(command));
    }
    EXPECT_TRUE(Run("FBXExportUpAxis z;"));

    // A missing folder: the export fails and says where.
    const MStatus missing = Run("FBXExport -f \"" + m_dir.Str() + "/none/m.fbx\"");
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.errorString().asChar()).find("none"), std::string::npos);

    // A scene that stopped being readable after it was opened.
    m_dir.Write("scenes/m_crate.mb", "gone");
    // The export reads the scene file again instead of using what open saw, so the overwritten
    // text makes it fail. No file may be left at the target.
    EXPECT_FALSE(Run("FBXExport -f \"" + out + "\""));
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(SceneExportTest, ExportedFileOpensAsAScene) {
    // The FBX file written from the OBJ scene, named .mb, is a scene too.
    ASSERT_TRUE(MFileIO::open(m_scene.c_str()));
    const fbxfile::Document first = Export(ConverterSettings());
    // Copied under another name because the next Export overwrites out/m_crate.fbx, which must not
    // be the scene being read at that moment.
    std::filesystem::copy_file(m_dir / "out/m_crate.fbx", m_dir / "scenes/again.mb");
    const MStatus status = MFileIO::open((m_dir.Str() + "/scenes/again.mb").c_str());
    ASSERT_TRUE(status) << status.errorString().asChar();
    // The source now says Z up itself. Had the export assumed Y up for every scene, it would turn
    // this one a second time and the rotation would differ from the first.
    const fbxfile::Document second = Export(ConverterSettings());
    ASSERT_EQ(second.roots.size(), first.roots.size());
    EXPECT_EQ(second.roots[0].name, "crate");
    EXPECT_EQ(second.upAxis, 2);
    // Already Z up: not turned again.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(second.roots[0].rotation[i], first.roots[0].rotation[i], 1e-4) << i;
    // Back to Y up: the turn is undone.
    const fbxfile::Document third = Export({"FBXExportUpAxis y"});
    // The current scene is still again.mb, stored as Z up. Going to Y up takes the opposite turn,
    // which cancels the stored one and leaves angles of zero within the tolerance.
    EXPECT_EQ(third.upAxis, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(third.roots[0].rotation[i], 0.0, 1e-4) << i;
}

TEST_F(SceneExportTest, MeshesOnTheRootGetANodeOfTheirOwn) {
    // A PLY scene has no hierarchy: its mesh hangs on the root.
    const std::string ply = m_dir.Write("scenes/m_ramp.mb",
                                        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                                        "property float y\nproperty float z\nelement face 1\n"
                                        "property list uchar int vertex_indices\nend_header\n"
                                        "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n")
                                .string();
    const MStatus status = MFileIO::open(ply.c_str());
    ASSERT_TRUE(status) << status.errorString().asChar();
    const fbxfile::Document document = Export(ConverterSettings());
    ASSERT_EQ(document.roots.size(), 1u);
    // The new node takes its name from the scene file without folder or extension:
    // scenes/m_ramp.mb gives m_ramp.
    EXPECT_EQ(document.roots[0].name, "m_ramp");
    ASSERT_GE(document.roots[0].mesh, 0);
    // The face line "3 0 1 2" is a count followed by three vertex indices, hence one polygon of
    // size 3.
    EXPECT_EQ(document.meshes[document.roots[0].mesh].polygonSizes, (std::vector<int>{3}));
}

TEST_F(SceneExportTest, FaultsForTheCallersTests) {
    MayaStandIn::FailCall("MFileIO::open");
    // The scene is valid, as the open after ClearFaults shows, so the failure is the planned one.
    EXPECT_FALSE(MFileIO::open(m_scene.c_str()));
    MayaStandIn::ClearFaults();
    ASSERT_TRUE(MFileIO::open(m_scene.c_str()));

    // A damaged export reports success, and no reader takes the file.
    MayaStandIn::DamageExports();
    ASSERT_TRUE(Run("loadPlugin fbxmaya.mll"));
    const std::string path = m_dir.Str() + "/damaged.fbx";
    // Success is expected here on purpose: a caller can notice the damage only by reading the
    // file, which the next checks do.
    EXPECT_TRUE(Run("FBXExport -f \"" + path + "\""));
    fbxfile::Document document;
    std::string error;
    EXPECT_FALSE(fbxfile::ReadFile(path, document, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(SceneExportTest, QuotedPathKeepsItsEscapes) {
    ASSERT_TRUE(MFileIO::open(m_scene.c_str()));
    ASSERT_TRUE(Run("loadPlugin fbxmaya.mll"));
    // After the C++ escapes the command holds /a \"b\".fbx between its outer quotes. The
    // backslashed quotes must not end the path, and they lose their backslashes, so the file is
    // named a "b".fbx.
    EXPECT_TRUE(Run("FBXExport -f \"" + m_dir.Str() + "/a \\\"b\\\".fbx\""));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "a \"b\".fbx"));
}

}  // namespace
