#pragma once
// Nearest surface a ray of limited length meets among the bodies its layer may
// hit. Walks the broad-phase slabs under the ray in the x-y plane, collects the
// body shapes found there once each and tests each with its shape type's test.

#include <map>
#include <memory>

#include "callback.h"
#include "physicsray.h"
#include "rayhit.h"

namespace KPHY {

class BodyShape;
class PhysicsWorld;

class RayCaster {
public:
    static constexpr int MAX_HITS = 2048;
    static constexpr int SHAPE_TYPE_COUNT = 4;
    using RayTest = KUTL::delegate_internal::Callback<void, const Ray&, BodyShape&>;

    explicit RayCaster(PhysicsWorld* world);
    RayCaster(const RayCaster&) = delete;
    RayCaster& operator=(const RayCaster&) = delete;

    // The nearest hit strictly closer than the (clamped) length, or null. A zero
    // direction or a layer outside 0..3 hits nothing. The record stays valid until
    // the next cast.
    const RayHit* Cast(const Ray& ray);
    // Collects the enabled candidates of one x and y slab that the layer sees.
    void TestCell(int x, int y, int layer);

    // The shape tests: each appends a hit when the ray meets the shape.
    void RayVsBox(const Ray& ray, BodyShape& shape);
    void RayVsSphere(const Ray& ray, BodyShape& shape);
    void RayVsMesh(const Ray& ray, BodyShape& shape);

    PhysicsWorld* m_world;
    std::map<int, BodyShape*> m_candidates;  // by grid index
    int m_hitCount = 0;
    RayHit m_hits[MAX_HITS];
    std::unique_ptr<RayTest> m_rayTests[SHAPE_TYPE_COUNT];  // by shape type; none for planes
    float m_maxRayLength = 131072.0f;
    float m_maxSlopeAngle = 60.0f;  // degrees from +Z, layer 1 only

private:
    void AddHit(RigidBody* body, const KMAT::Vector3& point, const KMAT::Vector3& normal, float distance);
};

}  // namespace KPHY
