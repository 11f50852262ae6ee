/*
 * Converts small OBJ scenes with MayaBinaryConversion inside a temp tree and checks the model and
 * shape files that come out, or that none do. The fixture points the global working and resource
 * folders at the temp folder, starts the Maya library and loads the FBX plug-in. A test then
 * writes a scene, in some cases makes one library call fail, converts and looks at the disk. Tests
 * of Convert see its result or exception, while those that go through RunConversion can also read
 * the reason in m_failure. The last test runs the whole program in a child process, which keeps
 * its global state away from the other tests.
 */
#include "mayabinaryconversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convertermain.h"
#include "converterfolders.h"
#include "converterrun.h"
#include "kelvoexception.h"
#include "maya/mayainstallation.h"
#include "maya/mglobal.h"
#include "maya/mlibrary.h"
#include "records/modelfile.h"
#include "shapebase.h"
#include "shapelibrary.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace {

// A crate (a cube of six quads) in the hull material and a lid of two
// triangles in the trim material, as OBJ text.
const char* const kScene =
    "mtllib m_x.mtl\n"
    "o Crate\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "vt 0.25 0.75\n"
    "usemtl hull\n"
    "f 1/1 4/1 3/1 2/1\nf 5/1 6/1 7/1 8/1\nf 1/1 2/1 6/1 5/1\n"
    "f 2/1 3/1 7/1 6/1\nf 3/1 4/1 8/1 7/1\nf 4/1 1/1 5/1 8/1\n"
    "o Lid\n"
    "v 0 0 2\nv 1 0 2\nv 1 1 2\nv 0 1 2\n"
    "usemtl trim\n"
    "f 9 10 11\nf 9 11 12\n";

// The two maps take different routes to a texture name. t_hull.psd lies beside the scene and
// becomes Textures\Ships\t_hull.png. From Art/Assets/Ships, ../../Shared leads to Art/Shared,
// outside Assets, so that name keeps its Art folder: Textures\Art\Shared\t_noise.png. The trim
// material has no map and must end up with an empty name.
const char* const kMaterials =
    "newmtl hull\nKd 0.5 0.5 0.5\nmap_Kd t_hull.psd\nmap_Ks ../../Shared/t_noise.tga\n"
    "newmtl trim\nKd 1 1 1\n";

// Working copy and resource tree in a temp folder, the Maya library started
// with its FBX plug-in.
class MayaConversionTest : public testing::Test {
protected:
    // The global folders are copied before they are overwritten, for the destructor to put back.
    // Work() and Res() need m_dir, which is ready here because it is the first member declared.
    MayaConversionTest() : m_working(g_workingFolder), m_resources(g_resourcesFolder) {
        g_workingFolder.m_path = Work();
        g_resourcesFolder.m_path = Res();
        std::filesystem::create_directories(m_dir / "res");
        // The value is copied at once, because the setenv below may invalidate the pointer that
        // getenv returned. An unset variable leaves m_savedLocation empty, which tells the
        // destructor to unset it again.
        if (const char* value = std::getenv("MAYA_LOCATION")) m_savedLocation = value;
        setenv("MAYA_LOCATION", m_dir.Str().c_str(), 1);
        // EXPECT and not ASSERT, since gtest's ASSERT macros return from the function and do not
        // compile in a constructor.
        EXPECT_TRUE(MLibrary::initialize("Brimhold"));
        EXPECT_TRUE(MGlobal::executeCommand("loadPlugin fbxmaya.mll;"));
        m_conversion = std::make_unique<MayaBinaryConversion>();
    }
    // Runs even after an ASSERT has ended a test early, so no fault, folder or variable carries
    // over to the next one. The members outlive this body: m_conversion still exists while the
    // library is cleaned up, and m_dir goes last.
    ~MayaConversionTest() override {
        MLibrary::cleanup(0, false);
        MayaStandIn::ClearFaults();
        if (m_savedLocation) setenv("MAYA_LOCATION", m_savedLocation->c_str(), 1);
        else unsetenv("MAYA_LOCATION");
        g_workingFolder.m_path = m_working.m_path;
        g_resourcesFolder.m_path = m_resources.m_path;
    }

