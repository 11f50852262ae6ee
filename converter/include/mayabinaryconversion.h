#pragma once
// Maya scenes below Art\Assets become models in Models (.kmb) and collision
// shapes in Shapes (.kshp), in the same sub-folders.

#include "conversion.h"

struct MayaBinaryConversion : Conversion {
    MayaBinaryConversion();
    // Exports the scene to a temporary FBX file beside the model, reads it
    // (then deletes it; one that cannot be read stays), computes each mesh's
    // bounds, renames its textures to the resource tree's PNG textures and
    // writes the model, then the shape file. True when both were written.
    // False, with the reason in m_failure, when the export fails, the FBX
    // file cannot be read, a vertex position, normal or texture coordinate
    // is not finite, or the model or shape file cannot be written; a model
    // written before the shape file failed is removed. Throws
    // KUTL::KelvoException for a file this conversion does not handle.
    bool Convert(const KUTL::Path& file) override;
};
