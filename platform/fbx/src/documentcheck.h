#pragma once
// What a document must hold to be written (strict) or to fill a scene in
// memory, where a polygon may also be empty or name a negative control point
// (which GetPolygonVertex then answers, as for an error).

#include <string>

#include "fbx/fbxdocument.h"

namespace fbxfile {

// Empty when fine, otherwise the reason.
std::string CheckDocument(const Document& document, bool inMemory);

}  // namespace fbxfile
