#pragma once
// Reading an FBX file into a model record: every node below the root becomes
// an entry, in depth-first order, named by its path (\group1\pCube1), with
// its mesh, its materials and its global transform.

#include <memory>
#include <string>
#include <vector>

#include "records/modeldata.h"

class FbxMesh;
class FbxNode;

// A new model named after the file, or null when the file cannot be opened
// or read. The SDK objects are released on every road.
std::unique_ptr<KelvoGFX::ModelData> ImportFbxModel(const std::string& fbxPath, const std::string& workingFolder);

// Adds the node and then its descendants to the model. names holds the names
// of the node's ancestors below the root; it is as it was on return.
void ImportFbxNode(FbxNode* node, KelvoGFX::ModelData& model, std::vector<std::string>& names,
                   const std::string& workingFolder);

// Fills the record with the mesh's triangles: vertex slots 3p, 3p + 1, 3p + 2
// hold polygon p's third, second and first vertex; index triples 3p, 3p + 2,
// 3p + 1, grouped by material in polygon order; one material record per
// material of the node with its triangle count. Normals, tangents and
// binormals follow their element's mapping (by control point or by polygon
// vertex, direct or index to direct; anything else gives zeros), texture
// coordinates come from the UV set "map1" with v negated ((0, 0) unmapped).
// A polygon that is not a triangle or names a control point that does not
// exist leaves the record without geometry or materials. A triangle whose
// material is not one of the node's is left out of the counts and placed
// after the counted triangles.
void ExtractFbxMesh(FbxMesh* mesh, KelvoGFX::MeshData& record, FbxNode* node, const std::string& workingFolder);

// Fills count records from the node's materials in slot order: name, the
// file textures of "DiffuseColor", "AmbientColor", "SpecularColor" and
// "NormalMap" (the first texture connected, when it is a file texture; its
// name without the working folder, see CutWorkingFolder), and the
// transparency flag (any texture on "TransparentColor").
void ExtractFbxMaterials(KelvoGFX::MaterialData* records, int count, FbxNode* node, const std::string& workingFolder);
