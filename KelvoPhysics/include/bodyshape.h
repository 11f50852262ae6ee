#pragma once
// A pool element that attaches one library shape to one body.

#include "matrix4.h"
#include "vector3.h"

namespace KPHY {

class RigidBody;
class ShapeBase;

class BodyShape {
public:
    enum SlotState : int { SLOT_FREE = 0, SLOT_USED = 1, SLOT_RELEASED = 2 };

    // Body transform x local transform: rows 0..2 of the product, the ones every
    // user of a world transform reads; row 3 is (0, 0, 0, 1), as it is for the
    // product of two transforms.
    KMAT::Matrix4 GetWorldTransform() const;
    // Centre of the shape's box in the world: body transform x local transform
    // applied to a mesh's centre; the translation of that product for other types.
    KMAT::Vector3 GetWorldCenter() const;
    // Half extents of the world box: a sphere's extents scaled by its first local
    // diagonal element; for boxes and meshes, sum over j of |M[i][j]| e.j.
    KMAT::Vector3 GetWorldHalfExtents() const;

    int m_poolIndex = -1;  // -1: never used
    ShapeBase* m_shape = nullptr;
    RigidBody* m_body = nullptr;
    int m_gridIndex = -1;  // bit in the broad-phase grid; -1 until inserted
    int m_pairStamp = -1;  // pair-search stamp of the last search
    int m_slotState = SLOT_FREE;
    // One frame of debug drawing of the shape and of its world box, asked for by
    // anyone holding the shape; the drawing body clears both.
    bool m_drawShape = false;
    bool m_drawBounds = false;
};

}  // namespace KPHY
