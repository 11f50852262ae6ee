/*
 * Searches a model's vertices for the first infinite or NaN value and returns a phrase naming its
 * mesh and kind; an empty string means that the checked values are all finite.
 */
#include "modelcheck.h"

#include <cmath>

namespace {

bool Finite(const KMAT::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::string NonFiniteValue(const KelvoGFX::ModelData& model) {
    for (const KelvoGFX::ModelData::Entry& entry : model.GetEntries()) {
        const KelvoGFX::MeshData& mesh = *entry.mesh;
        const KelvoGFX::ModelVertex* vertices = mesh.GetVertices();
        for (int32_t i = 0; i < mesh.GetVertexCount(); ++i) {
            // The tests run in this order, so a vertex with both a bad position and a bad normal
            // is reported for its position.
            const char* what = !Finite(vertices[i].position) ? "position"
                               : !Finite(vertices[i].normal) ? "normal"
                               : !std::isfinite(vertices[i].u) || !std::isfinite(vertices[i].v) ? "texture coordinate"
                                                                                                : nullptr;
            if (what)
                return "the mesh " + mesh.GetName() + " has a vertex " + what + " that is infinite or not a number";
        }
    }
    return std::string();
}
