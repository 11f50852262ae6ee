// The scene manager's debug entries drawn through a renderer's primitives.
#include "render/renderer.h"
#include "scene/scenemanager.h"

namespace KelvoGFX {

// Picks the renderer call by the entry's kind. A missing renderer is an error, but an entry with
// nothing to draw, or of a kind not listed here, counts as success.
GRESULT SceneManager::DrawDebugEntry(const DebugSceneEntity& entity, Renderer* renderer, Camera& camera) {
    if (renderer == nullptr) {
        return GR_INVALID_ARGUMENT;
    }
    switch (entity.m_kind) {
    case DebugSceneEntity::SPHERE:
        return renderer->DrawDebugSphere(camera, entity.m_transform, entity.m_color);
    case DebugSceneEntity::BOX:
        return renderer->DrawDebugBox(camera, entity.m_transform, entity.m_color);
    case DebugSceneEntity::FRUSTUM:
        if (entity.m_frustum.Get() == nullptr) {
            return GR_OK;
        }
        return renderer->DrawDebugFrustum(camera, *entity.m_frustum, entity.m_color);
    case DebugSceneEntity::TRIANGLES:
    case DebugSceneEntity::LINES: {
        const int first = entity.m_firstVertex;
        // The range is cut to the vertices now stored: with 9 stored, an entry for 6 to 12 draws 6
        // to 9. If the store has since shrunk to 6 or fewer, the range is empty and nothing is
        // drawn.
        const int end = entity.m_endVertex < m_debugVertexCount ? entity.m_endVertex : m_debugVertexCount;
        if (m_debugVertices == nullptr || first < 0 || end <= first) {
            return GR_OK;  // no vertex records: nothing to draw
        }
        return renderer->DrawDebugVertices(camera, entity.m_transform, entity.m_color, m_debugVertices + first,
                                           end - first, entity.m_kind == DebugSceneEntity::TRIANGLES ? 0 : 2);
    }
    default:
        return GR_OK;
    }
}

}  // namespace KelvoGFX
