/*
 * Decides whether two convex shapes overlap and, if so, finds one contact with its point, normal
 * and depth. The work is done on the difference of the shapes, the points a - b, which holds the
 * origin when the shapes overlap. EnclosesOrigin moves a tetrahedron toward the origin until it
 * surrounds it; Solve then grows that into a polytope by picking the face closest to the origin,
 * asking Support for a point beyond it and letting Expand rebuild the faces around that point.
 * Once no useful point is left, the closest face supplies the contact.
 */
#include "convexsolver.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "bodyshape.h"
#include "matrix4.h"
#include "rigidbody.h"
#include "shapebase.h"

namespace KPHY {

namespace {

using KMAT::Vector3;

// Faces of the starting tetrahedron: vertices, then neighbours across edges 0-1, 1-2, 2-0.
constexpr int START_FACES[4][6] = {
    {0, 2, 1, 3, 2, 1},
    {0, 1, 3, 0, 2, 3},
    {1, 2, 3, 0, 3, 1},
    {2, 0, 3, 0, 1, 2},
};

// Rotation part of m, transposed, times d.
Vector3 ToShapeDirection(const KMAT::Matrix4& m, const Vector3& d) {
    // The transpose is right even when the matrix carries scale, because (M p) dot d equals p dot
    // (transposed M times d). No inverse and no normalizing are needed to find the farthest point.
    return Vector3(m(0, 0) * d.x + m(1, 0) * d.y + m(2, 0) * d.z, m(0, 1) * d.x + m(1, 1) * d.y + m(2, 1) * d.z,
                   m(0, 2) * d.x + m(1, 2) * d.y + m(2, 2) * d.z);
}

Vector3 ShapeSupport(const BodyShape& shape, const KMAT::Matrix4& m, const Vector3& d) {
    Vector3 local = ToShapeDirection(m, d);
    return m.TransformPoint(shape.m_shape->GetSupportPoint(local));
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The transforms are taken once here, so the bodies must not move between building the solver and
// calling Solve.
ConvexSolver::ConvexSolver(const BodyShape& a, const BodyShape& b)
    : m_a(a), m_b(b), m_transformA(a.GetWorldTransform()), m_transformB(b.GetWorldTransform()) {}

// Stores the point of A - B farthest along d. With a slot number it overwrites that slot; with
// APPEND it adds a vertex only if that gains ground on the closest face, so FindClosestFace has to
// run first.
bool ConvexSolver::Support(Vector3 d, int slot) {
    // A sphere normalizes the direction; a zero one would give no point at all.
    if (d.LengthSquared() == 0.0f) d = Vector3(1.0f, 0.0f, 0.0f);
    const Vector3 a = ShapeSupport(m_a, m_transformA, d);
    const Vector3 b = ShapeSupport(m_b, m_transformB, -d);
    const Vector3 w = a - b;
    if (slot == APPEND) {
        if (m_vertexCount >= MAX_VERTICES) return false;
        // The new point lies less than TOLERANCE beyond the closest face, so that face is taken as
        // part of the real surface. Solve reads this false, like the one for a full vertex array,
        // as the signal to stop and use the current face.
        if (w.Dot(m_normals[m_closestFace]) - m_closestDistance < TOLERANCE) return false;
        slot = m_vertexCount++;
    }
    m_vertices[slot] = w;
    m_supportA[slot] = a;
    m_supportB[slot] = b;
    return true;
}

Vector3 ConvexSolver::FaceNormal(int face) const {
    const Face& f = m_faces[face];
    const Vector3& w0 = m_vertices[f.m_vertices[0]];
    Vector3 n = (m_vertices[f.m_vertices[1]] - w0).Cross(m_vertices[f.m_vertices[2]] - w0);
    const float length = n.Length();
    // Written as a negated comparison so that a NaN length takes this branch as well as a zero
    // one.
    if (!(length > 0.0f)) return Vector3();
    return n / length;
}

// A vertex and its two source points share one slot number, so the three arrays must be reordered
// together or the contact point would be built from the wrong supports.
void ConvexSolver::SwapSlots(int i, int j) {
    std::swap(m_vertices[i], m_vertices[j]);
    std::swap(m_supportA[i], m_supportA[j]);
    std::swap(m_supportB[i], m_supportB[j]);
}

bool ConvexSolver::Solve(Result& result) {
    // On success the tetrahedron is left in slots 0 to 3, wound so that START_FACES gives outward
    // normals.
    if (!EnclosesOrigin()) return false;

    for (int f = 0; f < 4; ++f) {
        Face& face = m_faces[f];
        for (int k = 0; k < 3; ++k) {
            face.m_vertices[k] = START_FACES[f][k];
            face.m_adjacent[k] = START_FACES[f][3 + k];
        }
        face.m_obsolete = 0;
        m_visited[f] = 0;
    }
    for (int f = 0; f < 4; ++f) m_normals[f] = FaceNormal(f);
    m_faceCount = 4;
    m_vertexCount = 4;
    m_horizonCount = 0;

    for (;;) {
        if (!FindClosestFace()) return false;
        if (!Support(m_normals[m_closestFace], APPEND)) break;
        // A failed expansion leaves the face links incomplete, so the search ends without a
        // contact.
        if (!Expand()) return false;
    }
    return ContactFromClosestFace(result);
}

bool ConvexSolver::EnclosesOrigin() {
    Vector3 start = m_a.GetWorldCenter() - m_b.GetWorldCenter();
    // Concentric shapes: any axis separates the first two points.
    if (start.LengthSquared() == 0.0f) start = Vector3(1.0f, 0.0f, 0.0f);
    Support(start, 0);
    Support(-start, 1);

    Vector3* w = m_vertices;
    const Vector3 ab = w[1] - w[0];
    // The part of the direction to the origin that is perpendicular to the line w0-w1. It vanishes
    // when the origin lies on that line, and a perpendicular built from ab takes its place: ab =
    // (0, 0, -2) gives (-2, 0, 0).
    Vector3 d = ab.Cross(-w[0]).Cross(ab);
    if (d.LengthSquared() < TOLERANCE)
        d = (ab.x != 0.0f || ab.y != 0.0f) ? Vector3(-ab.y, ab.x, 0.0f) : Vector3(ab.z, 0.0f, 0.0f);
    Support(d, 2);
    // Winds the base triangle so that its normal points to the origin's side. The swaps in the
    // loop keep this winding, so d keeps pointing toward the origin.
    if ((-w[0]).Dot((w[1] - w[0]).Cross(w[2] - w[0])) < 0.0f) SwapSlots(1, 2);
    d = (w[1] - w[0]).Cross(w[2] - w[0]);

    for (int iteration = 0; iteration < MAX_SIMPLEX_ITERATIONS; ++iteration) {
        Support(d, 3);
        // Even the farthest point along d does not get past the origin, so a plane separates the
        // shapes.
        if (w[3].Dot(d) <= 0.0f) return false;
        // Tests the three side faces that meet at w3. If the origin is outside one, that face
        // becomes the new base and the vertex left over moves to slot 3, where the next Support
        // call overwrites it. The base needs no test, as d already points from it toward the
        // origin.
        if ((-w[2]).Dot((w[0] - w[2]).Cross(w[3] - w[2])) > TOLERANCE) {
            // Keep (w2, w0, w3).
            SwapSlots(1, 2);
            SwapSlots(2, 3);
            SwapSlots(0, 1);
        } else if ((-w[1]).Dot((w[2] - w[1]).Cross(w[3] - w[1])) > TOLERANCE) {
            // Keep (w1, w2, w3).
            SwapSlots(0, 1);
            SwapSlots(1, 2);
            SwapSlots(2, 3);
        } else if ((-w[0]).Dot((w[1] - w[0]).Cross(w[3] - w[0])) > TOLERANCE) {
            // Keep (w0, w1, w3).
            SwapSlots(2, 3);
        } else {
            return true;
        }
        d = (w[1] - w[0]).Cross(w[2] - w[0]);
    }
    // Running out of iterations counts as no overlap.
    return false;
}

// Finds the live face whose plane is closest to the origin. Replaced faces stay in the array
// marked obsolete, so indices held in m_adjacent remain valid. A live face with a zero normal ends
// the search, since no distance can be measured along it.
bool ConvexSolver::FindClosestFace() {
    int best = -1;
    float bestDistance = 0.0f;
    for (int f = 0; f < m_faceCount; ++f) {
        if (m_faces[f].m_obsolete) continue;
        const Vector3& n = m_normals[f];
        if (n.LengthSquared() == 0.0f) return false;
        const float distance = m_vertices[m_faces[f].m_vertices[0]].Dot(n);
        if (best < 0 || distance < bestDistance) {
            best = f;
            bestDistance = distance;
        }
    }
    if (best < 0) return false;
    m_closestFace = best;
    m_closestDistance = bestDistance;
    return true;
}

// Marks the connected faces that p can see and records the edges where they meet faces it cannot
// see. A horizon entry names the obsolete face and its edge number, from which Expand takes both
// end points and the surviving neighbour.
bool ConvexSolver::Flood(int face, const Vector3& p) {
    if (m_visited[face]) return true;
    m_visited[face] = 1;
    m_faces[face].m_obsolete = 1;
    bool horizon[3];
    for (int e = 0; e < 3; ++e) {
        const int g = m_faces[face].m_adjacent[e];
        // A face in the same plane as p counts as not visible and is kept.
        horizon[e] = (p - m_vertices[m_faces[g].m_vertices[0]]).Dot(m_normals[g]) <= 0.0f;
        if (!horizon[e]) continue;
        if (m_horizonCount >= MAX_HORIZON) return false;
        m_horizon[m_horizonCount++] = {face, e};
    }
    for (int e = 0; e < 3; ++e)
        if (!horizon[e] && !Flood(m_faces[face].m_adjacent[e], p)) return false;
    return true;
}

bool ConvexSolver::Expand() {
    const int p = m_vertexCount - 1;
    bool ok = Flood(m_closestFace, m_vertices[p]);

    const int firstNew = m_faceCount;
    for (int h = 0; ok && h < m_horizonCount; ++h) {
        if (m_faceCount >= MAX_FACES) {
            ok = false;
            break;
        }
        const Face& old = m_faces[m_horizon[h].m_face];
        const int e = m_horizon[h].m_edge;
        const int from = old.m_vertices[e], to = old.m_vertices[(e + 1) % 3];
        const int outside = old.m_adjacent[e];
        const int created = m_faceCount++;
        // Keeping the old edge's direction from -> to gives the new face the winding of the one it
        // replaces, so its normal also points outward. The two -1 links are filled in once all new
        // faces exist.
        m_faces[created] = Face{{from, to, p}, {outside, -1, -1}, 0};
        m_visited[created] = 0;
        m_normals[created] = FaceNormal(created);

        // The outside face now borders the new face across the same edge (to -> from).
        Face& neighbour = m_faces[outside];
        // Both end points are compared first because a neighbour may touch the same old face along
        // more than one edge, and the face index alone could then pick the wrong link.
        int slot = -1;
        for (int k = 0; k < 3 && slot < 0; ++k)
            if (neighbour.m_adjacent[k] == m_horizon[h].m_face && neighbour.m_vertices[k] == to &&
                neighbour.m_vertices[(k + 1) % 3] == from)
                slot = k;
        for (int k = 0; k < 3 && slot < 0; ++k)
            if (neighbour.m_adjacent[k] == m_horizon[h].m_face) slot = k;
        if (slot >= 0) neighbour.m_adjacent[slot] = created;
    }

    // Link the new faces around p: across (to -> p) lies the face starting at
    // `to`, across (p -> from) the face ending at `from`.
    for (int f = firstNew; ok && f < m_faceCount; ++f) {
        Face& face = m_faces[f];
        for (int g = firstNew; g < m_faceCount; ++g) {
            if (m_faces[g].m_vertices[0] == face.m_vertices[1]) face.m_adjacent[1] = g;
            if (m_faces[g].m_vertices[1] == face.m_vertices[0]) face.m_adjacent[2] = g;
        }
        // A link still at -1 means the horizon is not a closed loop, and the next flood would
        // index the face array with it.
        ok = face.m_adjacent[1] >= 0 && face.m_adjacent[2] >= 0;
    }

    // The flood reached only faces made before this expansion.
    std::memset(m_visited, 0, size_t(firstNew));
    m_horizonCount = 0;
    return ok;
}

bool ConvexSolver::ContactFromClosestFace(Result& result) const {
    const Face& face = m_faces[m_closestFace];
    const int i = face.m_vertices[0], j = face.m_vertices[1], k = face.m_vertices[2];
    const Vector3 n = m_normals[m_closestFace];
    const float d = m_closestDistance;

    const Vector3 e1 = m_vertices[j] - m_vertices[i];
    const Vector3 e2 = m_vertices[k] - m_vertices[i];
    // From vertex i to the point of the face's plane nearest the origin. Writing it as s * e1 + t
    // * e2 gives two linear equations. With e1 = (4, 0, 0), e2 = (0, 4, 0) and v = (1, 1, 0), den
    // is 256 and s and t are both 64 / 256 = 0.25.
    const Vector3 v = n * d - m_vertices[i];
    const float e11 = e1.LengthSquared(), e22 = e2.LengthSquared(), e12 = e1.Dot(e2);
    const float den = e22 * e11 - e12 * e12;
    const float s = (v.Dot(e1) * e22 - v.Dot(e2) * e12) / den;
    const float t = (v.Dot(e2) * e11 - v.Dot(e1) * e12) / den;

    // The same weights applied to the source points give the matching point on each shape; the
    // contact lies midway between them.
    const Vector3 a = m_supportA[i] + (m_supportA[j] - m_supportA[i]) * s + (m_supportA[k] - m_supportA[i]) * t;
    const Vector3 b = m_supportB[i] + (m_supportB[j] - m_supportB[i]) * s + (m_supportB[k] - m_supportB[i]) * t;
    const Vector3 point = (a + b) * 0.5f;
    // A face without area makes den zero, and the infinities or NaNs that follow are stopped here.
    if (!IsFinite(point) || !IsFinite(n) || !std::isfinite(d)) return false;
    // The nearest face beyond the origin: the polytope does not hold it, so the
    // shapes are apart (the simplex tests' fixed tolerance lets the difference of
    // small shapes pass them at a distance).
    if (d < -TOLERANCE) return false;
    result.m_point = point;
    // n points out of A - B, so moving A along -n separates the shapes. The reported normal thus
    // points from B toward A.
    result.m_normal = -n;
    result.m_penetration = d;
    return true;
}

}  // namespace KPHY
