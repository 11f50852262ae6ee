#pragma once
// Shows a model file of the resource tree in the scene through a node of the
// graphics library: placed every frame from the entity's Transform (with
// translation, rotation or scale optionally left out), its direct children's
// textures scrolled, tinted while the editor has the entity selected, and
// optional wire boxes and spheres around its meshes.
//
// Copies made through the metadata (an editor duplicate, a rebuilt module's
// replacement) share the node; the last holder to let it go destroys it.

#include <string>

#include "records/color.h"
#include "vector3.h"

#include "engine/component.h"

namespace KelvoGFX {
class iNode;
}

namespace KENG {

class Model : public Component {
public:
    // The layer of gizmos and debug drawing.
    static constexpr int DEBUG_LAYER = 1;

    KUTL::MetaType* GetMeta() const override;
    // Clears the wire flags, lets go of any node, then loads m_modelName.
    void Initialize() override;
    // Only with a node: texture scroll, editor highlight, the node matrix,
    // then the wire boxes and spheres.
    void PostUpdate(float dt) override;
    // Lets go of the node.
    void Shutdown() override;

    // When "..\..\Resources\" + path exists and the model has no node yet,
    // stores the path and asks the graphics device for the node, given the
    // layer mask 258 over its whole tree; otherwise nothing changes. Without a
    // device the model keeps the path and stays without a node. Nothing is
    // reported.
    void LoadModel(const std::string& path);
    std::string GetModelName() const { return m_modelName; }
    // Puts the node's whole tree on the debug layer only (an editor gizmo);
    // nothing without a node.
    void MoveToDebugLayer();
    // The sphere around the mesh spheres of the node tree (the farthest pair,
    // the first pair kept on ties): its centre, its radius in radius. The
    // entity's translation with radius 0 without a node or a mesh.
    KMAT::Vector3 GetBoundingSphere(float* radius) const;

    std::string m_modelName;
    KelvoGFX::iNode* m_node = nullptr;
    bool m_showWireSphere = false;
    bool m_showWireBox = false;
    KelvoGFX::Color wireSphere = KelvoGFX::Color(0.0f, 0.0f, 0.0f, 1.0f);
    KelvoGFX::Color wireBox = KelvoGFX::Color(0.0f, 0.0f, 0.0f, 1.0f);
    float m_scrollSpeedHorizontal = 0.0f;
    float m_scrollSpeedVertical = 0.0f;
    bool m_ignoreTranslation = false;
    bool m_ignoreRotation = false;
    bool m_ignoreScale = false;

    // Components holding the node (this one and its copies); 0 for none.
    static int HolderCount(const KelvoGFX::iNode* node);
    // The metadata's copy of m_node: the copy holds the node too.
    static void CopyNode(void* destination, void* source, const KUTL::MetaMember*, const KUTL::MetaMember*);

private:
    // Drops this component's hold on the node; the last holder destroys it.
    void ReleaseNode();
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Model)

KENG_RUNTIME_INCLUDE_FILE()
