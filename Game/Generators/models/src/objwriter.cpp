/*
 * Writes a flat Scene as Wavefront OBJ text plus an MTL library beside it. Both texts are built in
 * memory first, so a nested node is refused before either file is touched. Translations are added
 * into the vertices, as the format has no node transforms.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "modelgen/scenewriters.h"

namespace modelgen {

bool WriteObjScene(const Scene& scene, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    const std::filesystem::path scenePath(path);
    // Only the file name goes into the mtllib line, so the two files can move together:
    // "m_sandbox_pane.mb" names "m_sandbox_pane.mtl".
    const std::string library = scenePath.stem().string() + ".mtl";

    std::ostringstream mtl;
    for (const Material& m : scene.materials) {
        mtl << "newmtl " << m.name << "\n";
        mtl << "Kd " << m.diffuseColour.x << " " << m.diffuseColour.y << " " << m.diffuseColour.z << "\n";
        const std::pair<const char*, const std::string*> maps[] = {
            {"map_Kd", &m.diffuse}, {"map_Ka", &m.ambient}, {"map_Ks", &m.specular},
            {"norm", &m.normalMap}, {"map_d", &m.opacity},
        };
        for (const auto& [key, file] : maps)
            if (!file->empty()) mtl << key << " " << *file << "\n";
    }

    std::ostringstream obj;
    obj << "mtllib " << library << "\n";
    // OBJ counts vertices from 1 and through the whole file, not per object. A first box of 24
    // vertices uses 1 to 24, so the next one starts at 25.
    size_t base = 1;
    for (const Node& node : scene.nodes) {
        if (!ParentPath(node.path).empty()) return fail("an OBJ scene cannot nest the node " + node.path);
        obj << "o " << node.path << "\n";
        if (node.boxSize.x <= 0.0f || node.boxSize.y <= 0.0f || node.boxSize.z <= 0.0f) continue;
        const BoxMesh box = MakeBox(node.boxSize, node.uvRepeat);
        for (const Vec3& corner : box.positions) {
            // The translation is in the scene's own axes, so it must be added before the turn to Y
            // up.
            const Vec3 p = ToYUp({corner.x + node.translation.x, corner.y + node.translation.y,
                                  corner.z + node.translation.z});
            obj << "v " << p.x << " " << p.y << " " << p.z << "\n";
        }
        for (size_t i = 0; i < box.positions.size(); ++i) obj << "vt " << box.uvs[2 * i] << " " << box.uvs[2 * i + 1] << "\n";
        for (const Vec3& normal : box.normals) {
            const Vec3 n = ToYUp(normal);
            obj << "vn " << n.x << " " << n.y << " " << n.z << "\n";
        }
        if (!node.material.empty()) obj << "usemtl " << node.material << "\n";
        for (size_t i = 0; i + 2 < box.indices.size(); i += 3) {
            obj << "f";
            for (size_t k = 0; k < 3; ++k) {
                // Positions, texture coordinates and normals are written in equal numbers, so one
                // index serves all three.
                const size_t v = base + box.indices[i + k];
                obj << " " << v << "/" << v << "/" << v;
            }
            obj << "\n";
        }
        base += box.positions.size();
    }

    const std::string mtlPath = (scenePath.parent_path() / library).string();
    // The scene file goes first; if the library then fails, the scene file stays on disk.
    for (const auto& [file, text] : {std::pair{path, obj.str()}, std::pair{mtlPath, mtl.str()}}) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) return fail("cannot write " + file);
    }
    return true;
}

}  // namespace modelgen
