/*
 * Checks DecomposeToShapes from a model to the shape file on disk. FakeDecomposer stands in for
 * the real decomposition: a test scripts the hulls it returns, runs the writer through the
 * fixture's Decompose, then examines the recorded calls, the printed text and the file. The model,
 * the collision lists and the scripted hulls are varied in turn. A second fixture covers failures,
 * where the writer must return false, print an error and leave no shape file behind.
 */
#include "collisionhulls.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "hulldecomposer.h"
#include "hullmeshes.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace {

using hullmeshes::BoxFaces;
using hullmeshes::ListConversion;
using hullmeshes::SoupMesh;

// Hands out scripted hulls, one list per call, and records what it was given.
class FakeDecomposer : public HullDecomposer {
public:
    // Copies of the arguments, so that they can be examined after the writer has returned.
    struct Call {
        std::vector<HullPoint> points;
        std::vector<HullTriangle> triangles;
        HullParameters parameters;
    };

    std::vector<ConvexHull> Decompose(const std::vector<HullPoint>& points, const std::vector<HullTriangle>& triangles,
                                      const HullParameters& parameters) override {
        m_calls.push_back({points, triangles, parameters});
        // Taken after the push, so the first call has index 0. Clearing m_calls therefore starts
        // the script again from its first list.
        const size_t call = m_calls.size() - 1;
        // A call beyond the script gets no hulls, which lets tests that look just at the calls
        // leave m_results empty.
        return call < m_results.size() ? m_results[call] : std::vector<ConvexHull>{};
    }

    // The outer index is the call, the inner one the hull within that call.
    std::vector<std::vector<ConvexHull>> m_results;
    std::vector<Call> m_calls;
};

// A tetrahedron at x = offset with its faces counter-clockwise from outside;
// extraPoints more copies of its last corner make a longer record.
ConvexHull Tetrahedron(double offset = 0.0, size_t extraPoints = 0) {
    ConvexHull hull;
    hull.m_points = {{offset, 0, 0}, {offset + 1, 0, 0}, {offset, 1, 0}, {offset, 0, 1}};
    // No triangle uses the extra points; they change the point count and the record size, but not
    // the faces.
    for (size_t i = 0; i < extraPoints; ++i) hull.m_points.push_back({offset, 0, 1});
    // Outward: 0 2 1, 0 1 3, 0 3 2, 1 2 3.
    hull.m_triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    return hull;
}

// Hull i stands at x = i, so the hulls of one list can be told apart.
std::vector<ConvexHull> Hulls(size_t count) {
    std::vector<ConvexHull> hulls;
    for (size_t i = 0; i < count; ++i) hulls.push_back(Tetrahedron(double(i)));
    return hulls;
}

class CollisionHullsTest : public ::testing::Test {
protected:
    // ShapePath and ShapeFile name the same file, once in the backslash form handed to the writer
    // and once for the standard library to look at.
    KUTL::Path ShapePath(const std::string& fileName = "m_crate.kshp") const {
        return KUTL::Path(m_dir.Str() + "\\Shapes\\" + fileName);
    }
    std::filesystem::path ShapeFile(const std::string& fileName = "m_crate.kshp") const {
        return m_dir / ("Shapes/" + fileName);
    }

    // Runs the writer over the model and returns its standard output.
    std::string Decompose(const Conversion& conversion, const KelvoGFX::ModelData& model, bool expected = true,
                          const std::string& fileName = "m_crate.kshp") {
        testsupport::CaptureStdout out;
        // A non-fatal check, as a fatal one cannot be used in a function that returns a value; the
        // output is returned even if the result is wrong.
        EXPECT_EQ(DecomposeToShapes(conversion, model, ShapePath(fileName), m_decomposer), expected);
        return out.Text();
    }

    // The folder is made here because the writer is expected to fail when it is missing, as
    // FileThatCannotBeCreated checks.
    void SetUp() override { std::filesystem::create_directories(m_dir / "Shapes"); }

    testsupport::TempDir m_dir;
    ListConversion m_conversion;
    FakeDecomposer m_decomposer;
};

