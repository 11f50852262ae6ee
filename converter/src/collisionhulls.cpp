/*
 * Turns a model's meshes into convex hulls and writes them to one shape file. DecomposeToShapes
 * picks the settings from the conversion's collision lists, passes each mesh through MeshGeometry
 * to the decomposer, and collects the hulls in memory with WriteShape. The file is written once,
 * after the last mesh. One refused hull or a failed write fails the whole model and removes the
 * file at the shape path.
 */
#include "collisionhulls.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "consoleoutput.h"
#include "conversion.h"
#include "hacddecomposer.h"
#include "hullparameters.h"
#include "win32/files.h"

namespace {

struct Vec {
    double x, y, z;
};

Vec Minus(const HullPoint& a, const HullPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Every point of a convex hull sees the hull's centre behind each face, so a
// face whose normal (p1 - p0) x (p2 - p0) points towards the centre is wound
// clockwise from outside. Faces without area stay as they are.
void OrientOutward(const std::vector<HullPoint>& points, std::vector<HullTriangle>& triangles) {
    HullPoint centre;
    for (const HullPoint& p : points) {
        centre.x += p.x;
        centre.y += p.y;
        centre.z += p.z;
    }
    const double n = double(points.size());
    centre = {centre.x / n, centre.y / n, centre.z / n};
    for (HullTriangle& t : triangles) {
        const HullPoint& p0 = points[size_t(t[0])];
        const HullPoint& p1 = points[size_t(t[1])];
        const HullPoint& p2 = points[size_t(t[2])];
        const Vec normal = Cross(Minus(p1, p0), Minus(p2, p0));
        const HullPoint faceCentre{(p0.x + p1.x + p2.x) / 3, (p0.y + p1.y + p2.y) / 3, (p0.z + p1.z + p2.z) / 3};
        if (Dot(normal, Minus(faceCentre, centre)) < 0.0) std::swap(t[1], t[2]);
    }
}

bool IsListed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The vertex positions and the index triples of a mesh; a triple with an index
// outside the vertices is left out, as is a last incomplete one.
void MeshGeometry(const KelvoGFX::MeshData& mesh, std::vector<HullPoint>& points, std::vector<HullTriangle>& triangles) {
    const int32_t vertexCount = mesh.GetVertexCount();
    const KelvoGFX::ModelVertex* vertices = mesh.GetVertices();
    points.clear();
    points.reserve(size_t(vertexCount));
    for (int32_t i = 0; i < vertexCount; ++i)
        points.push_back({vertices[i].position.x, vertices[i].position.y, vertices[i].position.z});
    triangles.clear();
    const int32_t* indices = mesh.GetIndices();
    // With 7 indices the loop runs for i = 0 and 3 and stops at 6, because 6 + 2 is not below 7.
    for (int32_t i = 0; i + 2 < mesh.GetIndexCount(); i += 3) {
        const HullTriangle t{indices[i], indices[i + 1], indices[i + 2]};
        if (std::all_of(t.begin(), t.end(), [&](int32_t index) { return index >= 0 && index < vertexCount; }))
            triangles.push_back(t);
    }
}

// Removes what a failed write left at the path; only ever a plain file.
void RemovePartialFile(const KUTL::Path& path) {
    const std::string full = path.GetFullPath();
    struct _stat64i32 status;
    if (_stat64i32(full.c_str(), &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG) DeleteFileA(full.c_str());
}

}  // namespace

// Adds the hull to the shape file in memory; nothing reaches the disk here. A hull without points,
// with counts beyond 32 bits or with an index outside its points is refused, and the file's hulls
// are then unchanged.
bool WriteShape(KPHY::ShapeFile& file, const std::string& name, const ConvexHull& hull) {
    const size_t pointCount = hull.m_points.size();
    constexpr size_t kMaxCount = size_t(std::numeric_limits<int32_t>::max());
    if (pointCount == 0 || pointCount > kMaxCount || hull.m_triangles.size() > kMaxCount ||
        name.size() > std::numeric_limits<uint32_t>::max())
        return false;
    // This has to come before OrientOutward, which uses the indices to read points.
    for (const HullTriangle& t : hull.m_triangles)
        for (int32_t index : t)
            if (index < 0 || size_t(index) >= pointCount) return false;

    KPHY::ShapeFile::Hull record;
    record.m_name = name;
    record.m_points.reserve(pointCount);
    for (const HullPoint& p : hull.m_points)
        record.m_points.push_back(KMAT::Vector4(float(p.x), float(p.y), float(p.z), 0.0f));
    // The hull is const, so the winding is corrected on a copy, using the double precision points
    // rather than the rounded floats.
    std::vector<HullTriangle> triangles = hull.m_triangles;
    OrientOutward(hull.m_points, triangles);
    record.m_triangles.assign(triangles.begin(), triangles.end());
    file.m_hulls.push_back(std::move(record));
    return true;
}

bool DecomposeToShapes(const Conversion& conversion, const KelvoGFX::ModelData& model, const KUTL::Path& shapePath,
                       HullDecomposer& decomposer) {
    const std::string fileName = shapePath.GetFileName().m_path;
    const std::string modelName = KUTL::Path(fileName).ChangeExtension("").m_path;
    // A model on the no-collision list counts as a success although no shape file is written.
    if (IsListed(conversion.m_noCollision, modelName)) return true;
    const HullParameters parameters =
        HullParameters::ForModel(modelName, conversion.m_hullCollision, conversion.m_accurateCollision);

    ConsoleOutput console;
    console.Print("Decomposing... " + fileName + "\n");

    KPHY::ShapeFile shapes;
    bool written = true;
    std::vector<HullPoint> points;
    std::vector<HullTriangle> triangles;
    for (const KelvoGFX::ModelData::Entry& entry : model.GetEntries()) {
        const KelvoGFX::MeshData& mesh = *entry.mesh;
        // Nodes without geometry have nothing to decompose and do not count as failures.
        if (mesh.GetVertexCount() < 1) continue;
        MeshGeometry(mesh, points, triangles);
        for (const ConvexHull& hull : decomposer.Decompose(points, triangles, parameters)) {
            // The number runs on across meshes, since WriteShape adds one hull per call: after
            // three hulls from the first mesh, the second mesh starts at #4.
            console.Print("... Shape #" + std::to_string(shapes.m_hulls.size() + 1) + ": " +
                          std::to_string(hull.m_points.size()) + " points, " +
                          std::to_string(hull.m_triangles.size()) + " faces\n");
            // Hulls of one mesh all carry that mesh's name.
            written = WriteShape(shapes, mesh.GetName(), hull);
            if (!written) break;
        }
        if (!written) break;
    }
    // After a refused hull Write is not called, but the removal below still runs, so a shape file
    // from an earlier run does not stay behind for a model that failed.
    written = written && shapes.Write(shapePath);
    if (!written) {
        RemovePartialFile(shapePath);
        console.PrintError("Error: Could not write shape file " + shapePath.GetFullPath() + "!", 1, false);
    }
    return written;
}

bool DecomposeToShapes(const Conversion& conversion, const KelvoGFX::ModelData& model, const KUTL::Path& shapePath) {
    HacdDecomposer decomposer;
    return DecomposeToShapes(conversion, model, shapePath, decomposer);
}
