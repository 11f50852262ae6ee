/*
 * Builds one fixed document in memory, shared by the round-trip and scene tests. Meshes, materials
 * and textures are stored in flat lists, and nodes and materials refer to them by position. The
 * tests rely on these positions and on the exact values, so reordering or inserting entries
 * changes their expected results. It returns a new document by value, which lets a test damage its
 * own copy.
 */
#pragma once
// A document that uses every part of the model: a group of two meshes sharing
// materials, transforms with pivots and pre-rotation, layer elements in each
// mapping and reference mode, two UV sets, file and procedural textures.

#include "fbx/fbxdocument.h"

namespace fbxtest {

inline fbxfile::Document SampleScene() {
    using FbxLE = FbxLayerElement;
    fbxfile::Document doc;
    doc.upAxis = 2;
    doc.creator = "sample";

    fbxfile::Mesh quad;  // two triangles over four points, then a quad
    quad.name = "quadShape";
    quad.controlPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5}};
    quad.AddPolygon({0, 1, 2});
    quad.AddPolygon({0, 2, 3});
    // Sizes 3, 3 and 4 make ten corners, so data by polygon vertex needs ten entries.
    quad.AddPolygon({3, 2, 1, 0});
    quad.normals.push_back({.mapping = FbxLE::eByControlPoint,
                            .reference = FbxLE::eDirect,
                            .direct = {{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0.5, 1, 0}, {0.25, 0, 1, 0}}});
    quad.tangents.push_back({.mapping = FbxLE::eByPolygonVertex,
                             .reference = FbxLE::eIndexToDirect,
                             .direct = {{1, 0, 0, 0}, {0, 1, 0, 0}},
                             .index = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1}});
    quad.binormals.push_back({.mapping = FbxLE::eByPolygonVertex, .reference = FbxLE::eDirect});
    // The y value is the corner number, so a wrong lookup shows which corner was read.
    for (int i = 0; i < 10; ++i) quad.binormals[0].direct.push_back({0, double(i), 0, 0});
    // Entry 5 is -1: polygon 1, position 2 has no UV.
    quad.uvs.push_back({.name = "map1",
                        .mapping = FbxLE::eByPolygonVertex,
                        .reference = FbxLE::eIndexToDirect,
                        .direct = {{0.25, 0.75}, {1, 0}, {0.5, 0.125}},
                        .index = {0, 1, 2, 0, 2, -1, 1, 1, 0, 2}});
    quad.uvs.push_back({.name = "lightmap", .mapping = FbxLE::eByControlPoint, .direct = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    // The numbers are slots in the node's material list, so on pCube1 slot 1 is paint.
    quad.materials.push_back({.mapping = FbxLE::eByPolygon, .index = {1, 0, 1}});
    doc.meshes.push_back(quad);

    fbxfile::Mesh tri;
    tri.name = "triShape";
    // Very small and very large values make the text encoding deal with exponents.
    tri.controlPoints = {{-1, -2, -3}, {4.5, 5e-7, 6e12}, {7, 8, 9}};
    // Ends in vertex 0, which FBX files store as -1 to close the polygon.
    tri.AddPolygon({2, 1, 0});
    tri.materials.push_back({.mapping = FbxLE::eAllSame, .index = {0}});
    doc.meshes.push_back(tri);

    doc.textures.push_back({.name = "hull", .fileName = "C:\\Work\\Game\\Art\\Assets\\Ships\\t_hull.psd",
                            .relativeFileName = "Art\\Assets\\Ships\\t_hull.psd"});
    doc.textures.push_back({.name = "noise", .isFile = false});
    // The quotes in the name have to survive the ASCII encoding, where strings are themselves
    // quoted.
    doc.textures.push_back({.name = "bump \"quoted\"", .fileName = "/abs/t_bump.png"});

    // Texture numbers are positions in the list above: 0 is hull, 1 noise, 2 bump.
    doc.materials.push_back({.name = "steel",
                             .shadingModel = "phong",
                             .properties = {{"DiffuseColor", {0.5, 0.25, 1}}, {"ShininessExponent", {12.5}}},
                             .textures = {{"DiffuseColor", 0}, {"NormalMap", 2}, {"TransparentColor", 1}}});
    doc.materials.push_back({.name = "paint", .shadingModel = "lambert", .textures = {{"DiffuseColor", 1}}});

    fbxfile::Node group{.name = "group1", .translation = {1, 2, 3}, .rotation = {0, 0, 90}};
    group.children.push_back({.name = "pCube1",
                              .translation = {10, 0, 0},
                              .scaling = {2, 2, 2},
                              .preRotation = {-90, 0, 0},
                              .rotationPivot = {0.5, 0, 0},
                              .rotationOrder = 4,
                              .mesh = 0,
                              .materials = {0, 1}});
    group.children.push_back({.name = "pCube1", .mesh = 1, .materials = {1}});  // a duplicate name stays
    doc.roots.push_back(group);
    // Has no mesh or materials; its -5 in y is read back as a global translation.
    doc.roots.push_back({.name = "camera1", .translation = {0, -5, 0}});
    return doc;
}

}  // namespace fbxtest
