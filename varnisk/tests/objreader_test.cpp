/*
 * Checks the OBJ text reader from the bottom up: splitting into tokens, reading numbers, parsing
 * into a mesh, then computing normals. ParseObj fills positions and faces, and ComputeObjNormals
 * must run after it on the same mesh, since it derives face and vertex normals from them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "zt510/objreader.h"

namespace {

void ExpectNear(const KMAT::Vector3& actual, const KMAT::Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

TEST(ObjReader, TokensAndNumbers) {
    // Commas and line ends separate like blanks do, and a run of separators gives no empty token.
    // The six are v, 1, 2, 3, # and x.
    const auto tokens = ZT510::TokenizeObj("  v 1,2\t3\r\n\n# x  ");
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[0], "v");
    EXPECT_EQ(tokens[3], "3");
    EXPECT_EQ(tokens[4], "#");
    EXPECT_TRUE(ZT510::TokenizeObj(" ,\t").empty());

    struct Decimal {
        const char* token;
        double value;
    };
    // The longest numeric start counts and the rest is ignored: "1e" has an exponent without
    // digits and reads as 1. A token with no digits reads as 0 rather than failing.
    for (const Decimal& c : {Decimal{"1.5", 1.5}, Decimal{"-2e2", -200.0}, Decimal{"+.25x", 0.25}, Decimal{"3.", 3.0},
                             Decimal{"1e", 1.0}, Decimal{"abc", 0.0}, Decimal{"-", 0.0}, Decimal{".", 0.0},
                             Decimal{"7/8", 7.0}})
        EXPECT_DOUBLE_EQ(ZT510::ReadObjDecimal(c.token), c.value) << c.token;
    struct Integer {
        const char* token;
        long long value;
    };
    // Reading stops at the slash, which leaves the position index of a face corner. Unreadable
    // text gives 0, which is no valid index as faces count from one.
    for (const Integer& c : {Integer{"12/5/7", 12}, Integer{"3", 3}, Integer{"-1", -1}, Integer{"x1", 0},
                             Integer{"//4", 0}, Integer{"0", 0}})
        EXPECT_EQ(ZT510::ReadObjInteger(c.token), c.value) << c.token;
}

TEST(ObjReader, VerticesTurnYUpIntoZUpAndFacesCountFromOne) {
    struct Case {
        const char* text;
        size_t vertices;
        size_t faces;
    };
    // Records end by token count, not by line, so one line can hold a whole mesh. A # doesn't hide
    // the vertices after it, and a record cut short by the end of the text is dropped without
    // failing the parse.
    for (const Case& c : {Case{"v 1 2 3\nv 1 2 3\nv 1 2 3\nf 1/1/1 2/2/2 3/3/3\n", 3, 1},
                          Case{"v 1,2,3 v 1 2 3 v 1 2 3 v 0 0 0 f 1 2 3 4\n", 4, 1},  // a quad gives one triangle
                          Case{"v 1 2 3\nvn 0 0 1\nvt 0 1\ng g\ns 1\nusemtl m\nv 1 2 3\nv 1 2 3\nf 1 2 3\n", 3, 1},
                          Case{"v 1 2 3\n# two more: v 1 2 3 v 1 2 3\nf 1 2 3\n", 3, 1},
                          Case{"v 1 2 3\nv 1 2", 1, 0},  // ends after two numbers
                          Case{"v 1 2 3\nv 1 2 3\nv 1 2 3\nf 1", 3, 0}}) {
        ZT510::ObjMesh mesh;
        ASSERT_TRUE(ZT510::ParseObj(c.text, mesh)) << c.text;
        EXPECT_EQ(mesh.m_vertices.size(), c.vertices) << c.text;
        EXPECT_EQ(mesh.m_faces.size(), c.faces) << c.text;
        if (!mesh.m_vertices.empty()) {
            // File (x, y, z) is stored as (x, -z, y), so (1, 2, 3) becomes (1, -3, 2).
            ExpectNear(mesh.m_vertices[0].position, KMAT::Vector3(1.0f, -3.0f, 2.0f));
        }
        if (!mesh.m_faces.empty()) {
            EXPECT_EQ(mesh.m_faces[0], (std::array<int32_t, 3>{0, 1, 2})) << c.text;
        }
    }
}

TEST(ObjReader, AFaceNamingAVertexTheFileLacksRefusesTheWholeText) {
    const std::string vertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // With three vertices the valid indices are 1 to 3. The last case is too large for the int32_t
    // a face stores, and must be refused rather than cut down to fit.
    for (const char* face : {"f 0 1 2", "f -1 2 3", "f 1 2 4", "f 1 2 99999999999"}) {
        ZT510::ObjMesh mesh;
        // A leftover normal shows that a refused text also clears what the mesh held before.
        mesh.m_faceNormals.push_back(KMAT::Vector3(1, 0, 0));
        EXPECT_FALSE(ZT510::ParseObj(vertices + face, mesh)) << face;
        EXPECT_TRUE(mesh.m_vertices.empty()) << face;
        EXPECT_TRUE(mesh.m_faces.empty()) << face;
        EXPECT_TRUE(mesh.m_faceNormals.empty()) << face;
    }
    ZT510::ObjMesh mesh;
    // Indices are checked against the vertices of the whole text, so order doesn't matter.
    EXPECT_TRUE(ZT510::ParseObj("f 1 2 3\n" + vertices, mesh));  // a face before its vertices
    EXPECT_EQ(mesh.m_faces.size(), 1u);
}

TEST(ObjReader, ASharedVertexGetsTheNormalisedSumOfItsFacesAndALineFaceAZeroNormal) {
    // Two faces folded along their shared edge, and a vertex of no face.
    ZT510::ObjMesh mesh;
    ASSERT_TRUE(ZT510::ParseObj("v 0 0 0\nv 1 0 0\nv 0 0 -1\nv 0 1 0\nv 5 5 5\nf 1 2 3\nf 1 4 2\n", mesh));
    ZT510::ComputeObjNormals(mesh);
    ASSERT_EQ(mesh.m_faceNormals.size(), 2u);
    // Stored positions: (0,0,0), (1,0,0), (0,1,0), (0,0,1).
    ExpectNear(mesh.m_faceNormals[0], KMAT::Vector3(0.0f, 0.0f, 1.0f));
    // Face 1 4 2 has edges (0,0,1) and (1,0,0) from its first corner, and their cross product is
    // +Y. The shared vertex sums +Y and +Z to (0,1,1), which normalises to (0, h, h).
    ExpectNear(mesh.m_faceNormals[1], KMAT::Vector3(0.0f, 1.0f, 0.0f));
    const float h = 1.0f / std::sqrt(2.0f);
    ExpectNear(mesh.m_vertices[0].normal, KMAT::Vector3(0.0f, h, h));  // shared by both
    ExpectNear(mesh.m_vertices[2].normal, KMAT::Vector3(0.0f, 0.0f, 1.0f));
    ExpectNear(mesh.m_vertices[4].normal, KMAT::Vector3(0.0f, 0.0f, 0.0f));  // in no face

    // Parsing into the used mesh replaces its contents. The three points lie on a line, so the
    // cross product is zero, and it has to stay zero instead of being divided by its length.
    ASSERT_TRUE(ZT510::ParseObj("v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n", mesh));
    ZT510::ComputeObjNormals(mesh);
    ExpectNear(mesh.m_faceNormals[0], KMAT::Vector3(0.0f, 0.0f, 0.0f));
    for (const auto& v : mesh.m_vertices) ExpectNear(v.normal, KMAT::Vector3(0.0f, 0.0f, 0.0f));
}

}  // namespace
