#pragma once
// The OBJ model's text reader: vertices ("v") and triangles ("f") only, the
// file's y up turned into the engine's z up, and face and vertex normals.
// OBJ files come from outside: a face that names a vertex the file does not
// have refuses the whole text.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "records/modelvertex.h"
#include "vector3.h"

namespace ZT510 {

struct ObjMesh {
    std::vector<KelvoGFX::ModelVertex> m_vertices;       // in file order
    std::vector<std::array<int32_t, 3>> m_faces;         // zero-based vertex indices
    std::vector<KMAT::Vector3> m_faceNormals;            // one unit normal per face
};

// The tokens of text, split at any run of space, comma, tab, line feed and
// carriage return.
std::vector<std::string_view> TokenizeObj(std::string_view text);

// The longest leading decimal number of the token (sign, digits, point,
// exponent), read without regard to the locale; 0 when it starts with none.
double ReadObjDecimal(std::string_view token);

// The leading integer of the token, its sign included, stopping at the first
// character that is not a digit ("12/5/7" reads 12); 0 when it starts with
// none.
long long ReadObjInteger(std::string_view token);

// Parses the text into mesh (cleared first): "v x y z" appends the vertex
// (x, -z, y) with a zero normal, "f a b c" the face (a-1, b-1, c-1), every
// other token is passed over by itself (so a quad gives its first triangle).
// A "v" or "f" without three tokens after it ends the parse. False, with
// mesh cleared, when a face index lies outside 1 to the vertex count.
bool ParseObj(std::string_view text, ObjMesh& mesh);

// Each face's unit normal ((p1-p0) x (p2-p0), zero for a face whose points lie
// on one line), added to its three vertices, whose sums are then normalised
// (a vertex of no face keeps a zero normal).
void ComputeObjNormals(ObjMesh& mesh);

}  // namespace ZT510