    std::string Work() const { return m_dir.Str() + "/work"; }
    std::string Res() const { return m_dir.Str() + "/res"; }

    // The scene below Art\Assets\Ships, named as the program hands it over.
    KUTL::Path WriteScene(const std::string& name = "m_x.mb", const std::string& scene = kScene) {
        // The material file keeps this name whatever the scene is called, because kScene refers to
        // it as m_x.mtl.
        m_dir.Write("work/Art/Assets/Ships/m_x.mtl", kMaterials);
        m_dir.Write("work/Art/Assets/Ships/" + name, scene);
        // The files are written with forward slashes, but the path handed to the conversion has
        // backslashes below the working folder.
        return KUTL::Path(Work() + "\\Art\\Assets\\Ships\\" + name);
    }

    bool Exists(const std::string& rel) const { return std::filesystem::exists(m_dir / rel); }

    // Looks for the outputs of m_x only, so it says something only about scenes written under
    // WriteScene's default name.
    void ExpectNoOutputs() const {
        EXPECT_FALSE(Exists("res/Models/Ships/m_x.kmb"));
        EXPECT_FALSE(Exists("res/Shapes/Ships/m_x.kshp"));
    }

    testsupport::TempDir m_dir;
    KUTL::Path m_working;
    KUTL::Path m_resources;
    std::optional<std::string> m_savedLocation;
    std::unique_ptr<MayaBinaryConversion> m_conversion;
};

// What every successful conversion of kScene writes.
void ExpectModelOfTheScene(const std::string& path) {
    const std::unique_ptr<KelvoGFX::ModelData> model(KelvoGFX::ReadModelFile(path));
    // A failed ASSERT leaves just this function; the calling test goes on. The checks here guard
    // the dereferences and index accesses that follow.
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetEntryCount(), 2);
    const KelvoGFX::MeshData& crate = *model->GetMesh(0);
    const KelvoGFX::MeshData& lid = *model->GetMesh(1);
    EXPECT_EQ(crate.GetName(), "\\Crate");
    EXPECT_EQ(lid.GetName(), "\\Lid");
    // Six quads make 12 triangles and so 36 indices. The vertex count is also 36, so the corners
    // are not merged down to the 8 positions that the scene lists.
    EXPECT_EQ(crate.GetIndexCount(), 36);
    EXPECT_EQ(crate.GetVertexCount(), 36);
    EXPECT_EQ(lid.GetIndexCount(), 6);
    ASSERT_EQ(crate.GetMaterialCount(), 1);
    EXPECT_EQ(crate.GetMaterials()[0].name, "hull");
    EXPECT_EQ(crate.GetMaterials()[0].diffuse, "Textures\\Ships\\t_hull.png");
    EXPECT_EQ(crate.GetMaterials()[0].specular, "Textures\\Art\\Shared\\t_noise.png");
    EXPECT_EQ(crate.GetMaterials()[0].ambient, "");
    EXPECT_EQ(crate.GetTriangleCounts()[0], 12);
    ASSERT_EQ(lid.GetMaterialCount(), 1);
    EXPECT_EQ(lid.GetMaterials()[0].name, "trim");
    EXPECT_EQ(lid.GetMaterials()[0].diffuse, "");
    EXPECT_EQ(lid.GetTriangleCounts()[0], 2);

    // Z up: the scene's Y axis turned onto Z.
    const KMAT::Matrix4 transform = model->GetTransform(0);
    // With 0 at (1, 1), the pair 1 and -1 is a quarter turn about X. The tolerance leaves room for
    // rounding.
    EXPECT_NEAR(transform(2, 1), 1.0f, 1e-6f);
    EXPECT_NEAR(transform(1, 2), -1.0f, 1e-6f);
    EXPECT_NEAR(transform(1, 1), 0.0f, 1e-6f);
    // Smooth normals and tangents were exported, v negated.
    const KelvoGFX::ModelVertex& vertex = crate.GetVertices()[0];
    EXPECT_NEAR(vertex.normal.Length(), 1.0f, 1e-4f);
    // Every corner of the crate uses the one vt line, so it does not matter which corner comes out
    // as vertex 0. Its v of 0.75 must turn into -0.75 and not into 1 - 0.75.
    EXPECT_EQ(vertex.u, 0.25f);
    EXPECT_EQ(vertex.v, -0.75f);
    // Bounds of the unit cube in its own space.
    EXPECT_FLOAT_EQ(crate.m_boundsCentre.x, 0.5f);
    EXPECT_FLOAT_EQ(crate.m_halfExtents.z, 0.5f);
    // A corner is 0.5 away from the centre on each axis: sqrt(3 * 0.25) = sqrt(0.75).
    EXPECT_FLOAT_EQ(crate.m_boundingRadius, std::sqrt(0.75f));
}

