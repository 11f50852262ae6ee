#pragma once
// Texture file names of a scene turned into the resource tree's texture names.

#include <string>

// The file name without the working folder in front of it. The folder is cut
// only when the name begins with it (compared as KUTL::Path compares: any
// case, any separator) and it ends there at a separator; otherwise the name
// is kept whole and a yellow warning says so.
std::string CutWorkingFolder(const std::string& fileName, const std::string& workingFolder);

// The name below the working folder as the PNG texture the converter writes:
// leading separators stripped, "Art\Assets" removed from the front, the
// extension made "png" and "Textures" put in front, with '\' separators:
// \Art\Assets\Ships\t_hull.psd gives Textures\Ships\t_hull.png.
std::string ToTextureResourceName(const std::string& name);
