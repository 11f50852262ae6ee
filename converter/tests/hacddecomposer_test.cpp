/*
 * Checks the splitting of model meshes into convex hulls and the .kshp file they are written to.
 * The parameterised tests run with m_crate on the hull list, on the accurate list and on neither;
 * each builds a model in memory, lets DecomposeToShapes write the file and reads it back through
 * ShapeFile, in one case also through ShapeLibrary. A separate test hands HacdDecomposer triangles
 * without any area.
 */
#include "hacddecomposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "collisionhulls.h"
#include "hullmeshes.h"
#include "shapelibrary.h"
#include "shapemesh.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace {

using hullmeshes::BoxFaces;
using hullmeshes::ListConversion;
using hullmeshes::LSolidFaces;
using hullmeshes::SoupMesh;

enum class List { Hull, Accurate, None };

const char* ListName(List list) {
    return list == List::Hull ? "HullList" : list == List::Accurate ? "AccurateList" : "NoList";
}

// GoogleTest finds this overload by argument type and uses it to show the parameter by name in its
// messages.
void PrintTo(List list, std::ostream* out) { *out << ListName(list); }

class HacdShapesTest : public ::testing::TestWithParam<List> {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir / "Shapes");
        // The entry is the name of the shape file without its extension. For List::None both lists
        // stay as the conversion's constructor left them.
        if (GetParam() == List::Hull) m_conversion.m_hullCollision = {"m_crate"};
        if (GetParam() == List::Accurate) m_conversion.m_accurateCollision = {"m_crate"};
    }

    // Writes the model's shape file with HACD; returns the standard output.
    std::string Decompose(const KelvoGFX::ModelData& model) {
        testsupport::CaptureStdout out;
        EXPECT_TRUE(DecomposeToShapes(m_conversion, model, KUTL::Path(m_dir.Str() + "\\Shapes\\m_crate.kshp")));
        return out.Text();
    }
    std::filesystem::path ShapeFile() const { return m_dir / "Shapes/m_crate.kshp"; }

    testsupport::TempDir m_dir;
    ListConversion m_conversion;
};

TEST_P(HacdShapesTest, CubeBecomesOneOutwardHull) {
    KelvoGFX::ModelData model;
    // The box lies away from the origin, centred on (10, 0, 0). Faces turned outward relative to
    // the origin instead of the hull's own centre would fail the check at the end.
    model.AddMesh(SoupMesh("\\Crate\\pCube1", BoxFaces({9, -1, -1}, {11, 1, 1})), KMAT::Matrix4());

    // The mesh has 36 vertices, three for each of 12 triangles; corners at the same position must
    // be merged to arrive at 8 points.
    EXPECT_EQ(Decompose(model), "Decomposing... m_crate.kshp\n... Shape #1: 8 points, 12 faces\n");

    const KPHY::ShapeFile shapes = hullmeshes::ReadShapes(ShapeFile());
    ASSERT_EQ(shapes.m_hulls.size(), 1u);
    const KPHY::ShapeFile::Hull& hull = shapes.m_hulls[0];
    EXPECT_EQ(hull.m_name, "\\Crate\\pCube1");
    ASSERT_EQ(hull.m_points.size(), 8u);
    EXPECT_EQ(hull.m_triangles.size(), 12u);
    // Four bytes precede the first record. The name has 13 characters, so the record takes 4 + 13
    // + 8 + 16 * 8 + 12 * 12 = 297 bytes and the file 301.
    EXPECT_EQ(std::filesystem::file_size(ShapeFile()), 4 + hullmeshes::RecordSize(hull));
    // The corners themselves, in the mesh's own coordinates.
    for (const KMAT::Vector4& p : hull.m_points) {
        EXPECT_TRUE(std::abs(p.x - 9) < 1e-4 || std::abs(p.x - 11) < 1e-4) << p.x;
        EXPECT_NEAR(std::abs(p.y), 1.0, 1e-4);
        EXPECT_NEAR(std::abs(p.z), 1.0, 1e-4);
        EXPECT_EQ(p.w, 0.0f);
    }
    hullmeshes::ExpectOutward(hull);
}

