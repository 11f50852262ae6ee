#pragma once
// Maya scenes below Art\Assets become models in Models (.kmb) and collision
// shapes in Shapes (.kshp), in the same sub-folders.

#include "conversion.h"

struct MayaBinaryConversion : Conversion {
    MayaBinaryConversion();
    // Exports the scene to a temporary FBX file beside the model, reads it
    // (then deletes it), computes each mesh's bounds, renames its textures to
    // the resource tree's PNG textures and writes the model; then the shape
    // file, whose outcome does not count. True when the model was written.
    // False when the export fails (nothing written), the FBX file cannot be
    // read (it stays) or the model cannot be written. Throws
    // KUTL::KelvoException for a file this conversion does not handle.
    bool Convert(const KUTL::Path& file) override;
};
