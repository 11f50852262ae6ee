/*
 * Creates, owns and destroys what is placed in the scene: nodes under one root, lights, sprites,
 * texts, particle systems and debug primitives. Update advances texture animations and scrolls,
 * has the root rebuild its render lists, picks those up and then runs the particle systems into a
 * fresh particle list. Mesh nodes are made by building a named model through the resource manager
 * and adding a copy of its scene under the root. Objects held by KelvoPointer are found again by
 * their shared reference count block, lights and particle systems by address.
 */
#include "scene/scenemanager.h"

#include <algorithm>
#include <cmath>

#include "device/dxdevice.h"
#include "profilingtimer.h"
#include "resources/font.h"
#include "resources/material.h"
#include "resources/model.h"
#include "resources/particlesystemresource.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "scene/decalmanager.h"
#include "scene/mesh.h"
#include "scene/particlesystem.h"
#include "scene/sprite.h"
#include "scene/text.h"

namespace KelvoGFX {

namespace {

// The time after repeatedly taking whole cycles off while it is above the
// cycle, in one step: a time equal to the cycle stays. A cycle of 0 or less
// (or a time that is no number) gives 0.
float WrapAnimationTime(float time, float total) {
    // Written as a negated test so that a cycle that is no number also ends up here.
    if (!(total > 0.0f) || !std::isfinite(time)) {
        return 0.0f;
    }
    if (time <= total) {
        return time;
    }
    // Ceil minus one keeps an exact multiple at the cycle's end. With a cycle of 3, a time of 7
    // gives ceil(2.33) - 1 = 2 cycles off and leaves 1, while a time of 6 gives 1 cycle off and
    // leaves 3.
    const double cycles = std::ceil(static_cast<double>(time) / total) - 1.0;
    float wrapped = static_cast<float>(static_cast<double>(time) - cycles * total);
    // Rounding back to float can land just outside the range above 0 and up to the cycle, so the
    // result is moved back by one cycle.
    if (wrapped > total) wrapped -= total;
    if (wrapped <= 0.0f) wrapped += total;
    return wrapped;
}

// Deletes the light when listed, keeping the order of the others.
template <typename T>
void DestroyListed(std::vector<T*>& list, T* light) {
    if (light == nullptr) return;
    auto found = std::find(list.begin(), list.end(), light);
    // A light that is not in this list is left alone, neither unlisted nor deleted.
    if (found != list.end()) {
        list.erase(found);
        delete light;
    }
}

template <typename T>
void DeleteAll(std::vector<T*>& list) {
    for (T* light : list) delete light;
    list.clear();
}

// Releases the listed record that shares the pointer's block and unlists it,
// the last element moving into its place.
template <typename T>
void ReleaseListed(std::vector<KUTL::KelvoPointer<T>>& list, const KUTL::KelvoPointer<T>& record) {
    if (record.Get() == nullptr) return;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].GetReferenceCount() == record.GetReferenceCount()) {
            // Keeps the block reachable once the list entry has been overwritten and popped. When
            // the match is the last element, it is assigned to itself and then popped, which still
            // removes the right one.
            KUTL::KelvoPointer<T> held = list[i];
            list[i] = list.back();
            list.pop_back();
            held.GetReferenceCount()->Release();
            return;
        }
    }
}

}  // namespace

SceneManager::SceneManager(DXDevice* device)
    : m_root(new Scene(device)),
      m_decalManager(new DecalManager(device)),
      m_device(device),
      m_debugVertices(new ModelVertex[1]) {}

SceneManager::~SceneManager() {
    // Nodes give their animation and scroll records back while they go.
    delete m_root;
    m_root = nullptr;
    delete m_decalManager;
    DeleteAll(m_directionalLights);
    DeleteAll(m_pointLights);
    DeleteAll(m_spotLights);
    for (ParticleSystem* system : m_particleSystems) {
        delete system;
    }
    delete[] m_debugVertices;
}

