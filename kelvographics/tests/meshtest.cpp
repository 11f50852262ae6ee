/*
 * Feeds vertex and index arrays to Mesh through a fake Direct3D 9 device and compares the bytes,
 * counts, call log and console text that come out. The fixture makes the device before a test body
 * runs; Create then captures standard output around CreateBuffers, and VertexFloats and Indices
 * copy the fake buffers back into typed arrays. Within one test the device and its fake stay the
 * same while a fresh mesh is built per case. Reading a buffer back needs its creation to have
 * succeeded, so the failure cases check for null pointers instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphicstest/devicefixture.h"
#include "scene/mesh.h"

namespace {

using KelvoGFX::Mesh;
using KelvoGFX::ModelVertex;
using KMAT::Vector3;

class MeshTest : public FakeDeviceTest {
protected:
    void SetUp() override {
        FakeDeviceTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no mesh is built on a
        // missing device.
        ASSERT_NE(MakeDevice(), nullptr);
    }

    // Builds the mesh and returns what it wrote to standard output.
    std::string Create(Mesh& mesh, const std::vector<int32_t>& indices, const std::vector<ModelVertex>& vertices) {
        // Declared ahead of CreateBuffers so that messages printed during the call land in the
        // capture.
        testsupport::CaptureStdout out;
        mesh.CreateBuffers(static_cast<int>(indices.size()), indices.data(), static_cast<int>(vertices.size()),
                           vertices.data());
        return out.Text();
    }

    static std::vector<float> VertexFloats(const Mesh& mesh) {
        // The cast gives null when the mesh has no vertex buffer, so use this helper after a
        // creation that succeeded.
        const auto& bytes = dynamic_cast<FakeVertexBuffer*>(mesh.GetVertexBuffer())->Bytes();
        std::vector<float> floats(bytes.size() / sizeof(float));
        // Copying with memcpy turns the byte store into real floats without breaking the aliasing
        // rules.
        std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
        return floats;
    }

    static std::vector<uint16_t> Indices(const Mesh& mesh) {
        const auto& bytes = dynamic_cast<FakeIndexBuffer*>(mesh.GetIndexBuffer())->Bytes();
        // Two bytes an index, in line with D3DFMT_INDEX16: a buffer of 6 bytes gives three values.
        std::vector<uint16_t> indices(bytes.size() / sizeof(uint16_t));
        std::memcpy(indices.data(), bytes.data(), indices.size() * sizeof(uint16_t));
        return indices;
    }
};

TEST_F(MeshTest, VerticesReachTheBufferAsEightyBytesWithTheFourthComponentOne) {
    ModelVertex vertex;
    // The w inputs 0, 7, -1 and 0.5 all differ from 1, so a w that was merely copied through would
    // show in the comparison below.
    vertex.position = Vector3(1.0f, 2.0f, 3.0f, 0.0f);
    vertex.normal = Vector3(4.0f, 5.0f, 6.0f, 7.0f);
    vertex.tangent = Vector3(8.0f, 9.0f, 10.0f, -1.0f);
    vertex.binormal = Vector3(11.0f, 12.0f, 13.0f, 0.5f);
    vertex.u = 0.25f;
    vertex.v = 0.75f;
    std::vector<ModelVertex> vertices(3, vertex);
    // Sets the third vertex apart from the first two. Its x is float 2 * 20 = 40 of the buffer,
    // which checks the stride.
    vertices[2].position.x = -1.0f;

    Mesh mesh(m_device);
    EXPECT_EQ(Create(mesh, {0, 1, 2}, vertices), "");
    EXPECT_EQ(mesh.GetVertexCount(), 3);
    EXPECT_EQ(mesh.GetIndexCount(), 3);
    // Pins both order and sizes: the declaration comes first, then three 16-bit indices in 6
    // bytes, then three vertices of 80 bytes in 240.
    EXPECT_EQ(m_fake.log,
              (std::vector<std::string>{"CreateVertexDeclaration 6",
                                        "CreateIndexBuffer 6 0 " + std::to_string(D3DFMT_INDEX16) + " " +
                                            std::to_string(D3DPOOL_MANAGED),
                                        "CreateVertexBuffer 240 0 0 " + std::to_string(D3DPOOL_MANAGED)}));

    // Four vectors of four floats, then u, v and two zeros make 20 floats, or 80 bytes. The zeros
    // fill the second texture coordinate pair, which the declaration places at byte 72.
    const std::vector<float> expected = {1, 2, 3, 1, 4, 5, 6, 1, 8, 9, 10, 1, 11, 12, 13, 1, 0.25f, 0.75f, 0, 0};
    std::vector<float> floats = VertexFloats(mesh);
    ASSERT_EQ(floats.size(), 60u);
    EXPECT_EQ(std::vector<float>(floats.begin(), floats.begin() + 20), expected);
    EXPECT_EQ(std::vector<float>(floats.begin() + 20, floats.begin() + 40), expected);
    EXPECT_FLOAT_EQ(floats[40], -1.0f);
    EXPECT_EQ(dynamic_cast<FakeVertexBuffer*>(mesh.GetVertexBuffer())->Unlocks(), 1);

    struct Element {
        int offset, type, usage, usageIndex;
    };
    const Element layout[] = {{0, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0},
                              {16, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_NORMAL, 0},
                              {32, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TANGENT, 0},
                              {48, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BINORMAL, 0},
                              {64, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0},
                              {72, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1}};
    // The fake lists the six real elements, without the D3DDECL_END entry that closes a Direct3D 9
    // declaration.
    const auto& elements = dynamic_cast<FakeVertexDeclaration*>(mesh.GetDeclaration())->Elements();
    ASSERT_EQ(elements.size(), 6u);
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].Stream, 0) << i;
        EXPECT_EQ(elements[i].Offset, layout[i].offset) << i;
        EXPECT_EQ(elements[i].Type, layout[i].type) << i;
        EXPECT_EQ(elements[i].Method, D3DDECLMETHOD_DEFAULT) << i;
        EXPECT_EQ(elements[i].Usage, layout[i].usage) << i;
        EXPECT_EQ(elements[i].UsageIndex, layout[i].usageIndex) << i;
    }
}

TEST_F(MeshTest, IndicesKeepTheirLowSixteenBitsAndOutOfRangeOnesAreMended) {
    struct Case {
        const char* what;
        std::vector<int32_t> indices;
        int vertexCount;
        std::vector<uint16_t> stored;
        std::string output;
    };
    // An index is cut to 16 bits before its range is checked: 70000 - 65536 = 4464 fits 5000
    // vertices, while 65543 becomes 7 and is past 5, so 0 is stored. Likewise -1 becomes 65535.
    // Two bad indices in one mesh still give one message. With 65537 vertices the complaint is
    // about the vertex count, and 65536 is the largest count that passes.
    const Case cases[] = {
        {"in range", {2, 0, 1}, 3, {2, 0, 1}, ""},
        {"wrapped", {70000, 1, 0}, 5000, {4464, 1, 0}, ""},
        {"out of range", {0, 3, -1}, 3, {0, 0, 0}, "MESH LOAD: ERROR Index out of range.\n"},
        {"wrapped out of range", {65536 + 7, 2, 1}, 5, {0, 2, 1}, "MESH LOAD: ERROR Index out of range.\n"},
        {"too many vertices", {70000, 65535, 0}, 65537, {4464, 65535, 0},
         "MESH LOAD: ERROR Mesh has more than 65536 vertices.\n"},
        {"exactly 65536", {65535, 0, 1}, 65536, {65535, 0, 1}, ""},
    };
    for (const Case& c : cases) {
        Mesh mesh(m_device);
        EXPECT_EQ(Create(mesh, c.indices, std::vector<ModelVertex>(c.vertexCount)), c.output) << c.what;
        EXPECT_EQ(Indices(mesh), c.stored) << c.what;
        EXPECT_EQ(mesh.GetVertexCount(), c.vertexCount) << c.what;
    }
}

TEST_F(MeshTest, SequentialMeshesIndexEveryVertexInOrder) {
    Mesh mesh(m_device);
    std::vector<ModelVertex> vertices(6);
    testsupport::CaptureStdout out;
    mesh.CreateSequential(6, vertices.data());
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(mesh.GetIndexCount(), 6);
    EXPECT_EQ(mesh.GetVertexCount(), 6);
    // With no index array given, vertex i gets index i.
    EXPECT_EQ(Indices(mesh), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(VertexFloats(mesh).size(), 6u * 20u);
}

TEST_F(MeshTest, FailedCreationsAreLoggedOnceAndTheMeshGoesOn) {
    struct Case {
        std::vector<const char*> failing;
        std::string output;
    };
    // Several failures share one line: the prefix appears once, the messages follow in the order
    // of the creation calls, and a single newline ends it.
    const Case cases[] = {
        {{"CreateVertexBuffer"}, "MESH LOAD: ERROR Failed to create vertex buffer.\n"},
        {{"CreateIndexBuffer"}, "MESH LOAD: ERROR Failed to create index buffer.\n"},
        {{"CreateVertexDeclaration"}, "MESH LOAD: ERROR Failed to create vertex declaration.\n"},
        {{"CreateVertexDeclaration", "CreateIndexBuffer", "CreateVertexBuffer"},
         "MESH LOAD: ERROR Failed to create vertex declaration.Failed to create index buffer."
         "Failed to create vertex buffer.\n"},
    };
    for (const Case& c : cases) {
        // Failures are requested before the mesh is made and must not outlast their case: the
        // second case expects the vertex buffer that the first one refused.
        for (const char* call : c.failing) m_fake.Fail(call);
        Mesh mesh(m_device);
        EXPECT_EQ(Create(mesh, {0, 1, 2}, std::vector<ModelVertex>(3)), c.output);
        bool noDeclaration = false, noIndices = false, noVertices = false;
        // Taking the element as a std::string makes the comparisons below work on text rather than
        // on char pointers.
        for (const std::string call : c.failing) {
            noDeclaration |= call == "CreateVertexDeclaration";
            noIndices |= call == "CreateIndexBuffer";
            noVertices |= call == "CreateVertexBuffer";
        }
        EXPECT_EQ(mesh.GetDeclaration() == nullptr, noDeclaration) << c.output;
        EXPECT_EQ(mesh.GetIndexBuffer() == nullptr, noIndices) << c.output;
        EXPECT_EQ(mesh.GetVertexBuffer() == nullptr, noVertices) << c.output;
        // The count stays what the caller passed, even when the vertex buffer is null.
        EXPECT_EQ(mesh.GetVertexCount(), 3);
    }
}

}  // namespace