TEST_F(MayaConversionTest, WritesModelAndShapesAndDeletesTheTemporaryFile) {
    const KUTL::Path scene = WriteScene();
    testsupport::CaptureStdout out;
    EXPECT_TRUE(m_conversion->Convert(scene));
    const std::string printed = out.Text();
    // rfind with position 0 can match only at the very start, so nothing may be printed before
    // this line.
    EXPECT_EQ(printed.rfind("Decomposing... m_x.kshp\n", 0), 0u) << printed;
    EXPECT_FALSE(Exists("res/Models/Ships/m_x.fbx"));
    ExpectModelOfTheScene(Res() + "/Models/Ships/m_x.kmb");
    // Only the size is looked at here; the program test at the end loads a shape file and checks
    // the names in it.
    EXPECT_GT(std::filesystem::file_size(m_dir / "res/Shapes/Ships/m_x.kshp"), 4u);
}

TEST_F(MayaConversionTest, ExportFailuresWriteNothing) {
    struct Case {
        const char* name;
        // The library call that is made to fail. Empty means no injected fault, so the failure has
        // to come from the scene text itself.
        std::string failingCall;
        std::string scene;
    };
    const Case cases[] = {
        {"the scene cannot be read", "", "not a scene"},
        {"the scene cannot be opened", "MFileIO::open", kScene},
        {"a setting fails", "FBXExportTangents -v true", kScene},
        {"the last setting fails", "FBXExportScaleFactor 1.0", kScene},
        {"the export fails", "FBXExport -f \"" + Res() + "/Models/Ships/m_x.fbx\"", kScene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the fault of the one before it; otherwise a case could fail for
        // the wrong reason.
        MayaStandIn::ClearFaults();
        if (!c.failingCall.empty()) MayaStandIn::FailCall(c.failingCall);
        EXPECT_FALSE(m_conversion->Convert(WriteScene("m_x.mb", c.scene)));
        ExpectNoOutputs();
        // The temporary file must be gone too, even when the export command itself is what failed.
        EXPECT_FALSE(Exists("res/Models/Ships/m_x.fbx"));
    }

    // Without the plug-in no export command runs.
    MayaStandIn::ClearFaults();
    // Restarting the library drops the plug-in that the fixture loaded, and it is not loaded again
    // here. The fixture's destructor then ends this second start.
    MLibrary::cleanup(0, false);
    ASSERT_TRUE(MLibrary::initialize("Brimhold"));
    EXPECT_FALSE(m_conversion->Convert(WriteScene()));
    ExpectNoOutputs();
}

TEST_F(MayaConversionTest, UnreadableExportKeepsTheTemporaryFile) {
    // Here the export itself goes through, but its result cannot be read back. That is the one
    // failure in these tests after which the .fbx has to stay on disk; a failed export or a failed
    // model write must remove it.
    MayaStandIn::DamageExports();
    EXPECT_FALSE(m_conversion->Convert(WriteScene()));
    EXPECT_TRUE(Exists("res/Models/Ships/m_x.fbx"));
    ExpectNoOutputs();
}

TEST_F(MayaConversionTest, NamesThatCannotBeQuotedFailWithAMessage) {
    // The output path is derived from the scene name and stands between double quotes in the
    // FBXExport command, where a quote, an escape character or a line break cannot be passed on.
    for (const char* name : {"m\"x.mb", "m\x1bx.mb", "m\nx.mb"}) {
        SCOPED_TRACE(name);
        testsupport::CaptureStdout out;
        EXPECT_FALSE(m_conversion->Convert(WriteScene(name)));
        const std::string printed = out.Text();
        EXPECT_NE(printed.find("Error: Cannot export to "), std::string::npos) << printed;
        // The message names the path, but the raw escape character must not reach the terminal.
        EXPECT_EQ(printed.find('\x1b'), std::string::npos);
    }
    EXPECT_FALSE(Exists("res/Shapes"));
    // Folders may have been created below res by the time the name is refused, but no file of any
    // kind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir / "res")) {
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    }
}