TEST_F(CollisionHullsTest, HullsAreNumberedAcrossMeshesAndNamedAfterTheirMesh) {
    KelvoGFX::ModelData model("m_crate.fbx");
    model.AddMesh(SoupMesh("\\Crate\\pCube1", BoxFaces({0, 0, 0}, {1, 1, 1})), KMAT::Matrix4());
    model.AddMesh(new KelvoGFX::MeshData("\\Crate\\locator1"), KMAT::Matrix4());
    model.AddMesh(SoupMesh("\\Crate\\pCube2", BoxFaces({2, 0, 0}, {3, 1, 1})), KMAT::Matrix4());
    // Lists go by call, not by mesh: locator1 has no geometry and causes no call, so the second
    // list belongs to pCube2.
    m_decomposer.m_results = {Hulls(3), Hulls(2)};
    // The second hull of the second call is number 3 + 2 = 5 in the file. Its two extra points and
    // its place at x = 7 make it recognisable.
    m_decomposer.m_results[1][1] = Tetrahedron(7.0, 2);

    const std::string output = Decompose(m_conversion, model);

    EXPECT_EQ(output,
              "Decomposing... m_crate.kshp\n"
              "... Shape #1: 4 points, 4 faces\n"
              "... Shape #2: 4 points, 4 faces\n"
              "... Shape #3: 4 points, 4 faces\n"
              "... Shape #4: 4 points, 4 faces\n"
              "... Shape #5: 6 points, 4 faces\n");
    // The node without geometry is not decomposed; the others get every
    // vertex position in order and the index triples.
    ASSERT_EQ(m_decomposer.m_calls.size(), 2u);
    const FakeDecomposer::Call& second = m_decomposer.m_calls[1];
    // The box has 12 triangles that share no vertices, hence 12 x 3 = 36 points.
    ASSERT_EQ(second.points.size(), 36u);
    ASSERT_EQ(second.triangles.size(), 12u);
    EXPECT_EQ(second.points[0].x, 2.0);
    EXPECT_EQ(second.points[35].x, 3.0);
    // The last triangle, number 11, starts at vertex 11 x 3 = 33.
    EXPECT_EQ(second.triangles[11], (HullTriangle{33, 34, 35}));

    const KPHY::ShapeFile shapes = hullmeshes::ReadShapes(ShapeFile());
    ASSERT_EQ(shapes.m_hulls.size(), 5u);
    // Starts with the 4 bytes that a shape file without hulls holds too; the records are added in
    // the loop, so stray bytes between or after them would show.
    size_t size = 4;
    for (size_t i = 0; i < shapes.m_hulls.size(); ++i) {
        const KPHY::ShapeFile::Hull& hull = shapes.m_hulls[i];
        EXPECT_EQ(hull.m_name, i < 3 ? "\\Crate\\pCube1" : "\\Crate\\pCube2");
        size += hullmeshes::RecordSize(hull);
    }
    EXPECT_EQ(std::filesystem::file_size(ShapeFile()), size);
    // Record n is message n: the fifth is the one with six points, at x = 7.
    EXPECT_EQ(shapes.m_hulls[4].m_points.size(), 6u);
    // Point 1 of a tetrahedron lies at offset + 1, here 7 + 1 = 8.
    EXPECT_EQ(shapes.m_hulls[4].m_points[1].x, 8.0f);
    EXPECT_EQ(shapes.m_hulls[4].m_points[1].w, 0.0f);
}

