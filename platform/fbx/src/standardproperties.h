#pragma once
// The properties every material of a shading model has, with their defaults.

#include <string>
#include <vector>

#include "fbx/fbxdocument.h"

namespace fbxfile {

// "lambert" and "phong" (any case); nothing for other models.
const std::vector<Property>& StandardProperties(const std::string& shadingModel);

}  // namespace fbxfile
