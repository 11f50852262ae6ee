#pragma once
// Scene files the converter reads through its Maya stand-in, both named ".mb".

#include <string>

#include "modelgen/scene.h"

namespace modelgen {

// glTF 2.0 text with its buffer embedded: every node of the scene below one
// wrapping group (the importer takes a lone top-level node for the root, whose
// name would be lost), base-colour and normal textures. False with the reason
// in error when a node's parent or material is unknown or the file cannot be
// written.
bool WriteGltfScene(const Scene& scene, const std::string& path, std::string* error);

// OBJ text and its MTL beside it ("<stem>.mtl"): one object per top-level node
// (OBJ does not nest), every texture channel of the materials (map_Kd, map_Ka,
// map_Ks, norm, map_d). Nested nodes are refused.
bool WriteObjScene(const Scene& scene, const std::string& path, std::string* error);

}  // namespace modelgen
