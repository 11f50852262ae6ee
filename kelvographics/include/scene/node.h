#pragma once
// A node of a scene tree: name, local transform, an optional mesh, colour,
// opacity, drawing flags, layer mask and an optional texture animation or
// scroll. A node owns its children.
//
// Copies: a node made by the copy constructor from a node that is no copy
// itself becomes that node's copy. It shares the prototype's mesh pointer
// block, reads the prototype's local transform until it is given its own,
// copies the prototype's children, gains a copy of every child later added to
// the prototype, and is deleted (taken from its parent first) when the
// prototype is deleted. Deleting a copy leaves its prototype alone. A copy
// made from a copy only takes the copy's prototype: it is no copy in this
// sense and gets no children.

#include <cstdint>
#include <string>
#include <vector>

#include "kelvopointer.h"
#include "scene/inode.h"
#include "scene/mesh.h"
#include "scene/textureanimation.h"

namespace KelvoGFX {

class DXDevice;
class SceneManager;

class Node : public iNode {
public:
    Node(DXDevice* device, const std::string& name);
    Node(const Node& source);
    ~Node() override;
    Node& operator=(const Node&) = delete;

    // iNode.
    void SetLayerMask(int mask) override { SetLayerMask(mask, true); }
    int GetLayerMask() const override { return m_layerMask; }
    void SetNodeFlag(bool flag) override { m_nodeFlag = flag; }
    bool GetNodeFlag() override { return m_nodeFlag; }
    void SetHidden(bool hidden) override { m_hidden = hidden; }
    bool IsHidden() override { return m_hidden; }
    Node* GetChild(unsigned index) override;
    Node* FindNode(const std::string& path, bool create) override;
    unsigned GetChildCount() override { return static_cast<unsigned>(m_children.size()); }
    Node* GetParent() override { return m_parent; }
    bool HasMesh() override { return m_mesh.Get() != nullptr; }
    void SetEntryFlagA(bool flag, bool recursive) override;
    bool GetEntryFlagA() override { return m_entryFlagA; }
    void SetCastShadows(bool casts, bool recursive) override;
    bool GetCastShadows() override { return m_castShadows; }
    void SetDepthTest(bool test, bool recursive) override;
    bool GetDepthTest() override { return m_depthTest; }
    void SetEntryFlagB(bool flag, bool recursive) override;
    bool GetEntryFlagB() override { return m_entryFlagB; }
    void SetColor(const KMAT::Vector3& rgb, bool recursive) override;
    KMAT::Vector3 GetColor() override { return KMAT::Vector3(m_red, m_green, m_blue); }
    void SetOpacity(float opacity, bool recursive) override;
    float GetOpacity() override { return m_opacity; }
    void SetLayerMask(int mask, bool recursive) override;
    void SetTextureAnimation(const std::string& name) override;
    TextureAnimation* GetTextureAnimation() override { return m_animation.Get(); }
    void SetAnimationProgress(float fraction) override;
    void SetAnimationTime(float seconds) override;
    void SetAnimationFrame(int frame) override;
    void EnableTextureScroll(bool on) override;
    void SetScrollSpeed(float u, float v) override;
    void SetScrollScale(float u, float v) override;
    void SetScrollOffset(float u, float v) override;
    KMAT::Matrix4 GetTransform(bool world, bool belowTop) override;
    KMAT::Matrix4* SetTransform(const KMAT::Matrix4& transform) override;
    KMAT::Matrix4* GetLastWorldTransform() override { return &m_lastWorld; }
    bool HasOwnTransform() override { return m_ownTransform; }
    void GetBoundingSphere(KMAT::Vector3* centre, float* radius) override;
    void GetBoundingBox(KMAT::Vector3* centre, KMAT::Vector3* halfExtents) override;

    // Appends the child (taking ownership); a node with copies first gives
    // each of them a copy of it. The child is not taken from a former parent.
    Node* AddChild(Node* child);
    // A new copy of the node, added as a child.
    Node* AddCopyOf(Node* node);
    // Deletes a direct child; any other node is left alone.
    void RemoveChild(Node* node);
    // Takes the pointer's block unless the node already has a mesh.
    void AttachMesh(const KUTL::KelvoPointer<Mesh>& mesh);
    // Deletes, at every depth, the children whose generation is not gen (the
    // last child moves into a deleted child's place).
    void Prune(int32_t generation);

    KUTL::KelvoPointer<Mesh> GetMeshPointer() const { return m_mesh; }
    KUTL::KelvoPointer<TextureScroll> GetScrollPointer() const { return m_scroll; }
    KUTL::KelvoPointer<TextureAnimation> GetAnimationPointer() const { return m_animation; }
    int32_t GetGeneration() const { return m_generation; }
    void SetGeneration(int32_t generation) { m_generation = generation; }

    const std::string& GetName() const { return m_name; }
    Node* GetPrototype() const { return m_prototype; }
    const std::vector<Node*>& GetCopies() const { return m_copies; }
    bool IsCopy() const { return m_copyMarker; }
    const KMAT::Matrix4& GetLocalTransform() const { return m_local; }

protected:
    friend class Scene;

    int32_t m_generation = 0;
    std::string m_name;
    KMAT::Matrix4 m_local;
    KMAT::Matrix4 m_lastWorld;
    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    KUTL::KelvoPointer<Mesh> m_mesh;
    bool m_nodeFlag = true;
    bool m_hidden = false;
    bool m_castShadows = true;
    bool m_entryFlagA = true;
    bool m_depthTest = true;
    bool m_entryFlagB = false;
    float m_red = 1.0f;
    float m_green = 1.0f;
    float m_blue = 1.0f;
    float m_opacity = 1.0f;
    Node* m_prototype = nullptr;
    std::vector<Node*> m_copies;
    bool m_ownTransform = false;
    bool m_copyMarker = false;
    KUTL::KelvoPointer<TextureScroll> m_scroll;
    KUTL::KelvoPointer<TextureAnimation> m_animation;
    DXDevice* m_device;

private:
    SceneManager* GetSceneManager() const;
    void RemoveAnimation();
    void RemoveScroll();
};

}  // namespace KelvoGFX
