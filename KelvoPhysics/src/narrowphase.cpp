/*
 * Turns the candidate pairs of the broad phase into contacts. RunNarrowPhase looks up a test by
 * the two shape types and calls it; each test measures the overlap and hands its result to
 * AddContact, which fills a contact of the world's resolver. Spheres and boxes have tests of their
 * own, while pairs with a mesh go through ConvexSolver. In each test the normal points from the
 * contact's second body toward its first, so a change to the body order must turn the normal too.
 */
#include "narrowphase.h"

#include <cmath>

#include "bodyshape.h"
#include "contact.h"
#include "convexsolver.h"
#include "matrix4.h"
#include "physicsworld.h"
#include "rigidbody.h"
#include "shapebase.h"
#include "shapebox.h"
#include "shapesphere.h"

namespace KPHY {

namespace {

using KMAT::Vector3;

constexpr float PARALLEL_AXIS = 1e-4f;  // squared length of a cross axis below which edges are parallel
// Compared with a * b - c * c, which for unit directions is the squared sine of the angle between
// the edges; 1e-4 is thus a sine of 0.01, a little over half a degree.
constexpr float PARALLEL_EDGES = 1e-4f;

float Component(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
void SetComponent(Vector3& v, int i, float value) { (i == 0 ? v.x : i == 1 ? v.y : v.z) = value; }

// A box or sphere placed in the world: position and the three axes of its frame.
struct Frame {
    // Columns 0 to 2 of the matrix are the axes and column 3 is the position. The axes are not
    // normalized, so scale in the transform stays in them and in ToWorld.
    explicit Frame(const BodyShape& shape) {
        const KMAT::Matrix4 m = shape.GetWorldTransform();
        m_position = Vector3(m(0, 3), m(1, 3), m(2, 3));
        for (int i = 0; i < 3; ++i) m_axes[i] = Vector3(m(0, i), m(1, i), m(2, i));
    }
    Vector3 ToWorld(const Vector3& local) const {
        return m_position + m_axes[0] * local.x + m_axes[1] * local.y + m_axes[2] * local.z;
    }
    Vector3 m_position;
    Vector3 m_axes[3];
};

// A sphere's radius in the world: its local transform's first diagonal
// element scales it, as in the broad phase and the support mapping.
float WorldRadius(const BodyShape& sphere) {
    return static_cast<const ShapeSphere*>(sphere.m_shape)->m_radius * std::fabs(sphere.m_shape->m_localTransform(0, 0));
}

// Half the length of the box's shadow on n, which must have unit length. An unrotated box with
// half extents (1, 1, 1) and n = (0.6, 0.8, 0) gives 0.6 + 0.8 = 1.4.
float Projection(const Frame& box, const Vector3& half, const Vector3& n) {
    return half.x * std::fabs(n.Dot(box.m_axes[0])) + half.y * std::fabs(n.Dot(box.m_axes[1])) +
           half.z * std::fabs(n.Dot(box.m_axes[2]));
}

// The point between two edges (centre point, direction, half length); the
// fallback when the edges are parallel or the closest points leave an edge.
Vector3 EdgeContactPoint(const Vector3& pA, const Vector3& dA, float sA, const Vector3& pB, const Vector3& dB, float sB,
                         bool useA) {
    // Finds the nearest points of the two lines as pA + dA * mA and pB + dB * mB. With pA at the
    // origin along x and pB = (1, 2, 1) along y, mA is 1 and mB is -2, giving (1, 0, 0) and (1, 0,
    // 1), so the result is (1, 0, 0.5) if both edges are long enough.
    const float a = dA.LengthSquared(), b = dB.LengthSquared(), c = dA.Dot(dB);
    const float den = a * b - c * c;
    const Vector3 w = pA - pB;
    const Vector3& fallback = useA ? pA : pB;
    if (std::fabs(den) < PARALLEL_EDGES) return fallback;
    const float mA = (c * dB.Dot(w) - b * dA.Dot(w)) / den;
    if (mA > sA || mA < -sA) return fallback;
    const float mB = (a * dB.Dot(w) - c * dA.Dot(w)) / den;
    if (mB > sB || mB < -sB) return fallback;
    return ((pA + dA * mA) + (pB + dB * mB)) * 0.5f;
}

}  // namespace

// The table is indexed by first type times SHAPE_TYPE_COUNT plus second type. Each mixed pair is
// entered in both orders, as RunNarrowPhase does not sort the two shapes by type.
NarrowPhase::NarrowPhase(PhysicsWorld* world) : m_world(world) {
    const int n = SHAPE_TYPE_COUNT;
    m_pairTests[n * ShapeBase::BOX + ShapeBase::BOX] = &NarrowPhase::BoxBox;
    m_pairTests[n * ShapeBase::BOX + ShapeBase::SPHERE] = &NarrowPhase::BoxSphere;
    m_pairTests[n * ShapeBase::SPHERE + ShapeBase::BOX] = &NarrowPhase::SphereBox;
    m_pairTests[n * ShapeBase::SPHERE + ShapeBase::SPHERE] = &NarrowPhase::SphereSphere;
    for (int other : {int(ShapeBase::BOX), int(ShapeBase::SPHERE), int(ShapeBase::MESH)}) {
        m_pairTests[n * ShapeBase::MESH + other] = &NarrowPhase::ConvexConvex;
        m_pairTests[n * other + ShapeBase::MESH] = &NarrowPhase::ConvexConvex;
    }
}

// An unknown type gives null, and the caller then passes over the pair.
NarrowPhase::PairTest NarrowPhase::GetPairTest(int firstType, int secondType) const {
    if (firstType < 0 || firstType >= SHAPE_TYPE_COUNT || secondType < 0 || secondType >= SHAPE_TYPE_COUNT)
        return nullptr;
    return m_pairTests[SHAPE_TYPE_COUNT * firstType + secondType];
}

void PhysicsWorld::RunNarrowPhase() {
    NarrowPhase& np = m_narrowPhase;
    // The pair counter may stand above MAX_PAIRS; limiting it here keeps the loop within that many
    // entries.
    const unsigned count = np.m_pairCount < NarrowPhase::MAX_PAIRS ? np.m_pairCount : NarrowPhase::MAX_PAIRS;
    for (unsigned i = 0; i < count; ++i) {
        BodyShapePair& pair = np.m_pairs[i];
        if (!pair.m_first || !pair.m_second || !pair.m_first->m_shape || !pair.m_second->m_shape) continue;
        // A body's own shapes never collide with each other.
        if (!pair.m_first->m_body || pair.m_first->m_body == pair.m_second->m_body || !pair.m_second->m_body)
            continue;
        const NarrowPhase::PairTest test =
            np.GetPairTest(pair.m_first->m_shape->m_type, pair.m_second->m_shape->m_type);
        if (test) (np.*test)(*pair.m_first, *pair.m_second);
    }
}

Contact* NarrowPhase::AddContact(RigidBody* first, RigidBody* second, const Vector3& point, const Vector3& normal,
                                 float penetration) {
    Contact* contact = m_world->m_contactResolver.NewContact();
    if (!contact) return nullptr;
    contact->m_bodies[0] = first;
    contact->m_bodies[1] = second;
    contact->m_contactPoint = point;
    contact->m_contactNormal = normal;
    contact->m_penetration = penetration;
    contact->m_friction = (first->m_friction + second->m_friction) * 0.5f;
    contact->m_restitution = (first->m_restitution + second->m_restitution) * 0.5f;
    return contact;
}

void NarrowPhase::SphereSphere(BodyShape& a, BodyShape& b) {
    const Vector3 cA = a.GetWorldCenter(), cB = b.GetWorldCenter();
    const Vector3 d = cA - cB;
    const float l = d.Length();
    const float r = WorldRadius(a) + WorldRadius(b);
    // Spheres that only touch make no contact. Radii 1 and 2 at distance 2.5 give a penetration of
    // 0.5.
    if (l >= r) return;
    // Concentric spheres have no direction between them, so the x axis is used instead of dividing
    // by zero.
    const Vector3 normal = d.LengthSquared() == 0.0f ? Vector3(1.0f, 0.0f, 0.0f) : d / l;
    AddContact(a.m_body, b.m_body, cA + d * 0.5f, normal, r - l);
}

// Works in the box's frame: the sphere's centre is clamped to the box, which gives the box's
// nearest point, and the contact runs from that point to the centre.
void NarrowPhase::SphereBox(BodyShape& s, BodyShape& x) {
    const Frame box(x);
    const Vector3 c = s.GetWorldCenter();
    const Vector3 rel = c - box.m_position;
    // Dot products with the box axes express the centre in box coordinates, where the faces lie at
    // plus and minus the half extents.
    const Vector3 p(box.m_axes[0].Dot(rel), box.m_axes[1].Dot(rel), box.m_axes[2].Dot(rel));
    const Vector3& h = static_cast<const ShapeBox*>(x.m_shape)->m_halfExtents;
    const float r = WorldRadius(s);
    // Leaves early when the centre lies more than the radius beyond a face along one of the box
    // axes.
    if (std::fabs(p.x) - r > h.x || std::fabs(p.y) - r > h.y || std::fabs(p.z) - r > h.z) return;

    Vector3 q = p;
    for (int i = 0; i < 3; ++i) {
        const float limit = Component(h, i);
        const float v = Component(q, i);
        SetComponent(q, i, v > limit ? limit : v < -limit ? -limit : v);
    }
    const Vector3 point = box.ToWorld(q);
    const Vector3 v = c - point;
    const float l = v.Length();
    if (l != 0.0f) {
        AddContact(s.m_body, x.m_body, point, v / l, r - l);
        return;
    }
    // The nearest point coincides with the centre, so v has no direction and a box axis must serve
    // as the normal.
    int axis = 0;
    if (p.x != 0.0f || p.y != 0.0f || p.z != 0.0f) {
        for (int i = 1; i < 3; ++i)
            if (std::fabs(Component(p, i)) > std::fabs(Component(p, axis))) axis = i;
        // The sphere is pushed out on the side where its centre lies. With radius 1, half extent 2
        // and pa = -1.5 the normal is the negative axis and the depth 1 + 2 - 1.5 = 1.5.
        const float pa = Component(p, axis);
        const Vector3 normal = pa < 0.0f ? -box.m_axes[axis] : box.m_axes[axis];
        AddContact(s.m_body, x.m_body, point, normal, r + Component(h, axis) - std::fabs(pa));
    } else {
        // At the exact centre no side is preferred, so the axis with the smallest half extent
        // gives the shortest way out.
        for (int i = 1; i < 3; ++i)
            if (Component(h, i) < Component(h, axis)) axis = i;
        AddContact(s.m_body, x.m_body, point, box.m_axes[axis], r + Component(h, axis));
    }
}

// Swapping the arguments makes the sphere the first body of the contact, and SphereBox's normal
// fits that order.
void NarrowPhase::BoxSphere(BodyShape& x, BodyShape& s) { SphereBox(s, x); }

// Separating axis test over 15 directions: the three axes of each box and the nine cross products
// of their edges. One axis with a gap proves the boxes apart; otherwise the axis of least overlap
// decides between a face and an edge contact.
void NarrowPhase::BoxBox(BodyShape& a, BodyShape& b) {
    const Frame fa(a), fb(b);
    const Vector3& hA = static_cast<const ShapeBox*>(a.m_shape)->m_halfExtents;
    const Vector3& hB = static_cast<const ShapeBox*>(b.m_shape)->m_halfExtents;
    const Vector3 t = fb.m_position - fa.m_position;

    int best = -1, bestFace = -1;
    float bestOverlap = 0.0f, bestFaceOverlap = 0.0f;
    for (int k = 0; k < 15; ++k) {
        // Indices 0 to 2 are A's axes, 3 to 5 B's, and from 6 on the edge pairs; k = 10 gives (10
        // - 6) / 3 = 1 and (10 - 6) % 3 = 1, the cross product of both second axes.
        Vector3 n = k < 3 ? fa.m_axes[k] : k < 6 ? fb.m_axes[k - 3] : fa.m_axes[(k - 6) / 3].Cross(fb.m_axes[(k - 6) % 3]);
        // Nearly parallel edges give a cross product too short to normalize reliably, and the face
        // axes cover that direction.
        if (n.LengthSquared() < PARALLEL_AXIS) continue;
        n.Normalize();
        const float overlap = Projection(fa, hA, n) + Projection(fb, hB, n) - std::fabs(t.Dot(n));
        if (overlap < 0.0f) return;
        // The strict comparison lets the earlier axis win a tie, so a face is preferred to an edge
        // pair of equal overlap.
        if (best < 0 || overlap < bestOverlap) {
            best = k;
            bestOverlap = overlap;
        }
        // The best face axis is kept even when an edge pair wins, because it chooses the fallback
        // point of the edge contact.
        if (k < 6 && (bestFace < 0 || overlap < bestFaceOverlap)) {
            bestFace = k;
            bestFaceOverlap = overlap;
        }
    }
    if (best < 0) return;

    // A face of one box against the deepest vertex of the other.
    auto pointFace = [this, best, bestOverlap](const BodyShape& face, const Frame& ff, const BodyShape& vertex,
                                               const Frame& fv, const Vector3& hv, const Vector3& offset) {
        Vector3 normal = ff.m_axes[best < 3 ? best : best - 3];
        normal.Normalize();
        // Turns the normal from the vertex box toward the face box, which becomes the first body.
        if (normal.Dot(offset) > 0.0f) normal = -normal;
        // Picks the corner farthest along the normal, the one deepest in the face box. With half
        // extents (1, 1, 1), unrotated axes and normal (0, -1, 0) it is (1, -1, 1). An axis at
        // right angles to the normal keeps its positive side.
        Vector3 corner = hv;
        for (int k = 0; k < 3; ++k)
            if (fv.m_axes[k].Dot(normal) < 0.0f) SetComponent(corner, k, -Component(corner, k));
        AddContact(face.m_body, vertex.m_body, fv.ToWorld(corner), normal, bestOverlap);
    };
    if (best < 3) {
        pointFace(a, fa, b, fb, hB, t);
    } else if (best < 6) {
        pointFace(b, fb, a, fa, hA, -t);
    } else {
        const int i = (best - 6) / 3, j = (best - 6) % 3;
        Vector3 n = fa.m_axes[i].Cross(fb.m_axes[j]);
        n.Normalize();
        if (n.Dot(t) > 0.0f) n = -n;
        // Finds the middle of the touching edge on each box: the component along the edge is zero,
        // and the others take the side facing the other box. As n points toward A, A's edge lies
        // against n and B's along it.
        Vector3 edgeA = hA, edgeB = hB;
        for (int k = 0; k < 3; ++k) {
            if (k == i) SetComponent(edgeA, k, 0.0f);
            else if (fa.m_axes[k].Dot(n) > 0.0f) SetComponent(edgeA, k, -Component(edgeA, k));
            if (k == j) SetComponent(edgeB, k, 0.0f);
            else if (fb.m_axes[k].Dot(n) < 0.0f) SetComponent(edgeB, k, -Component(edgeB, k));
        }
        // If the edges give no usable point, the edge centre of the box that does not own the best
        // face axis is taken, so a best face on B selects A's edge.
        const Vector3 point = EdgeContactPoint(fa.ToWorld(edgeA), fa.m_axes[i], Component(hA, i), fb.ToWorld(edgeB),
                                               fb.m_axes[j], Component(hB, j), bestFace > 2);
        AddContact(a.m_body, b.m_body, point, n, bestOverlap);
    }
}

// Needs only support points from the shapes, so it serves a mesh against a box, a sphere or
// another mesh. The result is read only after Solve returns true.
void NarrowPhase::ConvexConvex(BodyShape& a, BodyShape& b) {
    ConvexSolver solver(a, b);
    ConvexSolver::Result result;
    if (solver.Solve(result)) AddContact(a.m_body, b.m_body, result.m_point, result.m_normal, result.m_penetration);
}

}  // namespace KPHY
