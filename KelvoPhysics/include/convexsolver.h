#pragma once
// The working state of one support-mapping test of two convex body shapes: a
// simplex search on the Minkowski difference A - B finds whether the origin lies
// inside it, and a polytope expansion then finds the face nearest the origin,
// which gives the contact normal, depth and point. Lives on the stack for one
// test; nothing is allocated and nothing is written past its fixed arrays.

#include <cstdint>

#include "matrix4.h"
#include "vector3.h"

namespace KPHY {

class BodyShape;

class ConvexSolver {
public:
    static constexpr int MAX_VERTICES = 1000;
    static constexpr int MAX_FACES = 1000;
    static constexpr int MAX_HORIZON = 1000;
    static constexpr int MAX_SIMPLEX_ITERATIONS = 100;
    static constexpr float TOLERANCE = 0.001f;
    // Support slot meaning "append after the last vertex".
    static constexpr int APPEND = -1;

    struct Face {
        int m_vertices[3];
        int m_adjacent[3];  // neighbour across the edge from vertex k to vertex k + 1
        uint8_t m_obsolete;
    };
    struct HorizonEdge {
        int m_face;
        int m_edge;
    };
    struct Result {
        KMAT::Vector3 m_point;
        KMAT::Vector3 m_normal;  // from B towards A
        float m_penetration;
    };

    // The arrays are left uninitialized: every entry is written before it is read.
    ConvexSolver(const BodyShape& a, const BodyShape& b);
    ConvexSolver(const ConvexSolver&) = delete;
    ConvexSolver& operator=(const ConvexSolver&) = delete;

    // True with the contact when the shapes overlap.
    bool Solve(Result& result);

    // The point of A - B farthest along d, with the points of A and B it came from,
    // stored in slot 0..3, or with APPEND after the last vertex. An append that
    // gains less than the tolerance over the closest face (or finds no room) is no
    // progress and stores nothing. A zero direction is replaced by (1, 0, 0).
    bool Support(KMAT::Vector3 d, int slot);
    // Unit normal of a face, zero for a face without area.
    KMAT::Vector3 FaceNormal(int face) const;

    const BodyShape& m_a;
    const BodyShape& m_b;
    union {
        KMAT::Vector3 m_vertices[MAX_VERTICES];
    };
    union {
        KMAT::Vector3 m_supportA[MAX_VERTICES];
    };
    union {
        KMAT::Vector3 m_supportB[MAX_VERTICES];
    };
    Face m_faces[MAX_FACES];
    HorizonEdge m_horizon[MAX_HORIZON];
    uint8_t m_visited[MAX_FACES];  // marks of a flood; 0 for every face outside one
    int m_vertexCount = 4;
    int m_faceCount = 0;
    int m_horizonCount = 0;
    float m_closestDistance = 0.0f;
    int m_closestFace = 0;

private:
    // World transforms of A and B (body transform x local transform).
    KMAT::Matrix4 m_transformA;
    KMAT::Matrix4 m_transformB;
    // FaceNormal of every face, kept from its creation.
    union {
        KMAT::Vector3 m_normals[MAX_FACES];
    };

    bool EnclosesOrigin();
    bool Expand();
    // Marks the faces that see vertex p obsolete and collects the horizon; false
    // when the horizon would overflow.
    bool Flood(int face, const KMAT::Vector3& p);
    bool FindClosestFace();
    bool ContactFromClosestFace(Result& result) const;
    void SwapSlots(int i, int j);
};

}  // namespace KPHY
