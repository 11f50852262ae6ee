#pragma once
// The ".kshp" shape file: the convex hulls of one model.
//
// Layout (little-endian, IEEE single floats):
//   u32 hull count, then per hull:
//   u32 name length L, L name bytes (no terminator), u32 point count P,
//   u32 triangle count T, P x (3 floats + 4 reserved bytes), T x (3 int32 indices).
// Points are in the mesh's own coordinates; faces are counter-clockwise seen
// from outside. The hulls of one file form one group named after the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "path.h"
#include "vector4.h"

namespace KPHY {

// Three indices into a hull's points.
using ShapeTriangle = std::array<int32_t, 3>;

class ShapeFile {
public:
    struct Hull {
        std::string m_name;                   // mesh name; the hulls of one mesh share it
        std::vector<KMAT::Vector4> m_points;  // x, y, z and the reserved word (as float bits)
        std::vector<ShapeTriangle> m_triangles;
    };

    // Replaces m_hulls with the hulls held in the bytes. Every count and length is
    // checked against the bytes that remain; a hull with no points, a count above
    // INT32_MAX or a triangle index outside its points refuses the whole file.
    // On failure m_hulls is left empty and the reason goes to `error`.
    bool Parse(const uint8_t* data, size_t size, std::string* error = nullptr);
    std::vector<uint8_t> Serialize() const;

    // Whole-file read and write through the file layer; a failed write leaves
    // the file at the path as it was.
    bool Read(const KUTL::Path& path, std::string* error = nullptr);
    bool Write(const KUTL::Path& path) const;

    // The group a file's hulls belong to: its name without folders and extension.
    static std::string GroupName(const KUTL::Path& path);

    // Reads a whole file into `bytes` (resized to the file's length). False when it
    // cannot be opened or read.
    static bool ReadBytes(const KUTL::Path& path, std::vector<uint8_t>& bytes);

    std::vector<Hull> m_hulls;
};

}  // namespace KPHY
