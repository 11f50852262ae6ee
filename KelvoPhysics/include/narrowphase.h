#pragma once
// Turns the candidate pairs of one step into contacts: each pair runs the pair
// test chosen by the two shape types (table index 4 x first type + second type),
// and a test that finds the shapes touching appends one contact to the resolver.

#include "vector3.h"

namespace KPHY {

class BodyShape;
class PhysicsWorld;
class RigidBody;
struct Contact;

struct BodyShapePair {
    BodyShape* m_first = nullptr;   // the searching shape
    BodyShape* m_second = nullptr;  // the candidate
};

class NarrowPhase {
public:
    static constexpr unsigned MAX_PAIRS = 1024;
    static constexpr int SHAPE_TYPE_COUNT = 4;
    using PairTest = void (NarrowPhase::*)(BodyShape&, BodyShape&);

    // Binds the pair tests into the table.
    explicit NarrowPhase(PhysicsWorld* world);
    NarrowPhase(const NarrowPhase&) = delete;
    NarrowPhase& operator=(const NarrowPhase&) = delete;

    // Appends a pair; false (and nothing written) when the list is full.
    bool AddPair(BodyShape* first, BodyShape* second) {
        if (m_pairCount >= MAX_PAIRS) return false;
        m_pairs[m_pairCount].m_first = first;
        m_pairs[m_pairCount].m_second = second;
        ++m_pairCount;
        return true;
    }

    // The test of a pair of shape types, or null (type 2 and unknown types).
    PairTest GetPairTest(int firstType, int secondType) const;

    // Pair tests. Each appends at most one contact.
    void SphereSphere(BodyShape& a, BodyShape& b);
    // Sphere s against box x; near an edge or corner the penetration may be negative.
    void SphereBox(BodyShape& s, BodyShape& x);
    // Box against sphere: sphere-box with the two swapped.
    void BoxSphere(BodyShape& x, BodyShape& s);
    // Separating axes of two boxes: 3 + 3 face axes and 9 edge pairs.
    void BoxBox(BodyShape& a, BodyShape& b);
    // Any pair with a mesh, through the support mapping of both shapes.
    void ConvexConvex(BodyShape& a, BodyShape& b);

    // The next free contact of the resolver with its bodies, normal, point,
    // penetration and the mean friction and restitution set; null (the contact is
    // dropped) when the resolver's list is full.
    Contact* AddContact(RigidBody* first, RigidBody* second, const KMAT::Vector3& point,
                        const KMAT::Vector3& normal, float penetration);

    PhysicsWorld* m_world;
    unsigned m_pairCount = 0;
    BodyShapePair m_pairs[MAX_PAIRS];
    PairTest m_pairTests[SHAPE_TYPE_COUNT * SHAPE_TYPE_COUNT] = {};
};

}  // namespace KPHY
