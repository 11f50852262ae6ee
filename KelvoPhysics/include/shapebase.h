#pragma once
// One convex solid in its own space, shared by any number of body shapes.

#include <string>

#include "matrix4.h"
#include "vector3.h"

namespace KPHY {

class ShapeBase {
public:
    // Shape type numbers; they index the ray tests and the pair tests.
    enum Type : int {
        BOX = 0,
        SPHERE = 1,
        PLANE = 2,  // reserved: no shape of this type is made
        MESH = 3,
    };

    explicit ShapeBase(int type) : m_type(type) {}
    virtual ~ShapeBase() = default;
    ShapeBase(const ShapeBase&) = delete;
    ShapeBase& operator=(const ShapeBase&) = delete;

    // Computes m_extents and m_center (and a mesh's derived data).
    virtual void Finalize() = 0;
    // The point of the shape, in shape space without m_localTransform, farthest
    // along the direction. A sphere normalizes the direction in place.
    virtual KMAT::Vector3 GetSupportPoint(KMAT::Vector3& direction) const = 0;

    int m_type;
    // Placement in the body's space. Its first diagonal element also scales a
    // sphere's radius, its three diagonal elements a box's half extents, wherever
    // a shape is measured in the world.
    KMAT::Matrix4 m_localTransform;
    KMAT::Vector3 m_extents;  // half extents of the bounding box in shape space
    KMAT::Vector3 m_center;   // centre of that box
    std::string m_name;       // a mesh's name from its file; empty for procedural shapes
};

}  // namespace KPHY
