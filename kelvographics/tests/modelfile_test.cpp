/*
 * Writes small models to files in a temporary folder and reads them back, and also feeds the
 * reader files assembled or patched byte by byte. MakeMesh and WriteSample produce a known sample
 * whose layout the tests spell out as sums, and those offsets tell DamagedFilesAreRefused which
 * bytes to overwrite. ReadModelFile hands the caller a model to own, or null for a file it
 * refuses; WriteModelFile returns 0 on success. A change to the file layout has to be carried into
 * the size sum, the offsets and the hand-built empty mesh together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "records/modelfile.h"
#include "testsupport/tempdir.h"

using namespace KelvoGFX;

namespace {

// Returns a raw pointer; the callers here pass it straight to AddMesh and do not delete it.
MeshData* MakeMesh(const std::string& name) {
    auto* mesh = new MeshData(name);
    ModelVertex v[3];
    for (int i = 0; i < 3; ++i) {
        v[i].position = KMAT::Vector3(float(i), float(i * 2), float(-i));
        v[i].normal = KMAT::Vector3(0, 1, 0);
        v[i].tangent = KMAT::Vector3(1, 0, 0);
        v[i].binormal = KMAT::Vector3(0, 0, 1);
        v[i].u = 0.25f * float(i);
        v[i].v = 0.5f;
    }
    mesh->AppendVertices(v, 3);
    int32_t indices[] = {0, 1, 2};
    mesh->AppendIndices(indices, 3);
    // The ambient name and the reserved values stay unset, and the round trip expects them back as
    // empty and zero.
    MaterialData material;
    material.name = "hull";
    material.diffuse = "Textures\\Ships\\t_hull.png";
    material.normalMap = "Textures\\Ships\\t_hull_n.png";
    material.transparent = 1;
    int32_t triangles[] = {1};
    mesh->AppendMaterials(&material, triangles, 1);
    // These bounds fit the vertices (0,0,0), (1,2,-1) and (2,4,-2): the box spans 0 to 2, 0 to 4
    // and -2 to 0. Its half diagonal is about 2.45, just within the radius of 2.5.
    mesh->m_boundsCentre = KMAT::Vector3(1, 2, -1);
    mesh->m_halfExtents = KMAT::Vector3(1, 2, 1);
    mesh->m_boundingRadius = 2.5f;
    return mesh;
}

std::string WriteSample(const testsupport::TempDir& dir, int meshes = 2) {
    ModelData model("m_sample");
    for (int i = 0; i < meshes; ++i) {
        KMAT::Matrix4 transform;
        // Mesh 0 moves by 10 and mesh 1 by 20, so a transform attached to the wrong mesh is
        // noticed.
        transform.data[3] = 10.0f * float(i + 1);  // translation x
        model.AddMesh(MakeMesh("mesh" + std::to_string(i)), transform);
    }
    std::string path = (dir / "m_sample.kmb").string();
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
    // function has to return the path.
    EXPECT_EQ(WriteModelFile(path, model), 0);
    return path;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps Windows from widening a 0x0A byte to two bytes, and opening for writing
    // empties an existing file, which lets loops reuse one path.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Uses the byte order of the host. The patches in DamagedFilesAreRefused are spelled
// little-endian, so the two agree on a little-endian machine.
std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

TEST(ModelFile, RoundTripKeepsEveryField) {
    testsupport::TempDir dir;
    std::string path = WriteSample(dir);
    std::unique_ptr<ModelData> model(ReadModelFile(path));
    ASSERT_TRUE(model);
    // The loaded model is named after the path it was read from, not after the "m_sample" it was
    // built with.
    EXPECT_EQ(model->GetName(), path);
    ASSERT_EQ(model->GetEntryCount(), 2);

    // Checking the second mesh also shows that the reader consumed exactly the bytes of the first.
    const MeshData* mesh = model->GetMesh(1);
    EXPECT_EQ(mesh->GetName(), "mesh1");
    ASSERT_EQ(mesh->GetVertexCount(), 3);
    EXPECT_FLOAT_EQ(mesh->GetVertices()[2].position.y, 4.0f);
    EXPECT_FLOAT_EQ(mesh->GetVertices()[2].u, 0.5f);
    ASSERT_EQ(mesh->GetIndexCount(), 3);
    EXPECT_EQ(mesh->GetIndices()[2], 2);
    ASSERT_EQ(mesh->GetMaterialCount(), 1);
    const MaterialData& material = mesh->GetMaterials()[0];
    EXPECT_EQ(material.name, "hull");
    EXPECT_EQ(material.diffuse, "Textures\\Ships\\t_hull.png");
    EXPECT_EQ(material.ambient, "");
    EXPECT_EQ(material.normalMap, "Textures\\Ships\\t_hull_n.png");
    EXPECT_EQ(material.reserved[0] | material.reserved[1] | material.reserved[2], 0);
    EXPECT_EQ(material.transparent, 1);
    EXPECT_EQ(mesh->GetTriangleCounts()[0], 1);
    EXPECT_FLOAT_EQ(model->GetTransform(1).data[3], 20.0f);
    EXPECT_FLOAT_EQ(mesh->m_boundsCentre.y, 2.0f);
    EXPECT_FLOAT_EQ(mesh->m_halfExtents.x, 1.0f);
    EXPECT_FLOAT_EQ(mesh->m_boundingRadius, 2.5f);
}

TEST(ModelFile, FileSizeFollowsTheLayout) {
    testsupport::TempDir dir;
    std::string path = WriteSample(dir, 1);
    // count, name, 3 vertices, 3 indices, 1 material, 1 triangle count, transform, bounds
    size_t material = 5 * 4 + 4 + 25 + 27 + 3 * 4 + 1;
    // The material takes 89 bytes: five length prefixes, strings of 4, 25 and 27 characters, three
    // reserved values and a one-byte flag. A vertex takes 72, four 16-byte vectors plus u and v.
    // The whole file comes to 446 bytes.
    size_t expected = 4 + (4 + 5) + 4 + 3 * 72 + 4 + 12 + 4 + material + 4 + 64 + 16 + 16 + 4;
    EXPECT_EQ(std::filesystem::file_size(path), expected);
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
}

TEST(ModelFile, EmptyAndEmptyMeshFiles) {
    testsupport::TempDir dir;
    std::string path = (dir / "empty.kmb").string();
    // Four zero bytes, a mesh count of 0, are a complete file and give a model without entries
    // rather than null.
    WriteBytes(path, U32(0));
    std::unique_ptr<ModelData> model(ReadModelFile(path));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetEntryCount(), 0);

    ModelData one("x");
    one.AddMesh(new MeshData("nothing"), KMAT::Matrix4());
    // A null mesh adds no entry, so the file written next holds one mesh.
    one.AddMesh(nullptr, KMAT::Matrix4());
    ASSERT_EQ(WriteModelFile(path, one), 0);
    model.reset(ReadModelFile(path));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->GetEntryCount(), 1);
    EXPECT_EQ(model->GetMesh(0)->GetVertexCount(), 0);
    EXPECT_EQ(model->GetMesh(0)->GetMaterialCount(), 0);
}

TEST(ModelFile, TransformOutOfRangeIsIdentity) {
    ModelData model("x");
    KMAT::Matrix4 moved;
    // The shift makes entry 0 differ from identity, so an answer clamped to that entry would fail
    // below.
    moved.data[3] = 5.0f;
    model.AddMesh(new MeshData("a"), moved);
    for (int index : {-1, 1}) {
        KMAT::Matrix4 m = model.GetTransform(index);
        // Elements 0, 5, 10 and 15 are the diagonal of the 4x4 matrix.
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.data[i], (i % 5 == 0) ? 1.0f : 0.0f) << index;
    }
}

TEST(ModelFile, MeshCountLimit) {
    testsupport::TempDir dir;
    std::string path = (dir / "many.kmb").string();
    // 512 empty meshes are accepted, 513 refused.
    std::string emptyMesh = U32(0) + U32(0) + U32(0) + U32(0) + std::string(100, '\0');
    // Both files hold as many meshes as they announce, so the count alone decides. The 100 zero
    // bytes of a mesh are its transform, centre, half extents and radius: 64 + 16 + 16 + 4.
    for (uint32_t count : {512u, 513u}) {
        std::string bytes = U32(count);
        for (uint32_t i = 0; i < count; ++i) bytes += emptyMesh;
        WriteBytes(path, bytes);
        std::unique_ptr<ModelData> model(ReadModelFile(path));
        EXPECT_EQ(model != nullptr, count == 512) << count;
    }
}

TEST(ModelFile, DamagedFilesAreRefused) {
    testsupport::TempDir dir;
    std::string good = WriteSample(dir, 1);
    std::string bytes = testsupport::TempDir::Read(good);
    std::string path = (dir / "bad.kmb").string();
    // Mesh count, name length and the five letters of "mesh0" put the vertex count at byte 13; the
    // first index then lies at 13 + 4 + 216 + 4 = 237.
    const size_t vertexCountAt = 4 + 4 + 5;
    const size_t firstIndexAt = vertexCountAt + 4 + 3 * 72 + 4;

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string hugeVertexCount = bytes;
    // Little-endian 0x0FFFFFFF, over 268 million vertices, where the file has bytes for three.
    std::memcpy(&hugeVertexCount[vertexCountAt], "\xff\xff\xff\x0f", 4);
    std::string indexOutOfRange = bytes;
    // Three vertices allow indices 0 to 2, so 3 is the smallest one out of range.
    std::memcpy(&indexOutOfRange[firstIndexAt], "\x03\x00\x00\x00", 4);
    std::string negativeIndex = bytes;
    std::memcpy(&negativeIndex[firstIndexAt], "\xff\xff\xff\xff", 4);
    std::string hugeName = bytes;
    // The explicit length of 4 copies the zero bytes of the literal too, giving a name length of
    // 0x7F000000.
    std::memcpy(&hugeName[4], "\x00\x00\x00\x7f", 4);
    // Counted from the end: 25 four-byte values of transform and bounds follow the triangle count,
    // so it lies at 446 - 100 - 4 = 342. The assertion stops the test if the layout has moved.
    const size_t triangleCountAt = bytes.size() - (16 + 4 + 4 + 1) * 4 - 4;
    ASSERT_EQ(bytes.substr(triangleCountAt, 4), U32(1));
    std::string tooManyTriangles = bytes;
    // Two triangles need six indices and the mesh has three.
    std::memcpy(&tooManyTriangles[triangleCountAt], "\x02\x00\x00\x00", 4);
    std::string negativeTriangles = bytes;
    std::memcpy(&negativeTriangles[triangleCountAt], "\xff\xff\xff\xff", 4);
    std::string hugeMaterialCount = bytes;
    std::memcpy(&hugeMaterialCount[firstIndexAt + 3 * 4], "\xff\xff\xff\x0f", 4);
    const Case cases[] = {
        {"cut inside the radius", bytes.substr(0, bytes.size() - 2)},
        {"cut inside the mesh count", bytes.substr(0, 3)},
        {"vertex count past the end", hugeVertexCount},
        {"index past the vertices", indexOutOfRange},
        {"negative index", negativeIndex},
        {"name length past the end", hugeName},
        {"material count past the end", hugeMaterialCount},
        {"more triangles than indices", tooManyTriangles},
        {"negative triangle count", negativeTriangles},
        {"two meshes announced, one present", U32(2) + bytes.substr(4)},
    };
    for (const Case& c : cases) {
        // The same path is overwritten for each case, so a case sees no bytes of the one before.
        WriteBytes(path, c.bytes);
        EXPECT_EQ(ReadModelFile(path), nullptr) << c.what;
    }
    // The untouched bytes at those places read, so each case fails for its own fault.
    WriteBytes(path, bytes);
    std::unique_ptr<ModelData> intact(ReadModelFile(path));
    ASSERT_NE(intact, nullptr);
    EXPECT_EQ(intact->GetMesh(0)->GetTriangleCounts()[0], 1);
    EXPECT_EQ(ReadModelFile((dir / "missing.kmb").string()), nullptr);
}

TEST(ModelFile, FailedWriteLeavesNothing) {
    testsupport::TempDir dir;
    ModelData model("x");
    model.AddMesh(MakeMesh("a"), KMAT::Matrix4());
    // The folder is not created first, so the write cannot open its target and reports 1.
    std::string path = (dir / "no_such_folder" / "m.kmb").string();
    EXPECT_EQ(WriteModelFile(path, model), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
}
