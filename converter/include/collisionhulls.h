#pragma once
// The collision shape of a model: its meshes decomposed into convex hulls and
// written as one shape file (.kshp) that the physics library reads.

#include <string>

#include "convexhull.h"
#include "records/modeldata.h"
#include "path.h"
#include "shapefile.h"

struct Conversion;
class HullDecomposer;

// Writes the shape file of the model, whose name is the file's name without
// its extension. A model in the conversion's no-collision list gets nothing
// (an earlier file stays) and true. Otherwise prints "Decomposing... <file>"
// and one "... Shape #n: P points, T faces" line per hull, numbered across the
// file, and writes one hull record per hull, named after its mesh; meshes
// without vertices give none. When the file cannot be written completely, a
// red error names it, no file is left and the result is false.
bool DecomposeToShapes(const Conversion& conversion, const KelvoGFX::ModelData& model, const KUTL::Path& shapePath,
                       HullDecomposer& decomposer);
// The same with HACD.
bool DecomposeToShapes(const Conversion& conversion, const KelvoGFX::ModelData& model, const KUTL::Path& shapePath);

// Appends the hull as a record of the file: points in single precision (the
// reserved word 0), each face counter-clockwise seen from outside (turned
// when the decomposer delivered it the other way). False, with nothing
// appended, for a hull without points or with an index outside its points.
bool WriteShape(KPHY::ShapeFile& file, const std::string& name, const ConvexHull& hull);
