#pragma once
// Owns what the device draws that is not a camera or a resource, and the
// settings the passes read: the layer masks of the shadow, skybox,
// reflection and overlay passes, the reflection position, and the queue of
// debug primitives.

#include <cstdint>
#include <vector>

#include "records/color.h"
#include "scene/debugsceneentity.h"
#include "device/gresult.h"
#include "resources/ifont.h"
#include "scene/itext.h"
#include "kelvopointer.h"
#include "matrix4.h"
#include "records/modelvertex.h"
#include "vector4.h"

namespace KelvoGFX {

class DXDevice;
class iNode;

class SceneManager {
public:
    explicit SceneManager(DXDevice* device);
    virtual ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Null does nothing.
    virtual void DestroyNode(iNode* node);

    // The frame's preparation, called by the render manager.
    void Update(float dt);

    // Text with the font; empty (and nothing listed) without one.
    KUTL::KelvoPointer<iText> CreateText(const KUTL::KelvoPointer<iFont>& font);

    // Copies count vertices into the debug store (which doubles until they
    // fit) and queues an entity of that kind over them; -6 when count < 1.
    GRESULT AddDebugPrimitive(const ModelVertex* vertices, int count, int kind, const KMAT::Matrix4& transform,
                              const Color& colour, unsigned layerMask);
    // Queues a shape that uses no vertices.
    void QueueDebugEntity(const DebugSceneEntity& entity);
    const std::vector<DebugSceneEntity>& GetDebugEntities() const { return m_debugEntities; }
    const ModelVertex* GetDebugVertices() const { return m_debugVertices; }
    int GetDebugVertexCount() const { return m_debugVertexCount; }
    int GetDebugVertexCapacity() const { return m_debugVertexCapacity; }
    // The entities go after a successful frame, the vertices at its end.
    void DestroyDebugEntities() { m_debugEntities.clear(); }
    void ClearDebugVertices() { m_debugVertexCount = 0; }

    void SetShadowLayerMask(unsigned mask) { m_shadowLayerMask = mask; }
    void SetSkyboxLayerMask(unsigned mask) { m_skyboxLayerMask = mask; }
    void SetReflectionLayerMask(unsigned mask) { m_reflectionLayerMask = mask; }
    void SetOverlayLayerMask(unsigned mask) { m_overlayLayerMask = mask; }
    void SetReflectionPosition(const KMAT::Vector4& position) { m_reflectionPosition = position; }
    unsigned GetShadowLayerMask() const { return m_shadowLayerMask; }
    unsigned GetSkyboxLayerMask() const { return m_skyboxLayerMask; }
    unsigned GetReflectionLayerMask() const { return m_reflectionLayerMask; }
    unsigned GetOverlayLayerMask() const { return m_overlayLayerMask; }
    const KMAT::Vector4& GetReflectionPosition() const { return m_reflectionPosition; }

private:
    std::vector<DebugSceneEntity> m_debugEntities;
    KMAT::Vector4 m_reflectionPosition = KMAT::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    unsigned m_reflectionLayerMask = 0xFFFFFFFFu;
    unsigned m_overlayLayerMask = 0;
    DXDevice* m_device;
    ModelVertex* m_debugVertices;
    int32_t m_debugVertexCapacity = 1;
    int32_t m_debugVertexCount = 0;
    unsigned m_shadowLayerMask = 0xFFFFFFFFu;
    unsigned m_skyboxLayerMask = 0;
};

}  // namespace KelvoGFX