void SceneManager::DestroyNode(iNode* node) {
    if (node == nullptr) return;
    // A node of another iNode implementation fails the cast and is ignored.
    if (Node* own = dynamic_cast<Node*>(node)) {
        m_root->RemoveChild(own);
    }
}

// The loaded model's scene serves as a template: the caller gets a copy under the root, so one
// model can be placed many times. Returns null when there is no resource manager, model or scene.
Node* SceneManager::CreateModelNode(const std::string& name) {
    ResourceManager* resources = m_device != nullptr ? m_device->GetResourceManager() : nullptr;
    if (resources == nullptr) return nullptr;
    KUTL::KelvoPointer<Model> model = resources->GetModel(name);
    if (model.Get() == nullptr || model->GetScene() == nullptr) return nullptr;
    return m_root->AddCopyOf(model->GetScene());
}

// Creates a model and finds in its scene the node that bears the model's name, to which the
// callers attach their mesh. On failure *model may already have been written, so callers use the
// outputs only after a true result.
bool SceneManager::MakeMeshModel(const std::string& name, KUTL::KelvoPointer<Model>* model, Node** node) {
    ResourceManager* resources = m_device != nullptr ? m_device->GetResourceManager() : nullptr;
    if (resources == nullptr) return false;
    *model = resources->CreateModel(name);
    if (model->Get() == nullptr || (*model)->GetScene() == nullptr) return false;
    *node = (*model)->GetScene()->FindNode(name, true);
    return *node != nullptr;
}

Node* SceneManager::CreateMeshNode(const std::string& name, const ModelVertex* vertices, int vertexCount,
                                   const int* triangleCounts, int materialCount) {
    // A count of 0 materials is accepted and then needs no triangle counts. This check comes
    // first, so bad arguments do not leave a model behind in the resource manager.
    if (materialCount < 0 || (materialCount > 0 && triangleCounts == nullptr)) return nullptr;
    KUTL::KelvoPointer<Model> model;
    Node* node = nullptr;
    if (!MakeMeshModel(name, &model, &node)) return nullptr;
    KUTL::KelvoPointer<Mesh> mesh(new Mesh(m_device));
    mesh->CreateSequential(vertexCount, vertices);
    model->AddMesh(mesh);
    const KUTL::KelvoPointer<Material> material = m_device->GetResourceManager()->GetMaterial("__DEFAULT_MATERIAL__");
    // Every material slot starts with the same default material, as this overload receives no
    // texture names.
    std::vector<KUTL::KelvoPointer<Material>> materials(static_cast<size_t>(materialCount), material);
    mesh->SetMaterials(materialCount, materials.data(), triangleCounts);
    // The mesh has to be on the model's own node before the next line, because the node returned
    // comes from a copy of that scene.
    node->AttachMesh(mesh);
    return m_root->AddCopyOf(model->GetScene());
}

// The indexed form: it takes one texture name and one triangle count per material, and both arrays
// may be null only when materialCount is 0.
Node* SceneManager::CreateMeshNode(const std::string& name, const int32_t* indices, int indexCount,
                                   const ModelVertex* vertices, int vertexCount, const std::string* textureNames,
                                   const int* triangleCounts, int materialCount) {
    if (materialCount < 0 || (materialCount > 0 && (triangleCounts == nullptr || textureNames == nullptr))) {
        return nullptr;
    }
    KUTL::KelvoPointer<Model> model;
    Node* node = nullptr;
    if (!MakeMeshModel(name, &model, &node)) return nullptr;
    ResourceManager* resources = m_device->GetResourceManager();
    KUTL::KelvoPointer<Mesh> mesh(new Mesh(m_device));
    mesh->CreateBuffers(indexCount, indices, vertexCount, vertices);
    model->AddMesh(mesh);
    std::vector<KUTL::KelvoPointer<Material>> materials(static_cast<size_t>(materialCount));
    for (int i = 0; i < materialCount; ++i) {
        resources->GetTexture(textureNames[i]);
        // The material is keyed by its texture, so meshes naming the same texture share one:
        // "brick" is looked up as "_MAT_brick" and created only when that lookup finds nothing.
        const std::string key = "_MAT_" + textureNames[i];
        materials[i] = resources->GetMaterial(key);
        if (materials[i].Get() == nullptr) {
            materials[i] = resources->CreateMaterial(key, &textureNames[i], nullptr, nullptr, nullptr, false);
        }
    }
    mesh->SetMaterials(materialCount, materials.data(), triangleCounts);
    node->AttachMesh(mesh);
    return m_root->AddCopyOf(model->GetScene());
}

