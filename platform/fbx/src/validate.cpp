/*
 * Checks the cross-references and counts inside a Document and returns the first problem as text,
 * or an empty string when it finds none. Validate is the strict form of CheckDocument; with
 * inMemory set, polygons of size zero and negative polygon vertices pass too. Meshes come first,
 * then the texture links of materials, then the node trees, so a document with several problems
 * reports the earliest in that order.
 */
#include "fbx/fbxfilewriter.h"
#include "documentcheck.h"

#include <string>

namespace fbxfile {

namespace {

std::string CheckMesh(const Mesh& mesh, size_t index, bool inMemory) {
    const std::string where = "mesh " + std::to_string(index) + " \"" + mesh.name + "\": ";
    size_t total = 0;
    for (int size : mesh.polygonSizes) {
        // Negative sizes are refused in both modes, before the cast below could turn them into
        // huge counts.
        if (size < (inMemory ? 0 : 1)) return where + "a polygon has no vertices";
        total += static_cast<size_t>(size);
    }
    if (total != mesh.polygonVertices.size()) return where + "polygon sizes do not add up to the polygon vertices";
    for (int vertex : mesh.polygonVertices) {
        if ((vertex < 0 && !inMemory) || (vertex >= 0 && static_cast<size_t>(vertex) >= mesh.controlPoints.size())) {
            return where + "polygon vertex " + std::to_string(vertex) + " names no control point";
        }
    }
    return "";
}

std::string CheckNode(const Node& node, const Document& document, int depth) {
    // Roots are level 1. Testing before the children are visited also bounds the recursion.
    if (depth > kMaxNodeDepth) return "the node hierarchy is deeper than " + std::to_string(kMaxNodeDepth) + " levels";
    const std::string where = "node \"" + node.name + "\": ";
    // A mesh of -1 means the node has none, so it passes.
    if (node.mesh < -1 || node.mesh >= static_cast<int>(document.meshes.size())) return where + "mesh index out of range";
    for (int slot : node.materials) {
        if (slot < 0 || slot >= static_cast<int>(document.materials.size())) {
            return where + "material index out of range";
        }
    }
    for (const Node& child : node.children) {
        std::string problem = CheckNode(child, document, depth + 1);
        if (!problem.empty()) return problem;
    }
    return "";
}

}  // namespace

std::string Validate(const Document& document) { return CheckDocument(document, false); }

std::string CheckDocument(const Document& document, bool inMemory) {
    for (size_t i = 0; i < document.meshes.size(); ++i) {
        std::string problem = CheckMesh(document.meshes[i], i, inMemory);
        if (!problem.empty()) return problem;
    }
    for (const Material& material : document.materials) {
        for (const TextureLink& link : material.textures) {
            if (link.texture < 0 || link.texture >= static_cast<int>(document.textures.size())) {
                return "material \"" + material.name + "\": texture index out of range";
            }
        }
    }
    for (const Node& node : document.roots) {
        std::string problem = CheckNode(node, document, 1);
        if (!problem.empty()) return problem;
    }
    return "";
}

}  // namespace fbxfile
