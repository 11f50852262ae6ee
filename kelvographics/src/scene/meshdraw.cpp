// Mesh drawing: the registers every mesh shader reads and one indexed draw
// per material subset.
#include "scene/mesh.h"

#include "device/debugoutput.h"
#include "device/dxdevice.h"
#include "device/gpuevent.h"
#include "render/renderstate.h"
#include "resources/material.h"
#include "scene/camera.h"

namespace KelvoGFX {

namespace {

KMAT::Matrix4 Transform(Camera& camera, int from, int to, bool previous = false) {
    KMAT::Matrix4 m;
    camera.GetTransform(from, to, &m, previous);
    return m;
}

}  // namespace

// Loads the registers that depend on the camera and on motion, then leaves the rest to
// DrawTransformed. Between them they fill vertex registers 0 to 16: clip matrix at 0, previous
// clip matrix at 4, view matrix at 8, texture matrix at 12 and far plane at 16. A matrix takes
// four registers, so these starts cannot move closer together.
GRESULT Mesh::Draw(Camera& camera, const KMAT::Matrix4& world, const KMAT::Matrix4& previousWorld,
                   const RenderState& state, const KMAT::Matrix4& uvMatrix, const Color& colour) {
    IDirect3DDevice9* d3d = m_device != nullptr ? m_device->GetD3DDevice() : nullptr;
    if (d3d == nullptr) {
        return GR_FAILED;
    }
    // The right-hand matrix applies first: a vertex goes through its previous world matrix and
    // then through the camera's previous one.
    const KMAT::Matrix4 previousToClip = Transform(camera, SPACE_WORLD, SPACE_CLIP, true) * previousWorld;
    const KMAT::Matrix4 toView = Transform(camera, SPACE_WORLD, SPACE_VIEW) * world;
    // A constant register holds four floats, so the single distance is padded with zeros.
    const float far[4] = {camera.GetFarPlane(), 0.0f, 0.0f, 0.0f};
    d3d->SetVertexShaderConstantF(4, previousToClip.data, 4);
    d3d->SetVertexShaderConstantF(8, toView.data, 4);
    d3d->SetVertexShaderConstantF(16, far, 1);
    KMAT::Matrix4 normalMatrix;
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling: where
    // x is stretched by 2, the normal's x is multiplied by 0.5.
    normalMatrix.SetInverse(toView);
    normalMatrix.Transpose();
    d3d->SetPixelShaderConstantF(4, normalMatrix.data, 4);
    return DrawTransformed(state, Transform(camera, SPACE_WORLD, SPACE_CLIP) * world, uvMatrix, colour);
}

// Can be called without a camera when the clip matrix is already known; the registers set only by
// Draw then keep whatever they held before.
GRESULT Mesh::DrawTransformed(const RenderState& state, const KMAT::Matrix4& worldToClip,
                              const KMAT::Matrix4& uvMatrix, const Color& colour) {
    IDirect3DDevice9* d3d = m_device != nullptr ? m_device->GetD3DDevice() : nullptr;
    if (d3d == nullptr) {
        return GR_FAILED;
    }
    const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
    d3d->SetVertexShaderConstantF(0, worldToClip.data, 4);
    d3d->SetVertexShaderConstantF(12, uvMatrix.data, 4);
    d3d->SetPixelShaderConstantF(0, rgba, 1);
    return DrawSubsets(state);
}

// Sets just the clip and view matrices, at the same registers 0 and 8 minus the previous-frame
// matrix between them: here the view matrix goes to register 4. Shaders used with this path must
// follow that layout, not the one Draw uses.
GRESULT Mesh::DrawShadow(Camera& camera, const RenderState& state, const KMAT::Matrix4& world) {
    auto* device = dynamic_cast<DXDevice*>(m_device);
    IDirect3DDevice9* d3d = m_device != nullptr ? m_device->GetD3DDevice() : nullptr;
    if (device == nullptr || d3d == nullptr) {
        return GR_FAILED;
    }
    GpuEvent event(device, "Draw Shadow Mesh");
    const KMAT::Matrix4 toClip = Transform(camera, SPACE_WORLD, SPACE_CLIP) * world;
    const KMAT::Matrix4 toView = Transform(camera, SPACE_WORLD, SPACE_VIEW) * world;
    for (const auto& [start, matrix] : {std::pair<UINT, const KMAT::Matrix4*>{0, &toClip}, {4, &toView}}) {
        HRESULT hr = d3d->SetVertexShaderConstantF(start, matrix->data, 4);
        if (FAILED(hr)) {
            ReportDirect3DFailure(hr);
            return GR_FAILED;
        }
    }
    return DrawSubsets(state);
}

GRESULT Mesh::DrawSubsets(const RenderState& state) {
    auto* device = dynamic_cast<DXDevice*>(m_device);
    IDirect3DDevice9* d3d = m_device != nullptr ? m_device->GetD3DDevice() : nullptr;
    // The null tests come first because the calls after them go through d3d. Declaration, stream
    // and indices are bound once and serve every subset.
    if (device == nullptr || d3d == nullptr || FAILED(d3d->SetVertexDeclaration(m_declaration)) ||
        FAILED(d3d->SetStreamSource(0, m_vertexBuffer, 0, kVertexSize)) || FAILED(d3d->SetIndices(m_indexBuffer))) {
        return GR_DIRECT3D_FAILED;
    }
    int32_t drawn = 0;
    for (int32_t i = 0; i < m_materialCount; ++i) {
        const int32_t triangles = m_triangleCounts[i];
        if (triangles <= 0) {
            continue;  // nothing to draw (a subset cut to fit the index buffer)
        }
        // Each subset starts from a fresh copy, so textures filled in from one material do not
        // carry over to the next. A texture the caller has already set takes precedence over the
        // material's.
        RenderState subset = state;
        if (const Material* material = m_materials[i].Get()) {
            const KUTL::KelvoPointer<Texture> fill[RenderState::kSlots] = {
                material->GetNormalMap(), material->GetSpecular(), material->GetAmbient(), material->GetDiffuse()};
            for (int slot = 0; slot < RenderState::kSlots; ++slot) {
                if (subset.textures[slot].Get() == nullptr) {
                    subset.textures[slot] = fill[slot];
                }
            }
        }
        if (subset.Apply(device) == GR_OK) {
            // The start is counted in indices, three per triangle: after subsets of 4 and 6
            // triangles the third begins at index 30.
            if (FAILED(d3d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(m_vertexCount),
                                                 static_cast<UINT>(3 * drawn), static_cast<UINT>(triangles)))) {
                return GR_DIRECT3D_FAILED;
            }
            ++device->GetFrameStatistics()->drawCalls;
        }
        // Advances even when Apply refused the state, since the following subsets still lie behind
        // this one in the index buffer.
        drawn += triangles;
    }
    return GR_OK;
}

}  // namespace KelvoGFX