// The manager keeps ownership of the light. The returned pointer is valid until
// DestroyDirectionalLight or the manager's destructor deletes it; point and spot lights work the
// same way.
DirectionalLight* SceneManager::CreateDirectionalLight(const DirectionalLightInfo& info) {
    m_directionalLights.push_back(new DirectionalLight(info));
    return m_directionalLights.back();
}

PointLight* SceneManager::CreatePointLight(const PointLightInfo& info) {
    m_pointLights.push_back(new PointLight(info));
    return m_pointLights.back();
}

SpotLight* SceneManager::CreateSpotLight(const SpotLightInfo& info) {
    m_spotLights.push_back(new SpotLight(info));
    return m_spotLights.back();
}

void SceneManager::DestroyDirectionalLight(DirectionalLight* light) {
    DestroyListed(m_directionalLights, light);
}

void SceneManager::DestroyPointLight(PointLight* light) {
    DestroyListed(m_pointLights, light);
}

void SceneManager::DestroySpotLight(SpotLight* light) {
    DestroyListed(m_spotLights, light);
}

void SceneManager::Update(float dt) {
    KUTL::Performance::ProfilingTimer timer("void __cdecl KelvoGFX::SceneManager::Update(float)");
    for (const KUTL::KelvoPointer<TextureAnimation>& pointer : m_textureAnimations) {
        TextureAnimation* animation = pointer.Get();
        const TextureAnimationInfo* info = animation->m_info.Get();
        // The cycle is the frame count times the frame length, so 8 frames of 0.25 last 2. Without
        // an info the cycle is 0 and the wrap puts the time back to 0.
        const float total =
            info != nullptr ? static_cast<float>(info->GetFrameCount()) * info->GetFrameLength() : 0.0f;
        animation->m_time = WrapAnimationTime(animation->m_time + dt, total);
    }
    for (const KUTL::KelvoPointer<TextureScroll>& pointer : m_textureScrolls) {
        TextureScroll* scroll = pointer.Get();
        if (scroll->m_enabled) {
            // A positive speed lowers the offset: speed 0.5 over a step of 0.1 takes off 0.05. A
            // disabled scroll keeps the offset it had reached.
            scroll->m_offsetU -= dt * scroll->m_speedU;
            scroll->m_offsetV -= dt * scroll->m_speedV;
        }
    }
    // The lists have to be rebuilt before they are fetched below, or drawing would use the
    // transforms and nodes of the previous update.
    m_root->BuildRenderLists();
    m_opaqueList = m_root->GetOpaqueList();
    m_transparentList = m_root->GetTransparentList();
    ParticleUpdate(dt);
}

void SceneManager::ParticleUpdate(float dt) {
    KUTL::Performance::ProfilingTimer timer("void __cdecl KelvoGFX::SceneManager::ParticleUpdate(float)");
    // Emptied once per update, before the loop, because the systems all receive this same list.
    m_particleList.clear();
    for (ParticleSystem* system : m_particleSystems) {
        system->Update(dt, m_particleList);
    }
}

