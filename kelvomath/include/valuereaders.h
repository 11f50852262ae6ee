#pragma once

#include "quaternion.h"
#include "vector3.h"

#include <tinyxml.h>

namespace KMAT
{
// Readers of consecutive value elements (each holding a number as its text) over a
// cursor on the first element of the group. Each reads the elements in document order,
// leaves the cursor on the last one read and returns true when all were present and
// held numbers; a missing element stops the read, a value without a number is kept.

// x, y, z (the fourth float is not written).
bool ReadVector3(Vector3& out, TiXmlNode*& cursor);
// r first, then i, j, k.
bool ReadQuaternion(Quaternion& out, TiXmlNode*& cursor);
bool ReadFloatPair(float out[2], TiXmlNode*& cursor);
}
