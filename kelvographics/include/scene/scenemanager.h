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
#include "resources/textureanimationinfo.h"
#include "vector4.h"

namespace KelvoGFX {

class DXDevice;
class iNode;

// A running texture animation of a node: its time in seconds and its
// description (frame count and length).
class TextureAnimation {
public:
    explicit TextureAnimation(const KUTL::KelvoPointer<TextureAnimationInfo>& info) : m_info(info) {}

    float m_time = 0.0f;
    KUTL::KelvoPointer<TextureAnimationInfo> m_info;
};

// A node's texture scroll: the offset moves against the speed every frame
// while enabled; scale and offset make the texture transform.
class TextureScroll {
public:
    bool m_enabled = true;
    float m_speedU = 0.0f;
    float m_speedV = 0.1f;
    float m_scaleU = 1.0f;
    float m_scaleV = 1.0f;
    float m_offsetU = 0.0f;
    float m_offsetV = 0.0f;
};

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

    // A new record (time 0) on the description, listed.
    KUTL::KelvoPointer<TextureAnimation> AddTextureAnimation(const KUTL::KelvoPointer<TextureAnimationInfo>& info);
    // When the record is listed: deleted (every pointer to it reads empty) and
    // unlisted, the last record moving into its place.
    void RemoveTextureAnimation(const KUTL::KelvoPointer<TextureAnimation>& animation);
    // A new record with the default speed, listed.
    KUTL::KelvoPointer<TextureScroll> AddTextureScroll();
    // As RemoveTextureAnimation.
    void RemoveTextureScroll(const KUTL::KelvoPointer<TextureScroll>& scroll);
    const std::vector<KUTL::KelvoPointer<TextureAnimation>>& GetTextureAnimations() const {
        return m_textureAnimations;
    }
    const std::vector<KUTL::KelvoPointer<TextureScroll>>& GetTextureScrolls() const { return m_textureScrolls; }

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
    std::vector<KUTL::KelvoPointer<TextureAnimation>> m_textureAnimations;
    std::vector<KUTL::KelvoPointer<TextureScroll>> m_textureScrolls;
};

}  // namespace KelvoGFX