TEST_F(MayaConversionTest, ModelThatCannotBeWrittenFailsWithoutShapes) {
    std::filesystem::create_directories(m_dir / "res/Models/Ships/m_x.kmb");  // a folder in the way
    EXPECT_FALSE(m_conversion->Convert(WriteScene()));
    // ExpectNoOutputs would not do here: m_x.kmb exists, as the folder created above. The shapes
    // must be missing because a failed model ends the conversion before they are written.
    EXPECT_FALSE(Exists("res/Shapes/Ships/m_x.kshp"));
    EXPECT_FALSE(Exists("res/Models/Ships/m_x.fbx"));
}

TEST_F(MayaConversionTest, ShapesThatCannotBeWrittenFailTheConversionAndLeaveNoModel) {
    std::filesystem::create_directories(m_dir / "res/Shapes/Ships/m_x.kshp");  // a folder in the way
    const KUTL::Path scene = WriteScene();
    {
        testsupport::CaptureStdout out;
        EXPECT_FALSE(RunConversion(*m_conversion, scene));
        EXPECT_NE(out.Text().find("Could not write shape file"), std::string::npos);
    }
    // The resource folder comes first with its own slashes, then the part below it with
    // backslashes, as the program joins them.
    EXPECT_EQ(m_conversion->m_failure, "the shape file " + Res() + "\\Shapes\\Ships\\m_x.kshp could not be written");
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "res/Shapes/Ships/m_x.kshp"));
    // A model left behind would be up to date, and the shapes never written.
    EXPECT_FALSE(Exists("res/Models/Ships/m_x.kmb"));
    // This is what makes a retry possible: with the model gone, the unchanged scene still counts
    // as not converted.
    EXPECT_TRUE(m_conversion->NeedsConversion(scene));

    // remove deletes a folder only while it is empty and throws otherwise, so this step also shows
    // that nothing was put into it.
    std::filesystem::remove(m_dir / "res/Shapes/Ships/m_x.kshp");
    // The result is kept until the capture has ended, because gtest prints its own failure
    // messages to stdout and they would be swallowed.
    bool converted = false;
    {
        testsupport::CaptureStdout quiet;
        converted = RunConversion(*m_conversion, scene);
    }
    EXPECT_TRUE(converted) << m_conversion->m_failure;
    EXPECT_TRUE(Exists("res/Models/Ships/m_x.kmb"));
    EXPECT_TRUE(Exists("res/Shapes/Ships/m_x.kshp"));
}

