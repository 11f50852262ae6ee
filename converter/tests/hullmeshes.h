#pragma once
// Meshes for the hull tests, laid out as the model importer makes them: three
// vertices of their own per triangle, indices 0, 1, 2, 3, ...

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion.h"
#include "convexhull.h"
#include "converterfolders.h"
#include "records/meshdata.h"
#include "records/modeldata.h"
#include "shapefile.h"

namespace hullmeshes {

using Corner = std::array<double, 3>;
using Face = std::array<Corner, 3>;

// A conversion with the collision lists of the current working folder.
struct ListConversion : Conversion {
    ListConversion() : Conversion("mb", "Art\\Assets") {}
    bool Convert(const KUTL::Path&) override { return false; }
};

// Points the working folder at a folder for one test, so a conversion built
// meanwhile reads that folder's collision lists.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::string& folder) : m_previous(g_workingFolder.m_path) {
        g_workingFolder.m_path = folder;
    }
    ~ScopedWorkingFolder() { g_workingFolder.m_path = m_previous; }

private:
    std::string m_previous;
};

inline KelvoGFX::MeshData* SoupMesh(const std::string& name, const std::vector<Face>& faces) {
    auto* mesh = new KelvoGFX::MeshData(name);
    std::vector<KelvoGFX::ModelVertex> vertices;
    std::vector<int32_t> indices;
    for (const Face& face : faces) {
        for (const Corner& c : face) {
            KelvoGFX::ModelVertex v;
            v.position = KMAT::Vector3(float(c[0]), float(c[1]), float(c[2]));
            indices.push_back(int32_t(vertices.size()));
            vertices.push_back(v);
        }
    }
    mesh->AppendVertices(vertices.data(), int(vertices.size()));
    mesh->AppendIndices(indices.data(), int(indices.size()));
    return mesh;
}

// Two triangles of the quad a b c d (counter-clockwise seen from outside).
inline void Quad(std::vector<Face>& faces, Corner a, Corner b, Corner c, Corner d) {
    faces.push_back({a, b, c});
    faces.push_back({a, c, d});
}

// The closed surface of the box lo..hi, faces counter-clockwise from outside.
inline std::vector<Face> BoxFaces(Corner lo, Corner hi) {
    const double x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    std::vector<Face> f;
    Quad(f, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});
    Quad(f, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});
    Quad(f, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});
    Quad(f, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});
    Quad(f, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});
    Quad(f, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});
    return f;
}

// The L-shaped prism over (0,0) (2,0) (2,1) (1,1) (1,2) (0,2), z from 0 to 1.
inline std::vector<Face> LSolidFaces() {
    const double outline[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<Face> f;
    // The outline is star-shaped around its first corner: fans close both caps.
    for (int i = 1; i < 5; ++i) {
        f.push_back({Corner{0, 0, 0}, Corner{outline[i + 1][0], outline[i + 1][1], 0},
                     Corner{outline[i][0], outline[i][1], 0}});
        f.push_back({Corner{0, 0, 1}, Corner{outline[i][0], outline[i][1], 1},
                     Corner{outline[i + 1][0], outline[i + 1][1], 1}});
    }
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        Quad(f, {outline[i][0], outline[i][1], 0}, {outline[j][0], outline[j][1], 0},
             {outline[j][0], outline[j][1], 1}, {outline[i][0], outline[i][1], 1});
    }
    return f;
}

// Bytes a hull record takes: name length, name, two counts, points, faces.
inline size_t RecordSize(const KPHY::ShapeFile::Hull& hull) {
    return 4 + hull.m_name.size() + 8 + 16 * hull.m_points.size() + 12 * hull.m_triangles.size();
}

// Every face of a hull turns its (p1 - p0) x (p2 - p0) normal away from the
// hull's centre and is not degenerate.
inline void ExpectOutward(const KPHY::ShapeFile::Hull& hull) {
    double cx = 0, cy = 0, cz = 0;
    for (const KMAT::Vector4& p : hull.m_points) {
        cx += p.x;
        cy += p.y;
        cz += p.z;
    }
    const double n = double(hull.m_points.size());
    cx /= n;
    cy /= n;
    cz /= n;
    for (const auto& t : hull.m_triangles) {
        const KMAT::Vector4 &p0 = hull.m_points[size_t(t[0])], &p1 = hull.m_points[size_t(t[1])],
                            &p2 = hull.m_points[size_t(t[2])];
        const double ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
        const double bx = p2.x - p0.x, by = p2.y - p0.y, bz = p2.z - p0.z;
        const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        const double fx = (p0.x + p1.x + p2.x) / 3 - cx, fy = (p0.y + p1.y + p2.y) / 3 - cy,
                     fz = (p0.z + p1.z + p2.z) / 3 - cz;
        EXPECT_GT(nx * fx + ny * fy + nz * fz, 1e-9) << hull.m_name << " face " << t[0] << " " << t[1] << " " << t[2];
    }
}

inline KPHY::ShapeFile ReadShapes(const std::filesystem::path& file) {
    KPHY::ShapeFile shapes;
    std::string error;
    EXPECT_TRUE(shapes.Read(KUTL::Path(file.string()), &error)) << file << ": " << error;
    return shapes;
}

}  // namespace hullmeshes
