/*
 * Finds the nearest body a ray hits. Cast walks the cells of the broad phase grid under the ray in
 * x and y, and TestCell collects the shapes there that the ray's layer may hit. Each candidate
 * then goes to the test for its shape type, which records at most one hit, and Cast picks the
 * closest. Candidates and hits are members reused by every call, so casts on one object must not
 * overlap, and a returned hit holds only until a later cast overwrites it.
 */
#include "raycaster.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "bodyshape.h"
#include "broadphasegrid.h"
#include "classmethodcallback.h"
#include "kelvopointer.h"
#include "physicsworld.h"
#include "rigidbody.h"
#include "shapebase.h"
#include "shapebox.h"
#include "shapemesh.h"
#include "shapesphere.h"

namespace KPHY {

namespace {

using Grid = BroadPhaseGrid;

// Procedural bodies are tested at these fixed sizes, whatever the size of their own shape.
constexpr float PROCEDURAL_HALF_EXTENT = 50.0f;
constexpr float PROCEDURAL_RADIUS = 50.0f;
constexpr float BOX_PARALLEL_TOLERANCE = 0.001f;
constexpr float MESH_PARALLEL_TOLERANCE = 1e-6f;
// A fraction of the ray's length, since the mesh test measures from 0 to 1: on a ray of length
// 1000 it is 0.001 units.
constexpr float MESH_MIN_GAP = 1e-6f;

float Axis(const KMAT::Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Undoes the rotation of m, as the transpose of a pure rotation is its inverse.
KMAT::Vector3 RotateTransposed(const KMAT::Matrix4& m, const KMAT::Vector3& v) {
    return KMAT::Vector3(m(0, 0) * v.x + m(1, 0) * v.y + m(2, 0) * v.z, m(0, 1) * v.x + m(1, 1) * v.y + m(2, 1) * v.z,
                         m(0, 2) * v.x + m(1, 2) * v.y + m(2, 2) * v.z);
}

// Slab of a grid-space coordinate (world + 65536) for the walk's end point,
// truncated toward zero and kept within one step outside the grid.
int EndSlab(float gridCoordinate) {
    // Clamping comes before the conversion because a float beyond the range of int has no defined
    // result. A value of -0.5 slabs truncates to 0, so only -1 and below count as outside on the
    // low side.
    const float s = std::clamp(gridCoordinate / Grid::SLAB_SIZE, -2.0f, float(Grid::SLAB_COUNT + 1));
    return int(s);
}

int Sign(int v) { return (v > 0) - (v < 0); }

// Lower edge of a slab in grid space; slab 0 reaches one slab below 0 (truncation).
float LowerEdge(int slab) { return slab == 0 ? -Grid::SLAB_SIZE : Grid::SLAB_SIZE * float(slab); }

// Moves the start of the segment a..b (x and y only) onto the square the grid
// covers when it lies outside. False when the segment misses the square.
// Truncation puts coordinates less than one slab below the world box in slab 0,
// so the square reaches one slab further down than the box.
bool ClipStartToWorld(KMAT::Vector3& a, const KMAT::Vector3& b) {
    const float lo = -Grid::WORLD_HALF_SIZE - Grid::SLAB_SIZE, hi = Grid::WORLD_HALF_SIZE;
    // t0 and t1 bound the part of the segment inside the square. For a square from -10 to 10 and a
    // segment from -30 to 10, t0 is 20 / 40 = 0.5 and the start moves to -10.
    float t0 = 0.0f, t1 = 1.0f;
    for (int axis = 0; axis < 2; ++axis) {
        const float p = Axis(a, axis), d = Axis(b, axis) - p;
        // Without movement on this axis the position alone decides, which also avoids a division
        // by zero.
        if (d == 0.0f) {
            if (p < lo || p > hi) return false;
            continue;
        }
        float ta = (lo - p) / d, tb = (hi - p) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    // The end is left as it is, because the walk stops at the grid's edge by itself.
    a = a + (b - a) * t0;
    return true;
}

}  // namespace

RayCaster::RayCaster(PhysicsWorld* world) : m_world(world) {
    using KUTL::delegate_internal::ClassMethodCallback;
    // The callbacks are bound to this object, so the caster must stay at its address.
    const KUTL::KelvoPointer<RayCaster> self(this, false);
    m_rayTests[ShapeBase::BOX] = std::make_unique<ClassMethodCallback<RayCaster, decltype(&RayCaster::RayVsBox), void,
                                                                      const Ray&, BodyShape&>>(self, &RayCaster::RayVsBox);
    m_rayTests[ShapeBase::SPHERE] =
        std::make_unique<ClassMethodCallback<RayCaster, decltype(&RayCaster::RayVsSphere), void, const Ray&,
                                             BodyShape&>>(self, &RayCaster::RayVsSphere);
    m_rayTests[ShapeBase::MESH] = std::make_unique<ClassMethodCallback<RayCaster, decltype(&RayCaster::RayVsMesh),
                                                                       void, const Ray&, BodyShape&>>(
        self, &RayCaster::RayVsMesh);
}

// Returns null for an invalid layer, a zero direction or no hit. The direction should have unit
// length: it is not normalized here, and the sphere test relies on it.
const RayHit* RayCaster::Cast(const Ray& input) {
    if (input.m_layer < 0 || input.m_layer >= PhysicsWorld::RAY_LAYER_COUNT) return nullptr;
    if (input.m_direction.LengthSquared() == 0.0f) return nullptr;
    Ray ray = input;
    ray.m_length = std::min(ray.m_length, m_maxRayLength);

    m_candidates.clear();
    KMAT::Vector3 start = ray.m_origin;
    const KMAT::Vector3 end = ray.m_origin + ray.m_direction * ray.m_length;
    int x = 0, y = 0;
    // Infinite or NaN coordinates cannot be turned into slab numbers, so such a ray visits no
    // cells.
    bool walk = std::isfinite(start.x) && std::isfinite(start.y) && std::isfinite(end.x) && std::isfinite(end.y);
    if (walk && !(Grid::SlabOf(start.x, x) && Grid::SlabOf(start.y, y))) {
        walk = ClipStartToWorld(start, end);
        if (walk) {
            // Rounding in the clip can leave the start on or just past the border. Clamping to one
            // unit below the upper limit keeps the slab number on the grid.
            Grid::SlabOf(std::clamp(start.x, -Grid::WORLD_HALF_SIZE, Grid::WORLD_HALF_SIZE - 1.0f), x);
            Grid::SlabOf(std::clamp(start.y, -Grid::WORLD_HALF_SIZE, Grid::WORLD_HALF_SIZE - 1.0f), y);
        }
    }
    if (walk) {
        const float startX = start.x + Grid::WORLD_HALF_SIZE, startY = start.y + Grid::WORLD_HALF_SIZE;
        const float endX = end.x + Grid::WORLD_HALF_SIZE, endY = end.y + Grid::WORLD_HALF_SIZE;
        const int x1 = EndSlab(endX), y1 = EndSlab(endY);
        const int sx = Sign(x1 - x), sy = Sign(y1 - y);
        const float dx = std::fabs(endX - startX), dy = std::fabs(endY - startY);
        // tx and ty are the fractions of the ray at which it meets the next border in x and y.
        // With slabs of 100, a start at 250 and an end at 450, tx starts at 50 / 200 = 0.25 and
        // grows by 0.5. On an axis without movement the division gives infinity, so the other axis
        // is stepped.
        float tx = (endX < startX ? startX - LowerEdge(x) : Grid::SLAB_SIZE * x + Grid::SLAB_SIZE - startX) / dx;
        float ty = (endY < startY ? startY - LowerEdge(y) : Grid::SLAB_SIZE * y + Grid::SLAB_SIZE - startY) / dy;
        const float stepX = Grid::SLAB_SIZE / dx, stepY = Grid::SLAB_SIZE / dy;
        // Stops at the end slab or where the next slab would leave the grid, so a
        // walk starting in an outermost slab still runs inwards.
        auto inside = [](int slab) { return slab >= 0 && slab < Grid::SLAB_COUNT; };
        for (;;) {
            TestCell(x, y, ray.m_layer);
            // The nearer border is crossed first. If that axis already stands in its end slab, the
            // ray ends before the border and the walk is over.
            if (tx <= ty) {
                if (x == x1 || !inside(x + sx)) break;
                x += sx;
                tx += x == 0 ? 2.0f * stepX : stepX;  // slab 0 is two slabs wide
            } else {
                if (y == y1 || !inside(y + sy)) break;
                y += sy;
                ty += y == 0 ? 2.0f * stepY : stepY;
            }
        }
    }

    // Candidates are keyed by grid entry, so a shape found in several cells is tested once.
    for (auto& [index, shape] : m_candidates) {
        const int type = shape->m_shape->m_type;
        if (type >= 0 && type < SHAPE_TYPE_COUNT && m_rayTests[type]) m_rayTests[type]->Invoke(ray, *shape);
    }
    m_candidates.clear();

    const RayHit* nearest = nullptr;
    float best = ray.m_length;
    const KMAT::Vector3 up(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < m_hitCount; ++i) {
        const RayHit& hit = m_hits[i];
        // Layer 1 ignores surfaces tilted more than m_maxSlopeAngle from straight up. As this
        // happens after the shape tests, a gentler surface of another shape farther along the ray
        // can still be returned.
        if (ray.m_layer == 1 && hit.m_normal.AngleTo(up) > m_maxSlopeAngle) continue;
        const float distance = (hit.m_point - ray.m_origin).Length();
        // The comparison is strict, so a hit at exactly the ray's length does not count. It also
        // removes hits beyond the end, which the sphere test does not check for.
        if (distance < best) {
            best = distance;
            nearest = &hit;
        }
    }
    // Only the count is cleared; the returned pointer still refers to its entry in m_hits.
    m_hitCount = 0;
    return nearest;
}

void RayCaster::TestCell(int x, int y, int layer) {
    if (x < 0 || x >= Grid::SLAB_COUNT || y < 0 || y >= Grid::SLAB_COUNT) return;
    if (layer < 0 || layer >= PhysicsWorld::RAY_LAYER_COUNT) return;
    const uint32_t* xs = m_world->m_grid.GetSlab(0, x);
    const uint32_t* ys = m_world->m_grid.GetSlab(1, y);
    const int mask = m_world->m_layerMasks[PhysicsWorld::RAY_MASKS + layer];
    // Only the static and simulated words in use can hold bits.
    const int usedStaticWords = m_world->m_grid.GetUsedStaticWords();
    // An end position within the whole row of words, static ones included, not a count of dynamic
    // words.
    const int usedDynamicWords = m_world->m_grid.GetUsedDynamicWords();
    for (int w = 0; w < usedDynamicWords; ++w) {
        // Jumps from the end of the static words in use to the first simulated word. That jump can
        // pass the end of the row, so the bound is checked again afterwards.
        if (w == usedStaticWords) w = Grid::STATIC_WORD_COUNT;
        if (w >= usedDynamicWords) break;
        // Each slab has one bit per grid entry, and an entry is in this cell when its bit is set
        // for both x and y: 0110 and 0011 leave 0010, entry 1.
        uint32_t bits = xs[w] & ys[w];
        while (bits) {
            // Takes the lowest set bit, so bit 5 of word 2 is entry 69; the next line clears that
            // bit. The loop condition keeps zero away from __builtin_ctz, whose result is
            // undefined for it.
            const int i = 32 * w + __builtin_ctz(bits);
            bits &= bits - 1;
            // Entry numbers are positions in the grid. m_entrySlots translates them to pool slots,
            // and the number itself tells which of the two pools is meant.
            const int slot = m_world->m_grid.m_entrySlots[i];
            BodyShape* shape = i < Grid::STATIC_ENTRY_COUNT ? &m_world->m_staticShapePool[slot]
                                                            : &m_world->m_simulatedShapePool[slot];
            const RigidBody* body = shape->m_body;
            // The kind is used as a shift count below, which must be within 0 to 31.
            if (!body || body->m_kind < 0 || body->m_kind >= 32) continue;
            if (((mask >> body->m_kind) & 1) && body->m_enabled) m_candidates.emplace(i, shape);
        }
    }
}

void RayCaster::AddHit(RigidBody* body, const KMAT::Vector3& point, const KMAT::Vector3& normal, float distance) {
    // Once MAX_HITS hits are held, further ones are dropped, so Cast chooses among those recorded
    // first.
    if (m_hitCount >= MAX_HITS) return;
    RayHit& hit = m_hits[m_hitCount++];
    hit.m_body = body;
    hit.m_point = point;
    hit.m_normal = normal;
    hit.m_distance = distance;
}

// Turns the ray into the body's frame, where the box is aligned with the axes, and narrows the
// range enter..exit by one pair of faces after another. The box is hit if a range remains.
void RayCaster::RayVsBox(const Ray& ray, BodyShape& shape) {
    const RigidBody& body = *shape.m_body;
    KMAT::Vector3 h(PROCEDURAL_HALF_EXTENT, PROCEDURAL_HALF_EXTENT, PROCEDURAL_HALF_EXTENT);
    if (body.m_kind != RigidBody::KIND_PROCEDURAL) {
        const ShapeBox& box = static_cast<const ShapeBox&>(*shape.m_shape);
        const KMAT::Matrix4& local = box.m_localTransform;
        h = KMAT::Vector3(box.m_halfExtents.x * local(0, 0), box.m_halfExtents.y * local(1, 1),
                          box.m_halfExtents.z * local(2, 2));
    }
    const KMAT::Matrix4& m = body.m_transform;
    const KMAT::Vector3 p(m(0, 3), m(1, 3), m(2, 3));
    const KMAT::Vector3 o = RotateTransposed(m, ray.m_origin - p);
    const KMAT::Vector3 d = RotateTransposed(m, ray.m_direction);

    // Starting with 0 and the ray's length rejects boxes behind the origin or beyond the end. An
    // origin inside leaves enter at 0, so the hit is the origin itself with the body's x axis as
    // normal.
    float enter = 0.0f, exit = ray.m_length;
    int entryAxis = 0;
    float entrySign = 1.0f;
    for (int a = 0; a < 3; ++a) {
        const float oa = Axis(o, a), da = Axis(d, a), ha = Axis(h, a);
        // A ray almost parallel to these faces misses if it starts outside them. If it starts
        // between them, the divisions give very large values of opposite sign that leave the range
        // unchanged.
        if (std::fabs(da) < BOX_PARALLEL_TOLERANCE && (oa < -ha || oa > ha)) return;
        const float t1 = (-ha - oa) / da, t2 = (ha - oa) / da;
        // With oa = -5, da = 1 and ha = 2, t1 is 3 and t2 is 7: the ray enters through the low
        // face at 3, and the sign -1 turns the normal against the axis.
        if (t1 < t2) {
            if (t1 > enter) {
                enter = t1;
                entryAxis = a;
                entrySign = -1.0f;
            }
            if (t2 < exit) exit = t2;
        } else {
            if (t2 > enter) {
                enter = t2;
                entryAxis = a;
                entrySign = 1.0f;
            }
            if (t1 < exit) exit = t1;
        }
        if (enter > exit) return;
    }
    const KMAT::Vector3 point = ray.m_origin + ray.m_direction * enter;
    // The matrix column of the entry axis is that axis in the world, so no further transform is
    // needed.
    const KMAT::Vector3 normal(m(0, entryAxis) * entrySign, m(1, entryAxis) * entrySign, m(2, entryAxis) * entrySign);
    AddHit(shape.m_body, point, normal, (point - ray.m_origin).Length());
}

void RayCaster::RayVsSphere(const Ray& ray, BodyShape& shape) {
    const RigidBody& body = *shape.m_body;
    float r = PROCEDURAL_RADIUS;
    if (body.m_kind != RigidBody::KIND_PROCEDURAL && body.m_kind != RigidBody::KIND_UNUSED_5) {
        const ShapeSphere& sphere = static_cast<const ShapeSphere&>(*shape.m_shape);
        r = sphere.m_radius * sphere.m_localTransform(0, 0);
    }
    const KMAT::Vector3 c = shape.GetWorldCenter();
    const KMAT::Vector3 m = ray.m_origin - c;
    // A cheap way out when the origin is more than length plus radius away along all three
    // positive axes; other misses are left to the quadratic.
    if (ray.m_length < m.x - r && ray.m_length < m.y - r && ray.m_length < m.z - r) return;
    const float b = m.Dot(ray.m_direction);
    // Solves t * t + 2 * b * t + k = 0, where k is positive for an origin outside the sphere. With
    // m = (-5, 0, 0), direction (1, 0, 0) and radius 2, b is -5 and k is 21, so the root is 2 and
    // t = 5 - 2 = 3.
    const float k = m.LengthSquared() - r * r;
    // Misses when the origin is outside and the ray leads away, or when its line passes the sphere
    // without a root.
    if ((b > 0.0f && k > 0.0f) || b * b - k < 0.0f) return;
    // An origin inside the sphere gives a negative first root, which is raised to 0 so that the
    // hit is at the origin.
    const float t = std::max(0.0f, -b - std::sqrt(b * b - k));
    const KMAT::Vector3 point = ray.m_origin + ray.m_direction * t;
    KMAT::Vector3 normal = point - c;
    normal.Normalize();
    AddHit(shape.m_body, point, normal, (point - ray.m_origin).Length());
}

// Treats the mesh as a convex hull and clips the ray against the plane of each face. enter and
// exit are fractions of the ray's length, and what is left between them lies inside the hull.
void RayCaster::RayVsMesh(const Ray& ray, BodyShape& shape) {
    const ShapeMesh& mesh = static_cast<const ShapeMesh&>(*shape.m_shape);
    const KMAT::Matrix4 m = shape.GetWorldTransform();
    const KMAT::Vector3 s = ray.m_direction * ray.m_length;
    float enter = 0.0f, exit = 1.0f;
    KMAT::Vector3 entryNormal(1.0f, 0.0f, 0.0f);
    float nearest = FLT_MAX;
    bool bounded = false;
    for (int t = 0; t < int(mesh.m_triangles.size()); ++t) {
        const KMAT::Vector3 faceNormal = mesh.GetTriangleNormal(t);
        // A face without area bounds nothing.
        if (faceNormal.LengthSquared() == 0.0f) continue;
        bounded = true;
        const KMAT::Vector3 n = m.TransformDirection(faceNormal);
        // Any corner of the triangle fixes its plane, so the first one is enough.
        const KMAT::Vector3 q = m.TransformPoint(mesh.m_points[mesh.m_triangles[t][0]].XYZ());
        const float den = n.Dot(s);
        const float num = n.Dot(q) - n.Dot(ray.m_origin);
        // A negative num puts the origin outside this plane, and a parallel ray can never get
        // inside.
        if (std::fabs(den) < MESH_PARALLEL_TOLERANCE && num < 0.0f) return;
        if (enter == 0.0f && num < nearest) {
            // Keeps the face nearest to an origin inside the hull.
            nearest = num;
            entryNormal = n;
        }
        if (std::fabs(den) >= MESH_PARALLEL_TOLERANCE) {
            // A ray running against the normal enters through this plane, otherwise it leaves: num
            // = -3 and den = -10 raise enter to 0.3. The length of n cancels in the division, so
            // normalizing can wait until the end.
            const float f = num / den;
            if (den < 0.0f && f > enter) {
                enter = f;
                entryNormal = n;
            } else if (den >= 0.0f && f < exit) {
                exit = f;
            }
            // Ends the test when the planes leave no range, and also when the ray only grazes an
            // edge or a corner.
            if (exit - enter < MESH_MIN_GAP) return;
        }
    }
    // A hull without a face of any area has no surface to meet.
    if (!bounded) return;
    const KMAT::Vector3 point = ray.m_origin + s * enter;
    entryNormal.Normalize();
    AddHit(shape.m_body, point, entryNormal, (point - ray.m_origin).Length());
}

}  // namespace KPHY