TEST_F(CollisionHullsTest, ParametersFollowTheCollisionLists) {
    const HullParameters hull = HullParameters::ForHullList();
    const HullParameters accurate = HullParameters::ForAccurateList();
    const HullParameters other = HullParameters::ForDefault();
    // The values are concavity, compacity weight and volume weight, in that order; the settings
    // checked after them are the same for all three sets.
    const std::vector<std::pair<HullParameters, std::vector<double>>> columns = {
        {hull, {std::numeric_limits<double>::max(), 0.999, 0.999}},
        {accurate, {0.001, 0.999, 0.999}},
        {other, {20.0, 0.5, 0.5}},
    };
    for (const auto& [parameters, values] : columns) {
        EXPECT_EQ(parameters.m_concavity, values[0]);
        EXPECT_EQ(parameters.m_compacityWeight, values[1]);
        EXPECT_EQ(parameters.m_volumeWeight, values[2]);
        EXPECT_EQ(parameters.m_minClusters, 1u);
        EXPECT_EQ(parameters.m_verticesPerHull, 100u);
        EXPECT_TRUE(parameters.m_addExtraDistancePoints);
        EXPECT_TRUE(parameters.m_addFaceDistancePoints);
        EXPECT_EQ(parameters.m_connectDistance, 0.001);
    }

    struct Case {
        const char* name;
        const char* hullList;      // null: the file is missing
        const char* accurateList;
        HullParameters expected;
    };
    // Names must match a whole line exactly: "m_crate " with a trailing space and "M_CRATE" do not
    // count, but a carriage return at the end of a line is ignored. A last line without a break
    // still counts.
    const Case cases[] = {
        {"hull list", "m_rock\nm_crate\n", "", hull},
        {"accurate list, no final line break", "", "m_rock\nm_crate", accurate},
        {"both lists: the hull list wins", "m_crate\n", "m_crate\n", hull},
        {"in neither list", "m_rock\n", "m_crate \nM_CRATE\n\n", other},
        {"windows line breaks", "m_crate\r\n", "", hull},
        {"accurate list missing: no list counts", "m_crate\n", nullptr, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir working;
        // The list names another model, since m_crate in it would stop the decomposition before
        // any parameters were passed.
        working.Write("Collision/no_collision.kcol", "m_other\n");
        working.Write("Collision/hull_collision.kcol", c.hullList);
        // A null pointer leaves the file out altogether, which differs from writing an empty list.
        if (c.accurateList) working.Write("Collision/accurate_collision.kcol", c.accurateList);
        // Set before the conversion is made, so that the conversion sees the lists of this case.
        hullmeshes::ScopedWorkingFolder folder(working.Str());
        ListConversion conversion;

        KelvoGFX::ModelData model;
        model.AddMesh(SoupMesh("\\pCube1", BoxFaces({0, 0, 0}, {1, 1, 1})), KMAT::Matrix4());
        // The decomposer belongs to the fixture and is shared by the cases, so calls of the case
        // before must go.
        m_decomposer.m_calls.clear();
        Decompose(conversion, model);
        ASSERT_EQ(m_decomposer.m_calls.size(), 1u);
        EXPECT_TRUE(m_decomposer.m_calls[0].parameters == c.expected);
    }
}

TEST_F(CollisionHullsTest, NoCollisionModelWritesAndPrintsNothing) {
    m_dir.Write("Shapes/m_crate.kshp", "earlier");
    m_conversion.m_noCollision = {"m_rock", "m_crate"};
    // The model is in the hull list as well, so the test also shows that the no-collision list
    // wins.
    m_conversion.m_hullCollision = {"m_crate"};
    KelvoGFX::ModelData model;
    model.AddMesh(SoupMesh("\\pCube1", BoxFaces({0, 0, 0}, {1, 1, 1})), KMAT::Matrix4());

    // The helper expects true by default: a model left out on purpose counts as success.
    EXPECT_EQ(Decompose(m_conversion, model), "");
    EXPECT_TRUE(m_decomposer.m_calls.empty());
    EXPECT_EQ(testsupport::TempDir::Read(ShapeFile()), "earlier");

    // A name compares whole: "m_crate2" is not "m_crate".
    Decompose(m_conversion, model, true, "m_crate2.kshp");
    // One call in total, because the first run made none.
    EXPECT_EQ(m_decomposer.m_calls.size(), 1u);
}

TEST_F(CollisionHullsTest, ModelWithoutGeometryGivesAnEmptyShapeFile) {
    // Runs once without meshes and once with two that have no vertices; both must give the same
    // file.
    for (int meshes : {0, 2}) {
        SCOPED_TRACE(meshes);
        KelvoGFX::ModelData model;
        for (int i = 0; i < meshes; ++i) model.AddMesh(new KelvoGFX::MeshData("\\group1"), KMAT::Matrix4());
        // The longer old content would leave a tail behind if the writer did not replace the whole
        // file.
        m_dir.Write("Shapes/m_crate.kshp", "an earlier, longer file");

        EXPECT_EQ(Decompose(m_conversion, model), "Decomposing... m_crate.kshp\n");
        EXPECT_TRUE(m_decomposer.m_calls.empty());
        EXPECT_EQ(testsupport::TempDir::Read(ShapeFile()), std::string(4, '\0'));
    }
}

TEST_F(CollisionHullsTest, FacesAreWrittenCounterClockwiseFromOutside) {
    ConvexHull inward = Tetrahedron();
    // Swapping two corners reverses a face: {0, 2, 1} becomes {2, 0, 1}, which faces inward.
    for (HullTriangle& t : inward.m_triangles) std::swap(t[0], t[1]);
    ConvexHull mixed = Tetrahedron(5.0);
    // Turns just one face, {0, 3, 2} into {0, 2, 3}, so a writer that decided once for the whole
    // hull would fail.
    std::swap(mixed.m_triangles[2][1], mixed.m_triangles[2][2]);
    m_decomposer.m_results = {{inward, mixed, Tetrahedron(9.0)}};
    KelvoGFX::ModelData model;
    model.AddMesh(SoupMesh("\\pCube1", BoxFaces({0, 0, 0}, {1, 1, 1})), KMAT::Matrix4());

    Decompose(m_conversion, model);

    const KPHY::ShapeFile shapes = hullmeshes::ReadShapes(ShapeFile());
    ASSERT_EQ(shapes.m_hulls.size(), 3u);
    for (const KPHY::ShapeFile::Hull& hull : shapes.m_hulls) hullmeshes::ExpectOutward(hull);
    // Faces already outward keep their order of corners.
    EXPECT_EQ(shapes.m_hulls[2].m_triangles[0], (KPHY::ShapeTriangle{0, 2, 1}));
}

TEST_F(CollisionHullsTest, MeshTrianglesOutsideTheVerticesAreNotHandedOn) {
    auto* mesh = SoupMesh("\\pCube1", BoxFaces({0, 0, 0}, {1, 1, 1}));
    // The vertices are numbered 0 to 35, so 36 is the first index past the end. The triples are 0
    // 1 36 and -1 2 3, and 4 5 is left over.
    const int32_t extra[] = {0, 1, 36, -1, 2, 3, 4, 5};  // two bad triples and a last incomplete one
    mesh->AppendIndices(extra, 8);
    KelvoGFX::ModelData model;
    model.AddMesh(mesh, KMAT::Matrix4());

    Decompose(m_conversion, model);

    ASSERT_EQ(m_decomposer.m_calls.size(), 1u);
    // The 12 good triangles still arrive, so bad indices do not make the mesh fail.
    EXPECT_EQ(m_decomposer.m_calls[0].triangles.size(), 12u);
}

class UnwritableShapeTest : public CollisionHullsTest {
protected:
    // Runs the writer and expects the red error naming the file, false, and
    // nothing left at the path.
    void ExpectFailure(const std::string& fileName, bool folderStays = false) {
        KelvoGFX::ModelData model;
        model.AddMesh(SoupMesh("\\pCube1", BoxFaces({0, 0, 0}, {1, 1, 1})), KMAT::Matrix4());
        const std::string output = Decompose(m_conversion, model, false, fileName);
        // Searched for instead of compared, because the progress lines are captured along with the
        // error.
        EXPECT_NE(output.find("  Error: Could not write shape file " + ShapePath(fileName).m_path + "!\n"),
                  std::string::npos)
            << output;
        // With folderStays the target path is itself a folder, which the clean-up must not remove.
        EXPECT_EQ(std::filesystem::exists(ShapeFile(fileName)), folderStays);
    }
};

TEST_F(UnwritableShapeTest, FileThatCannotBeCreated) {
    // Two lists, as the calls are not cleared between the two attempts and the second one takes
    // index 1.
    m_decomposer.m_results = {Hulls(1), Hulls(1)};
    ExpectFailure("Missing\\m_crate.kshp");
    std::filesystem::create_directories(ShapeFile("m_folder.kshp"));
    ExpectFailure("m_folder.kshp", true);
}

TEST_F(UnwritableShapeTest, HullThatCannotBeStoredLeavesNoFile) {
    ConvexHull badIndex = Tetrahedron();
    // The hull has points 0 to 3, so 4 is the first index out of range.
    badIndex.m_triangles[3][2] = 4;
    const ConvexHull noPoints;
    for (const ConvexHull& bad : {badIndex, noPoints}) {
        // The earlier file must be gone as well, so that old shapes are not taken for the result
        // of the failed run.
        m_dir.Write("Shapes/m_crate.kshp", "earlier");
        // Makes the next call take list 0 again.
        m_decomposer.m_calls.clear();
        // The bad hull stands between two good ones: neither a good start nor a good end may save
        // the file.
        m_decomposer.m_results = {{Tetrahedron(), bad, Tetrahedron()}};
        ExpectFailure("m_crate.kshp");
    }
    KPHY::ShapeFile file;
    EXPECT_FALSE(WriteShape(file, "\\pCube1", badIndex));
    // A refused hull adds nothing to the shape file in memory.
    EXPECT_TRUE(file.m_hulls.empty());
}

TEST_F(UnwritableShapeTest, ShortWriteLeavesNoFile) {
    // Each hull takes 4 + 7 + 8 + 16 x 504 + 12 x 4 bytes: the file cannot reach
    // its size under a 4 KiB limit, the console output can.
    m_decomposer.m_results = {{Tetrahedron(0.0, 500)}};
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Lowering the soft limit alone allows it to be raised again afterwards without privileges.
    // The record takes 8131 bytes, about twice the 4096 allowed.
    limited.rlim_cur = 4096;
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that the
    // writer can handle. It has to be ignored before the limit applies.
    sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    ExpectFailure("m_crate.kshp");
    // Limit and handler hold for the whole process, so later tests need them restored.
    // ExpectFailure uses non-fatal checks, so a failed check does not skip these lines. The limit
    // goes back first, so the default handler does not return while it is still low.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
}

}  // namespace
