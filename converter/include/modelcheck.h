#pragma once
// Values a converted model must not carry.

#include <string>

#include "records/modeldata.h"

// Why the model cannot be used: a mesh with a position, normal or texture
// coordinate that is infinite or not a number, which the renderer and the
// physics would take as they stand. Empty when every value is finite.
std::string NonFiniteValue(const KelvoGFX::ModelData& model);
