/*
 * Flattens the node tree into two draw lists, opaque and transparent. BuildRenderLists empties
 * both and sends Walk down from the root, which multiplies the transforms on the way and writes
 * one entry per visible node with a mesh. Entries hold raw mesh, animation and scroll pointers, so
 * they are valid only while those objects live.
 */
#include "scene/scene.h"

#include <algorithm>

namespace KelvoGFX {

namespace {

// Opacities below this (as a float) are drawn as transparent.
constexpr float kOpaqueThreshold = 0.999999f;

}  // namespace

Scene::Scene(DXDevice* device) : Node(device, "root") {}

Scene::~Scene() {
    m_opaque.clear();
    m_transparent.clear();
}

void Scene::BuildRenderLists() {
    m_opaque.clear();
    m_transparent.clear();
    Walk(this, KMAT::Matrix4::Identity());
}

void Scene::Walk(Node* node, const KMAT::Matrix4& parentWorld) {
    KMAT::Matrix4 world = parentWorld * node->GetTransform(false, false);
    Mesh* mesh = node->m_mesh.Get();
    if (!node->m_hidden && mesh != nullptr) {
        SceneEntity entry;
        entry.SetLayerMask(node->m_layerMask);
        entry.m_world = world;
        entry.m_previousWorld = node->m_lastWorld;
        entry.m_mesh = mesh;
        entry.m_color = Color(node->m_red, node->m_green, node->m_blue, node->m_opacity);
        entry.m_castShadows = node->m_castShadows;
        entry.m_entryFlagA = node->m_entryFlagA;
        entry.m_depthTest = node->m_depthTest;
        entry.m_entryFlagB = node->m_entryFlagB;
        entry.m_animation = node->m_animation.Get();
        entry.m_scroll = node->m_scroll.Get();
        entry.m_sphereCentre = world.TransformPoint(mesh->GetBoundsCentre());
        // The largest stretch of the three axes keeps the sphere big enough under uneven scaling:
        // a scale of (1, 2, 3) multiplies the radius by 3.
        float scale = std::max({world.TransformDirection(KMAT::Vector3(1.0f, 0.0f, 0.0f)).Length(),
                                world.TransformDirection(KMAT::Vector3(0.0f, 1.0f, 0.0f)).Length(),
                                world.TransformDirection(KMAT::Vector3(0.0f, 0.0f, 1.0f)).Length()});
        entry.m_sphereRadius = mesh->GetRadius() * scale;
        bool transparent = mesh->IsTransparent() || node->m_opacity < kOpaqueThreshold;
        (transparent ? m_transparent : m_opaque).push_back(entry);
    }
    // A hidden node hides its whole subtree, whatever the children's own flags say.
    if (!node->m_hidden) {
        for (Node* child : node->m_children) {
            Walk(child, world);
        }
    }
    // Stored after the entry has taken the old value, so the next walk sees this matrix as the
    // previous one.
    node->m_lastWorld = world;
}

}  // namespace KelvoGFX
