/*
 * Computes a mesh's axis-aligned box and bounding radius in two passes over the vertices and
 * stores them in the record: the first pass finds the box, the second needs its centre to measure
 * the farthest vertex.
 */
#include "meshbounds.h"

#include <algorithm>
#include <cmath>

void ComputeMeshBounds(KelvoGFX::MeshData& record) {
    const float kLargest = 3.4028235e38f;
    float low[3] = {kLargest, kLargest, kLargest};
    float high[3] = {-kLargest, -kLargest, -kLargest};
    const KelvoGFX::ModelVertex* vertices = record.GetVertices();
    const int count = record.GetVertexCount();
    for (int i = 0; i < count; ++i) {
        const float p[3] = {vertices[i].position.x, vertices[i].position.y, vertices[i].position.z};
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], p[a]);
            high[a] = std::max(high[a], p[a]);
        }
    }
    float half[3];
    float centre[3];
    for (int a = 0; a < 3; ++a) {
        // An axis running from 2 to 6 gives a half extent of 2 and a centre of 6 - 2 = 4.
        half[a] = (high[a] - low[a]) * 0.5f;
        centre[a] = high[a] - half[a];
    }
    record.m_halfExtents = KMAT::Vector3(half[0], half[1], half[2], 0.0f);
    record.m_boundsCentre = KMAT::Vector3(centre[0], centre[1], centre[2], 0.0f);
    float largest = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float d[3] = {vertices[i].position.x - centre[0], vertices[i].position.y - centre[1],
                            vertices[i].position.z - centre[2]};
        // Squared distances rank vertices as distances do, so one square root at the end is
        // enough.
        largest = std::max(largest, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    record.m_boundingRadius = std::sqrt(largest);
}
