#pragma once
// The root of a scene tree (named "root") and the two render lists it is
// flattened into once per frame: entries of visible nodes with meshes, in
// depth-first order, a node before its children; opaque first, transparent
// (a transparent material or an opacity below 0.999999) apart.

#include <vector>

#include "device/renderable.h"
#include "matrix4.h"
#include "kelvopointer.h"
#include "records/color.h"
#include "resources/texture.h"
#include "scene/node.h"
#include "vector3.h"

namespace KelvoGFX {

class Scene : public Node {
public:
    // One drawn node of a frame: what every 3D pass reads.
    class SceneEntity : public Renderable {
    public:
        KMAT::Matrix4 m_world;
        // The node's world transform of the frame before.
        KMAT::Matrix4 m_previousWorld;
        Mesh* m_mesh = nullptr;
        // Left empty by the flattening; the passes fill them in.
        KUTL::KelvoPointer<Texture> m_textures[3];
        Color m_color = Color(1.0f, 1.0f, 1.0f, 1.0f);
        bool m_castShadows = true;
        bool m_entryFlagA = true;
        bool m_depthTest = true;
        // Set only by particle emitters, for additive blending.
        bool m_additive = false;
        bool m_entryFlagB = false;
        TextureAnimation* m_animation = nullptr;
        TextureScroll* m_scroll = nullptr;
        // The world-space bounding sphere.
        KMAT::Vector3 m_sphereCentre;
        float m_sphereRadius = 1.0f;
    };

    explicit Scene(DXDevice* device);
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Refills both lists from the tree and stores every visited node's world
    // transform as its last.
    void BuildRenderLists();

    const std::vector<SceneEntity>& GetOpaqueList() const { return m_opaque; }
    const std::vector<SceneEntity>& GetTransparentList() const { return m_transparent; }

private:
    void Walk(Node* node, const KMAT::Matrix4& parentWorld);

    std::vector<SceneEntity> m_opaque;
    std::vector<SceneEntity> m_transparent;
};

}  // namespace KelvoGFX
