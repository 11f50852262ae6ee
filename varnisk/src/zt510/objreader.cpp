/*
 * Reads the vertices and triangles of an OBJ text into a mesh and works out its normals. ParseObj
 * splits the text into tokens, collects "v" and "f" records with the number readers, and checks
 * the face indices at the end. ComputeObjNormals is a separate second step that relies on those
 * checked indices and on the zero normals ParseObj leaves.
 */
#include "zt510/objreader.h"

#include <charconv>
#include <string>

namespace ZT510 {

namespace {

// A slash is no separator, so a corner such as "7/2/3" stays one token.
constexpr std::string_view kSeparators = " ,\t\n\r";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the leading decimal number of s: [sign] digits [. digits]
// [e [sign] digits], with at least one digit before the exponent.
size_t DecimalLength(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // A lone sign or point is no number, while "5." and ".5" both are.
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent counts only if a digit follows it. "2e" gives length 1, since i stays
        // before the "e"; "1.5e-3x" gives 6.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Zero for a zero vector (a face whose points lie on one line).
KMAT::Vector3 Normalised(KMAT::Vector3 v) {
    if (v.LengthSquared() == 0.0f) return KMAT::Vector3(0.0f, 0.0f, 0.0f);
    v.Normalize();
    return v;
}

}  // namespace

std::vector<std::string_view> TokenizeObj(std::string_view text) {
    std::vector<std::string_view> tokens;
    size_t at = text.find_first_not_of(kSeparators);
    while (at != std::string_view::npos) {
        const size_t end = text.find_first_of(kSeparators, at);
        tokens.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = text.find_first_not_of(kSeparators, end);
    }
    return tokens;
}

// Text after the number is ignored, so "1.5abc" reads as 1.5. A token without a number, or one out
// of double's range, gives 0.
double ReadObjDecimal(std::string_view token) {
    const size_t length = DecimalLength(token);
    if (length == 0) return 0.0;
    std::string_view number = token.substr(0, length);
    if (number.front() == '+') number.remove_prefix(1);  // from_chars takes no plus sign
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    return error == std::errc() ? value : 0.0;
}

// Reading stops at the first character that is no digit, so "7/2/3" gives 7, the vertex index.
// Failure and overflow give 0, which ParseObj then refuses as an index.
long long ReadObjInteger(std::string_view token) {
    long long value = 0;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    (void)end;
    return error == std::errc() ? value : 0;
}

bool ParseObj(std::string_view text, ObjMesh& mesh) {
    mesh.m_vertices.clear();
    mesh.m_faces.clear();
    mesh.m_faceNormals.clear();
    const std::vector<std::string_view> tokens = TokenizeObj(text);
    std::vector<std::array<long long, 3>> faces;
    for (size_t i = 0; i < tokens.size(); ++i) {
        // The whole token must match, so "vn" and "vt" are passed over, and their numbers after
        // them.
        const bool vertex = tokens[i] == "v";
        if (!vertex && tokens[i] != "f") continue;
        // A record cut short by the end of the text ends the reading without an error; the records
        // before it are kept.
        if (tokens.size() - i - 1 < 3) break;
        if (vertex) {
            KelvoGFX::ModelVertex record;
            const float x = static_cast<float>(ReadObjDecimal(tokens[i + 1]));
            const float y = static_cast<float>(ReadObjDecimal(tokens[i + 2]));
            const float z = static_cast<float>(ReadObjDecimal(tokens[i + 3]));
            // A quarter turn about x that makes the file's y the mesh's z: (1, 2, 3) becomes (1,
            // -3, 2). Being a pure rotation, it keeps the winding of the faces.
            record.position = KMAT::Vector3(x, -z, y);
            record.normal = KMAT::Vector3(0.0f, 0.0f, 0.0f);
            record.tangent = KMAT::Vector3(0.0f, 0.0f, 0.0f);
            record.binormal = KMAT::Vector3(0.0f, 0.0f, 0.0f);
            mesh.m_vertices.push_back(record);
        } else {
            faces.push_back({ReadObjInteger(tokens[i + 1]), ReadObjInteger(tokens[i + 2]), ReadObjInteger(tokens[i + 3])});
        }
        i += 3;
    }
    // Faces may come before the vertices they name: the indices are checked
    // against the whole file's vertex count.
    const long long count = static_cast<long long>(mesh.m_vertices.size());
    for (const std::array<long long, 3>& face : faces) {
        for (long long index : face) {
            // File indices start at 1 and stored ones at 0. One bad index empties the mesh, so a
            // caller never gets half of the faces.
            if (index < 1 || index > count) {
                mesh.m_vertices.clear();
                mesh.m_faces.clear();
                return false;
            }
        }
        mesh.m_faces.push_back({static_cast<int32_t>(face[0] - 1), static_cast<int32_t>(face[1] - 1),
                                static_cast<int32_t>(face[2] - 1)});
    }
    return true;
}

void ComputeObjNormals(ObjMesh& mesh) {
    mesh.m_faceNormals.clear();
    for (const std::array<int32_t, 3>& face : mesh.m_faces) {
        KelvoGFX::ModelVertex& a = mesh.m_vertices[static_cast<size_t>(face[0])];
        KelvoGFX::ModelVertex& b = mesh.m_vertices[static_cast<size_t>(face[1])];
        KelvoGFX::ModelVertex& c = mesh.m_vertices[static_cast<size_t>(face[2])];
        // The order of the corners sets the side: (0,0,0), (1,0,0), (0,1,0) give (0,0,1). The unit
        // length makes each face count equally at a vertex, whatever its area.
        const KMAT::Vector3 n = Normalised((b.position - a.position).Cross(c.position - a.position));
        mesh.m_faceNormals.push_back(n);
        for (KelvoGFX::ModelVertex* v : {&a, &b, &c}) v->normal = v->normal + n;
    }
    // A vertex that no face uses, or whose face normals cancel out, keeps a zero normal instead of
    // being divided by zero.
    for (KelvoGFX::ModelVertex& v : mesh.m_vertices)
        if (v.normal.LengthSquared() != 0.0f) v.normal.Normalize();
}

}  // namespace ZT510
