#pragma once
// A scene-graph node as the engine sees it: handed out as a plain pointer,
// owned by its parent and given back through the device's DestroyNode.

#include <string>

#include "device/renderable.h"
#include "matrix4.h"
#include "vector3.h"

namespace KelvoGFX {

class TextureAnimation;

class iNode : public Renderable {
public:
    ~iNode() override = default;
    // The whole sub-tree.
    void SetLayerMask(int mask) override = 0;
    int GetLayerMask() const override = 0;

    virtual void SetNodeFlag(bool flag) = 0;
    virtual bool GetNodeFlag() = 0;
    // A hidden node and its whole sub-tree are left out of the render lists.
    virtual void SetHidden(bool hidden) = 0;
    virtual bool IsHidden() = 0;
    // Null when the index is not below the child count.
    virtual iNode* GetChild(unsigned index) = 0;
    // The node at a path of names below this one ('/' and '\' separate, runs
    // of them count as one, names are case-sensitive); with create, missing
    // nodes are made. Null when not found and not created.
    virtual iNode* FindNode(const std::string& path, bool create) = 0;
    virtual unsigned GetChildCount() = 0;
    virtual iNode* GetParent() = 0;
    virtual bool HasMesh() = 0;
    // With recursive, every node below gets the same value.
    virtual void SetEntryFlagA(bool flag, bool recursive) = 0;
    virtual bool GetEntryFlagA() = 0;
    virtual void SetCastShadows(bool casts, bool recursive) = 0;
    virtual bool GetCastShadows() = 0;
    virtual void SetDepthTest(bool test, bool recursive) = 0;
    virtual bool GetDepthTest() = 0;
    virtual void SetEntryFlagB(bool flag, bool recursive) = 0;
    virtual bool GetEntryFlagB() = 0;
    virtual void SetColor(const KMAT::Vector3& rgb, bool recursive) = 0;
    virtual KMAT::Vector3 GetColor() = 0;
    virtual void SetOpacity(float opacity, bool recursive) = 0;
    virtual float GetOpacity() = 0;
    virtual void SetLayerMask(int mask, bool recursive) = 0;
    // Plays the texture animation of that name (a running one of the same
    // name keeps its time); stops a texture scroll. A name without a
    // description leaves the node without animation.
    virtual void SetTextureAnimation(const std::string& name) = 0;
    virtual TextureAnimation* GetTextureAnimation() = 0;
    // Animation time as a fraction of a cycle, in seconds, or at a frame;
    // nothing without an animation.
    virtual void SetAnimationProgress(float fraction) = 0;
    virtual void SetAnimationTime(float seconds) = 0;
    virtual void SetAnimationFrame(int frame) = 0;
    // Turning a scroll on stops a texture animation.
    virtual void EnableTextureScroll(bool on) = 0;
    // Nothing without a scroll.
    virtual void SetScrollSpeed(float u, float v) = 0;
    virtual void SetScrollScale(float u, float v) = 0;
    virtual void SetScrollOffset(float u, float v) = 0;
    // The local transform (a copy without its own reads its prototype's);
    // with world, multiplied by the parents' up to the root, or with
    // belowTop only up to the ancestor that hangs under the root (which with
    // the root is left out).
    virtual KMAT::Matrix4 GetTransform(bool world, bool belowTop) = 0;
    // Gives the node its own local transform; returns its address.
    virtual KMAT::Matrix4* SetTransform(const KMAT::Matrix4& transform) = 0;
    // The world transform of the last flattening that reached the node.
    virtual KMAT::Matrix4* GetLastWorldTransform() = 0;
    virtual bool HasOwnTransform() = 0;
    // The mesh's bounds; nothing is written without a mesh or to a null place.
    virtual void GetBoundingSphere(KMAT::Vector3* centre, float* radius) = 0;
    virtual void GetBoundingBox(KMAT::Vector3* centre, KMAT::Vector3* halfExtents) = 0;
};

}  // namespace KelvoGFX