TEST_F(MayaConversionTest, NonFiniteValuesFailTheConversionNamingTheMesh) {
    // OBJ text reads "nan" as a number.
    const struct {
        const char* what;
        std::string scene;
        const char* message;
    } cases[] = {
        {"position", "o Bad\nv 0 0 0\nv 1 0 0\nv nan 1 0\nf 1 2 3\n",
         "the mesh \\Bad has a vertex position that is infinite or not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KUTL::Path scene = WriteScene("m_x.mb", c.scene);
        // Starts as true, so the false expected below can only come from RunConversion.
        bool converted = true;
        {
            testsupport::CaptureStdout quiet;
            converted = RunConversion(*m_conversion, scene);
        }
        EXPECT_FALSE(converted);
        // The mesh is named as in the model, with a leading backslash: the object Bad is reported
        // as \Bad.
        EXPECT_EQ(m_conversion->m_failure, c.message);
        ExpectNoOutputs();
    }
}

TEST_F(MayaConversionTest, FilesOfOtherConversionsAreRefused) {
    // The extension is right but the file lies outside Art\Assets. Neither this file nor the one
    // below is created, so the path alone must be enough for the refusal.
    const KUTL::Path elsewhere(Work() + "\\Art\\Previews\\m_x.mb");
    EXPECT_THROW(
        {
            try {
                // EXPECT_THROW checks only the type. The inner try reads the text and then throws
                // the same exception again, so the outer check still sees it.
                m_conversion->Convert(elsewhere);
            } catch (const KUTL::KelvoException& e) {
                EXPECT_STREQ(e.what(), "Could not convert resource!");
                throw;
            }
        },
        KUTL::KelvoException);
    // The reverse case: below Art\Assets, but with the extension of another conversion.
    EXPECT_THROW(m_conversion->Convert(KUTL::Path(Work() + "\\Art\\Assets\\m_x.psd")), KUTL::KelvoException);
}

int Main(std::vector<std::string> args) {
    // The program name goes in before the pointers are taken, since inserting may move the strings
    // and leave earlier pointers dangling.
    args.insert(args.begin(), "Brimhold");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // argv ends with a null pointer by convention, and argc does not count it.
    argv.push_back(nullptr);
    return ConverterMain(static_cast<int>(args.size()), argv.data());
}

TEST(MayaConversionProgram, ExitOnFinishConvertsTheScene) {
    testsupport::TempDir dir;
    dir.Write("work/Art/Assets/Ships/m_x.mtl", kMaterials);
    dir.Write("work/Art/Assets/Ships/m_x.mb", kScene);
    std::filesystem::create_directories(dir / "res");
    const std::string work = dir.Str() + "/work";
    const std::string res = dir.Str() + "/res";

    // ConverterMain works on process-wide state, so it runs in a child. Only its exit status, its
    // printed text and the files on disk come back to the checks below.
    const ChildResult run = RunInChild([&] {
        testsupport::ScopedWorkingDir here(dir.Root());
        return Main({"-i", work, "-o", res, "-x"});
    });
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The two lines must follow each other directly, so the conversion of this scene prints
    // nothing else in between.
    EXPECT_NE(run.out.find("Refreshing Directories... Converting... Art\\Assets\\Ships\\m_x.mb\n"
                           "Decomposing... m_x.kshp\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  File Changes Detected:\n  m_x.mb\n"), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "res/Models/Ships/m_x.fbx"));
    ExpectModelOfTheScene(res + "/Models/Ships/m_x.kmb");

    testsupport::CaptureStdout quiet;
    KPHY::ShapeLibrary library(KUTL::Path(res + "/Shapes"), 0);
    // Loading the folder must print nothing, so the shape file was read without complaint.
    EXPECT_EQ(quiet.Text(), "");
    const std::vector<KPHY::ShapeBase*>* shapes = library.FindShapes("m_x");
    ASSERT_NE(shapes, nullptr);
    ASSERT_FALSE(shapes->empty());
    // The shapes are found under the file's name without its extension and keep the order of the
    // meshes. The number of shapes is left open; only the first and the last are checked.
    EXPECT_EQ(shapes->front()->m_name, "\\Crate");
    EXPECT_EQ(shapes->back()->m_name, "\\Lid");
}

}  // namespace
