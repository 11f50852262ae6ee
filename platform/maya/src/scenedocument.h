#pragma once
// A scene read by the model importer as the document our FBX writer writes.

#include <string>

#include "fbx/fbxdocument.h"

struct aiScene;

namespace MayaStandIn {

// The nodes below the scene's root, in order, with their names and local
// transforms; the root's own transform and the turn to the up axis (1 Y,
// 2 Z; the scene is taken as Y-up unless it says Z) go into the top-level
// nodes. A node's meshes become one FBX mesh with a material slot per
// material, in order of first use: control points, polygons of three or more
// vertices, normals, tangents and binormals by polygon vertex, each texture
// coordinate channel as UV set "map1", "map2", ... by polygon vertex with
// index to direct, and the material of each polygon. Texture file names come
// out absolute, relative ones taken from sceneFolder, with '/' separators.
// Meshes on the root itself (formats without a hierarchy) go into a first
// top-level node named rootMeshName.
fbxfile::Document BuildDocument(const aiScene& scene, int upAxis, const std::string& sceneFolder,
                                const std::string& rootMeshName);

}  // namespace MayaStandIn
