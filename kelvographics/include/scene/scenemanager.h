#pragma once
// Owns what the device draws that is not a camera or a resource: the world
// scene, the lights, the decal pool, the running texture animations and
// scrolls, and the queue of debug primitives; and the settings the passes
// read: the layer masks of the shadow, skybox, reflection and overlay passes
// and the reflection position. Once a frame, Update prepares the lists the
// renderer reads.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "device/gresult.h"
#include "kelvopointer.h"
#include "matrix4.h"
#include "records/color.h"
#include "records/modelvertex.h"
#include "resources/ifont.h"
#include "resources/textureanimationinfo.h"
#include "scene/debugsceneentity.h"
#include "scene/itext.h"
#include "scene/lights.h"
#include "scene/scene.h"
#include "scene/textureanimation.h"
#include "vector4.h"

namespace KelvoGFX {

class Camera;
class DXDevice;
class DecalManager;
class Renderer;
class Model;
class ParticleSystem;
class Sprite;
class Text;
class iNode;

class SceneManager {
public:
    // Makes the world root and the decal pool.
    explicit SceneManager(DXDevice* device);
    // Deletes the world (every node), the decal pool and the lights and
    // particle systems still listed: once the device is gone their creators
    // cannot destroy them.
    virtual ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Deletes a direct child of the world root; null or any other node does
    // nothing.
    virtual void DestroyNode(iNode* node);

    // A copy of the model's scene placed under the world root; null without
    // the model.
    Node* CreateModelNode(const std::string& name);
    // A new model of that name with one mesh drawn from the vertices in order
    // and materialCount default materials over triangleCounts, placed as
    // CreateModelNode does. Null (and nothing made) when the name is taken or
    // the counts are missing.
    Node* CreateMeshNode(const std::string& name, const ModelVertex* vertices, int vertexCount,
                         const int* triangleCounts, int materialCount);
    // As above with an indexed mesh and material i made (or shared) as
    // "_MAT_" + textureNames[i] with that diffuse texture.
    Node* CreateMeshNode(const std::string& name, const int32_t* indices, int indexCount, const ModelVertex* vertices,
                         int vertexCount, const std::string* textureNames, const int* triangleCounts,
                         int materialCount);

    // New lights from their descriptions, listed in order of creation.
    DirectionalLight* CreateDirectionalLight(const DirectionalLightInfo& info);
    PointLight* CreatePointLight(const PointLightInfo& info);
    SpotLight* CreateSpotLight(const SpotLightInfo& info);
    // A listed light (found by address) is deleted and unlisted, the order
    // kept; null or a light not listed is left alone.
    void DestroyDirectionalLight(DirectionalLight* light);
    void DestroyPointLight(PointLight* light);
    void DestroySpotLight(SpotLight* light);
    const std::vector<DirectionalLight*>& GetDirectionalLights() const { return m_directionalLights; }
    const std::vector<PointLight*>& GetPointLights() const { return m_pointLights; }
    const std::vector<SpotLight*>& GetSpotLights() const { return m_spotLights; }

    // The frame's preparation, called by the render manager: texture
    // animations advance and wrap by whole cycles (a time equal to the cycle
    // stays; a cycle of 0 or less sets the time to 0), enabled scrolls move
    // against their speed, the world is flattened and its lists copied, and
    // the particle list is refilled.
    void Update(float dt);
    // Refills the particle list: every system's update, in list order.
    void ParticleUpdate(float dt);

    Scene* GetRoot() const { return m_root; }
    const std::vector<Scene::SceneEntity>& GetOpaqueList() const { return m_opaqueList; }
    const std::vector<Scene::SceneEntity>& GetTransparentList() const { return m_transparentList; }
    const std::vector<Scene::SceneEntity>& GetParticleList() const { return m_particleList; }
    DecalManager* GetDecalManager() const { return m_decalManager; }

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

    // A sprite of the texture (the default texture when its file is
    // missing), listed in order of creation.
    KUTL::KelvoPointer<Sprite> CreateSprite(const std::string& textureName);
    // When the sprite is listed: unlisted (the order kept) and deleted, so
    // that every pointer to it reads empty.
    void DestroySprite(const KUTL::KelvoPointer<Sprite>& sprite);
    // A text with the font (kept only when it is a Font), listed; empty (and
    // nothing listed) without a font.
    KUTL::KelvoPointer<Text> CreateText(const KUTL::KelvoPointer<iFont>& font);
    // As DestroySprite on the text list.
    void DestroyText(const KUTL::KelvoPointer<Text>& text);
    const std::vector<KUTL::KelvoPointer<Sprite>>& GetSprites() const { return m_sprites; }
    const std::vector<KUTL::KelvoPointer<Text>>& GetTexts() const { return m_texts; }

    // A system without an effect, listed.
    ParticleSystem* CreateParticleSystem();
    // A system of the effect file, listed; null when the resource manager has
    // no effect of that name.
    ParticleSystem* CreateParticleSystem(const std::string& name);
    // Unlisted when listed, and deleted in any case; null does nothing.
    void DestroyParticleSystem(ParticleSystem* system);
    const std::list<ParticleSystem*>& GetParticleSystems() const { return m_particleSystems; }

    // Copies count vertices into the debug store (which doubles until they
    // fit) and queues an entity of that kind over them; -6 when count < 1.
    GRESULT AddDebugPrimitive(const ModelVertex* vertices, int count, int kind, const KMAT::Matrix4& transform,
                              const Color& colour, unsigned layerMask);
    // Draws one debug entry with the renderer by its kind: 0 sphere, 1 box,
    // 2 triangle list and 4 line list over its range of the debug store,
    // 3 frustum. An entry without vertex records, or of another kind, draws
    // nothing.
    GRESULT DrawDebugEntry(const DebugSceneEntity& entity, Renderer* renderer, Camera& camera);
    // Queues a shape that uses no vertices.
    void QueueDebugEntity(const DebugSceneEntity& entity);
    const std::vector<DebugSceneEntity>& GetDebugEntities() const { return m_debugEntities; }
    const ModelVertex* GetDebugVertices() const { return m_debugVertices; }
    int GetDebugVertexCount() const { return m_debugVertexCount; }
    int GetDebugVertexCapacity() const { return m_debugVertexCapacity; }
    // The entities go after a frame that was drawn (0 or -6), the vertices
    // at the end of every frame that began.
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
    // Steps 1 to 3 of both CreateMeshNodes: the model of the new name and its
    // node; false when the name is taken.
    bool MakeMeshModel(const std::string& name, KUTL::KelvoPointer<Model>* model, Node** node);

    Scene* m_root;
    std::vector<Scene::SceneEntity> m_opaqueList;
    std::vector<Scene::SceneEntity> m_transparentList;
    std::vector<Scene::SceneEntity> m_particleList;
    std::vector<DebugSceneEntity> m_debugEntities;
    std::vector<DirectionalLight*> m_directionalLights;
    std::vector<PointLight*> m_pointLights;
    std::vector<SpotLight*> m_spotLights;
    std::list<ParticleSystem*> m_particleSystems;
    DecalManager* m_decalManager;
    std::vector<KUTL::KelvoPointer<Sprite>> m_sprites;
    std::vector<KUTL::KelvoPointer<Text>> m_texts;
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