TEST_P(HacdShapesTest, ConcaveSolidHullsAreOutwardAndCoverIt) {
    KelvoGFX::ModelData model;
    model.AddMesh(SoupMesh("\\pL1", LSolidFaces()), KMAT::Matrix4());
    Decompose(model);

    const KPHY::ShapeFile shapes = hullmeshes::ReadShapes(ShapeFile());
    ASSERT_FALSE(shapes.m_hulls.empty());
    // Only unlimited concavity may cover the L with one hull.
    if (GetParam() != List::Hull) {
        EXPECT_GE(shapes.m_hulls.size(), 2u);
    }
    // The bounds start inverted, so the first point replaces both. They grow over all hulls
    // together, because no single hull has to span the solid.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    size_t size = 4;
    for (const KPHY::ShapeFile::Hull& hull : shapes.m_hulls) {
        hullmeshes::ExpectOutward(hull);
        size += hullmeshes::RecordSize(hull);
        for (const KMAT::Vector4& p : hull.m_points) {
            const float c[3] = {p.x, p.y, p.z};
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], c[i]);
                hi[i] = std::max(hi[i], c[i]);
            }
        }
    }
    EXPECT_EQ(std::filesystem::file_size(ShapeFile()), size);
    // The L reaches from 0 to 2 in x and y and from 0 to 1 in z; a lost arm would shorten one of
    // these extents.
    const float expectedHi[3] = {2, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lo[i], 0.0f, 1e-4);
        EXPECT_NEAR(hi[i], expectedHi[i], 1e-4);
    }
}

TEST_P(HacdShapesTest, WrittenFileLoadsInTheShapeLibrary) {
    KelvoGFX::ModelData model;
    model.AddMesh(SoupMesh("\\Crate\\pCube1", BoxFaces({0, 0, 0}, {1, 1, 1})), KMAT::Matrix4());
    // An entry without geometry sits between two solids. It must add no hull and must not disturb
    // the order, which the first and last names below confirm.
    model.AddMesh(new KelvoGFX::MeshData("\\Crate"), KMAT::Matrix4());
    model.AddMesh(SoupMesh("\\Crate\\pL1", LSolidFaces()), KMAT::Matrix4());
    Decompose(model);
    const KPHY::ShapeFile shapes = hullmeshes::ReadShapes(ShapeFile());

    testsupport::CaptureStdout out;
    KPHY::ShapeLibrary library(KUTL::Path((m_dir / "Shapes").string()), 0);
    // Loading must print nothing; Decompose() has its own capture, already ended, so its progress
    // text cannot appear here.
    EXPECT_EQ(out.Text(), "");
    const std::vector<KPHY::ShapeBase*>* loaded = library.FindShapes("m_crate");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->size(), shapes.m_hulls.size());
    EXPECT_EQ(loaded->front()->m_name, "\\Crate\\pCube1");
    for (size_t i = 0; i < loaded->size(); ++i) {
        // The type has to be confirmed before the cast below, which checks nothing itself.
        ASSERT_EQ((*loaded)[i]->m_type, KPHY::ShapeBase::MESH);
        EXPECT_EQ(static_cast<const KPHY::ShapeMesh*>((*loaded)[i])->m_points.size(), shapes.m_hulls[i].m_points.size());
    }
    EXPECT_EQ(loaded->back()->m_name, "\\Crate\\pL1");
}

INSTANTIATE_TEST_SUITE_P(CollisionLists, HacdShapesTest, ::testing::Values(List::Hull, List::Accurate, List::None),
                         [](const ::testing::TestParamInfo<List>& info) { return std::string(ListName(info.param)); });

TEST(HacdDecomposer, MeshWithoutAreaGivesNoHulls) {
    HacdDecomposer decomposer;
    // Points 1 and 3 share a position, so a triangle can lack area although its three indices
    // differ. With four points, index 4 is the first that names none.
    const std::vector<HullPoint> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    EXPECT_TRUE(decomposer.Decompose(points, {}, HullParameters::ForDefault()).empty());
    // Corners that meet: the second triangle's first and third are one point.
    EXPECT_TRUE(decomposer.Decompose(points, {{0, 1, 1}, {3, 2, 1}}, HullParameters::ForDefault()).empty());
    // Triangles that name no point are left out.
    EXPECT_TRUE(decomposer.Decompose(points, {{0, 1, 4}, {-1, 1, 2}}, HullParameters::ForDefault()).empty());
}

}  // namespace
