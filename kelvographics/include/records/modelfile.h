#pragma once
// The binary model file (.kmb): the mesh count, then one block per mesh with its
// name, vertices, indices, materials, triangle counts per material, node transform
// and bounds. Little-endian, no header.

#include <cstdio>
#include <string>

#include "records/modeldata.h"

namespace KelvoGFX {

constexpr unsigned kMaxModelMeshes = 512;

// Reads a model file into a new record named after the path; null when the file
// is missing, holds more than 512 meshes, ends early, holds a count, length or
// index that its bytes cannot back, or material triangle counts that are negative
// or cover more triangles than the indices hold. The caller owns the result.
ModelData* ReadModelFile(const std::string& path);

// Writes the model with each mesh's stored bounds. 0 when written, 1 when the
// file could not be written in full (nothing is left at the path then).
int WriteModelFile(const std::string& path, const ModelData& model);

// One material record; true when every part was written.
bool WriteMaterialRecord(const MaterialData& material, FILE* file);

// A 32-bit length, then the characters; true when all of it was written.
bool WriteString(const std::string& text, FILE* file);

}  // namespace KelvoGFX
