#pragma once
// Bounds of a mesh record from its vertex positions.

#include "records/meshdata.h"

// Centre and half extents of the box around the positions (fourth components
// 0) and the radius of the sphere about that centre holding them all, in
// single precision. A record without vertices gets a centre of +infinity,
// half extents of -infinity and radius 0.
void ComputeMeshBounds(KelvoGFX::MeshData& record);