KUTL::KelvoPointer<TextureAnimation> SceneManager::AddTextureAnimation(
    const KUTL::KelvoPointer<TextureAnimationInfo>& info) {
    KUTL::KelvoPointer<TextureAnimation> animation(new TextureAnimation(info));
    // The list and the caller share one record. RemoveTextureAnimation later recognises it by the
    // shared block, so the caller should keep the returned pointer for the removal.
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

namespace {

// Deletes the listed object that shares the pointer's block and unlists it,
// keeping the order.
template <typename T>
void DestroyListed(std::vector<KUTL::KelvoPointer<T>>& list, const KUTL::KelvoPointer<T>& object) {
    if (object.Get() == nullptr) return;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->GetReferenceCount() == object.GetReferenceCount()) {
            // Overloads the raw-pointer version above for shared objects. The copy outlives the
            // erase, so the block can still be released afterwards. Unlike ReleaseListed, the
            // erase shifts later elements down, which keeps sprites and texts in creation order.
            KUTL::KelvoPointer<T> held = *it;
            list.erase(it);
            held.GetReferenceCount()->Release();
            return;
        }
    }
}

}  // namespace

KUTL::KelvoPointer<Sprite> SceneManager::CreateSprite(const std::string& textureName) {
    KUTL::KelvoPointer<Texture> texture = m_device->GetResourceManager()->GetTexture(textureName);
    KUTL::KelvoPointer<Sprite> sprite(new Sprite(m_device, texture));
    m_sprites.push_back(sprite);
    return sprite;
}

void SceneManager::DestroySprite(const KUTL::KelvoPointer<Sprite>& sprite) {
    DestroyListed(m_sprites, sprite);
}

KUTL::KelvoPointer<Text> SceneManager::CreateText(const KUTL::KelvoPointer<iFont>& font) {
    // Without a font no text is made or listed, and the caller gets an empty pointer.
    if (font.Get() == nullptr) {
        return KUTL::KelvoPointer<Text>();
    }
    KUTL::KelvoPointer<Font> own = font.DynamicCast<Font>();
    KUTL::KelvoPointer<Text> text(new Text(m_device, own));
    m_texts.push_back(text);
    return text;
}

void SceneManager::DestroyText(const KUTL::KelvoPointer<Text>& text) {
    DestroyListed(m_texts, text);
}

ParticleSystem* SceneManager::CreateParticleSystem() {
    auto* system = new ParticleSystem(m_device);
    m_particleSystems.push_back(system);
    return system;
}

ParticleSystem* SceneManager::CreateParticleSystem(const std::string& name) {
    KUTL::KelvoPointer<ParticleSystemResource> effect = m_device->GetResourceManager()->GetParticleSystemResource(name);
    // An unknown effect is rejected before the system is allocated, so a failed call leaves
    // nothing listed.
    if (effect.Get() == nullptr) {
        return nullptr;
    }
    auto* system = new ParticleSystem(m_device);
    // LoadEffect builds the emitters but does not call Start, so that is left to the caller.
    system->LoadEffect(effect);
    m_particleSystems.push_back(system);
    return system;
}

void SceneManager::DestroyParticleSystem(ParticleSystem* system) {
    if (system == nullptr) return;
    // The system is deleted whether or not it was listed, so it must be one that this manager made
    // and has not yet destroyed.
    m_particleSystems.remove(system);
    delete system;
}

// Appends the vertices to one shared store and queues an entity that refers to them by index, from
// the first up to but not including the end. With 6 vertices stored, adding 3 records the range 6
// to 9. Indices stay right when the store grows and moves, where pointers would not.
GRESULT SceneManager::AddDebugPrimitive(const ModelVertex* vertices, int count, int kind,
                                        const KMAT::Matrix4& transform, const Color& colour, unsigned layerMask) {
    if (count < 1 || vertices == nullptr) {
        return GR_INVALID_ARGUMENT;
    }
    if (count + m_debugVertexCount > m_debugVertexCapacity) {
        int32_t capacity = m_debugVertexCapacity;
        // Doubles until the new vertices fit: with a capacity of 4, 3 stored and 6 arriving, 9 are
        // needed and the capacity goes 4, 8, 16. It must start above 0, since doubling 0 would
        // never end the loop.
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

// Takes an entity the caller has filled in and adds no vertices, so a vertex range in it must
// refer to ones already stored.
void SceneManager::QueueDebugEntity(const DebugSceneEntity& entity) {
    m_debugEntities.push_back(entity);
}

}  // namespace KelvoGFX
