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

namespace {

// Releases the listed record that shares the pointer's block and unlists it,
// the last element moving into its place.
template <typename T>
void ReleaseListed(std::vector<KUTL::KelvoPointer<T>>& list, const KUTL::KelvoPointer<T>& record) {
    if (record.Get() == nullptr) return;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].GetReferenceCount() == record.GetReferenceCount()) {
            KUTL::KelvoPointer<T> held = list[i];
            list[i] = list.back();
            list.pop_back();
            held.GetReferenceCount()->Release();
            return;
        }
    }
}

}  // namespace

KUTL::KelvoPointer<TextureAnimation> SceneManager::AddTextureAnimation(
    const KUTL::KelvoPointer<TextureAnimationInfo>& info) {
    KUTL::KelvoPointer<TextureAnimation> animation(new TextureAnimation(info));
    m_textureAnimations.push_back(animation);
    return animation;
}

void SceneManager::RemoveTextureAnimation(const KUTL::KelvoPointer<TextureAnimation>& animation) {
    ReleaseListed(m_textureAnimations, animation);
}

KUTL::KelvoPointer<TextureScroll> SceneManager::AddTextureScroll() {
    KUTL::KelvoPointer<TextureScroll> scroll(new TextureScroll());
    m_textureScrolls.push_back(scroll);
    return scroll;
}

void SceneManager::RemoveTextureScroll(const KUTL::KelvoPointer<TextureScroll>& scroll) {
    ReleaseListed(m_textureScrolls, scroll);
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
