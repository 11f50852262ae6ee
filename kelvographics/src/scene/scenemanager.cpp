#include "scene/scenemanager.h"

#include <algorithm>

#include "profilingtimer.h"

namespace KelvoGFX {

SceneManager::SceneManager(DXDevice* device) : m_device(device), m_debugVertices(new ModelVertex[1]) {}

SceneManager::~SceneManager() {
    delete[] m_debugVertices;
}

void SceneManager::DestroyNode(iNode* node) {
    // Nodes join the scene with the scene graph; until then none is listed.
    (void)node;
}

void SceneManager::Update(float dt) {
    KUTL::Performance::ProfilingTimer timer("void __cdecl KelvoGFX::SceneManager::Update(float)");
    (void)dt;
}

KUTL::KelvoPointer<iText> SceneManager::CreateText(const KUTL::KelvoPointer<iFont>& font) {
    // Texts come with the bitmap fonts; no font can be had before them.
    (void)font;
    return KUTL::KelvoPointer<iText>();
}

GRESULT SceneManager::AddDebugPrimitive(const ModelVertex* vertices, int count, int kind,
                                        const KMAT::Matrix4& transform, const Color& colour, unsigned layerMask) {
    if (count < 1 || vertices == nullptr) {
        return GR_INVALID_ARGUMENT;
    }
    if (count + m_debugVertexCount > m_debugVertexCapacity) {
        int32_t capacity = m_debugVertexCapacity;
        while (count + m_debugVertexCount > capacity) {
            capacity *= 2;
        }
        ModelVertex* store = new ModelVertex[capacity];
        std::copy(m_debugVertices, m_debugVertices + m_debugVertexCount, store);
        delete[] m_debugVertices;
        m_debugVertices = store;
        m_debugVertexCapacity = capacity;
    }
    std::copy(vertices, vertices + count, m_debugVertices + m_debugVertexCount);
    DebugSceneEntity entity;
    entity.m_kind = kind;
    entity.m_firstVertex = m_debugVertexCount;
    entity.m_endVertex = m_debugVertexCount + count;
    entity.m_transform = transform;
    entity.m_color = colour;
    entity.SetLayerMask(static_cast<int>(layerMask));
    m_debugEntities.push_back(entity);
    m_debugVertexCount += count;
    return GR_OK;
}

void SceneManager::QueueDebugEntity(const DebugSceneEntity& entity) {
    m_debugEntities.push_back(entity);
}

}  // namespace KelvoGFX
