#include "modelgen/scene.h"

namespace modelgen {

BoxMesh MakeBox(const Vec3& size, float uvRepeat) {
    BoxMesh box;
    const Vec3 h{size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    // Each face: its normal and two edge directions (u, v) with u x v = normal.
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Face& f : faces) {
        const auto base = static_cast<unsigned short>(box.positions.size());
        for (const auto& c : corners) {
            box.positions.push_back({(f.n.x + c[0] * f.u.x + c[1] * f.v.x) * h.x,
                                     (f.n.y + c[0] * f.u.y + c[1] * f.v.y) * h.y,
                                     (f.n.z + c[0] * f.u.z + c[1] * f.v.z) * h.z});
            box.normals.push_back(f.n);
            box.uvs.push_back((c[0] + 1.0f) * 0.5f * uvRepeat);
            box.uvs.push_back((1.0f - c[1]) * 0.5f * uvRepeat);
        }
        for (unsigned short i : {0, 1, 2, 0, 2, 3}) box.indices.push_back(static_cast<unsigned short>(base + i));
    }
    return box;
}

Vec3 ToYUp(const Vec3& v) { return {v.x, v.z, -v.y}; }

std::string LeafName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ParentPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace modelgen
