/*
 * Loads a model file into a scene node, shares the node between components by counting holders,
 * and keeps it in step with the entity. LoadModel creates a node and counts its first holder,
 * CopyNode adds one when the reflected member is copied, and ReleaseNode drops one and destroys
 * the node with the last. PostUpdate sends scrolling, selection tint and transform to the node and
 * draws the debug bounds. Those bounds, like GetBoundingSphere, rest on Walk, which visits the
 * node tree with accumulated matrices.
 */
#include "components/model.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "device/idevice.h"
#include "matrix4.h"
#include "metamember.h"
#include "path.h"
#include "scene/inode.h"
#include "vector4.h"

#include "components/transform.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/editor.h"
#include "systems/graphics.h"

namespace KENG {

namespace {

constexpr int MODEL_LAYER_MASK = 258;  // world layer 2 and reflection layer 256

// How many components hold each live node.
std::map<const KelvoGFX::iNode*, int>& Holders() {
    // Keyed by address, so an entry must go when its node is destroyed; otherwise a new node at
    // the same address would inherit the count.
    static std::map<const KelvoGFX::iNode*, int> holders;
    return holders;
}

void Hold(const KelvoGFX::iNode* node) {
    if (node) ++Holders()[node];
}

// The largest length of the matrix applied to the three axes.
float AxisScale(const KMAT::Matrix4& m) {
    float s = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // The axis tests convert to 0 or 1, and w = 0 leaves the translation out. A scale of (1,
        // 3, 2) gives 3.
        const KMAT::Vector4 v = m * KMAT::Vector4(axis == 0, axis == 1, axis == 2, 0.0f);
        s = std::max(s, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    }
    return s;
}

// Visits every node below and including node with its world matrix
// (parent world x local), starting from parent.
template <typename Visit>
void Walk(KelvoGFX::iNode* node, const KMAT::Matrix4& parent, Visit&& visit) {
    // A missing root or child is skipped, so callers may pass a null node.
    if (!node) return;
    const KMAT::Matrix4 world = parent * node->GetTransform(false, false);
    visit(*node, world);
    const unsigned count = node->GetChildCount();
    // The visitor is handed down as the same object, so whatever it gathers covers the whole tree.
    for (unsigned i = 0; i < count; ++i) Walk(node->GetChild(i), world, visit);
}

struct MeshSphere {
    KMAT::Vector3 centre;
    float radius;
};

std::vector<MeshSphere> MeshSpheres(KelvoGFX::iNode* root) {
    std::vector<MeshSphere> spheres;
    // Starting from identity gives world space only because PostUpdate puts the entity's matrix on
    // the root. Before that, the spheres follow the root's earlier transform.
    Walk(root, KMAT::Matrix4::Identity(), [&](KelvoGFX::iNode& node, const KMAT::Matrix4& world) {
        if (!node.HasMesh()) return;
        KMAT::Vector3 centre;
        float radius = 0.0f;
        node.GetBoundingSphere(&centre, &radius);
        const KMAT::Vector4 c = world * KMAT::Vector4(centre.x, centre.y, centre.z, 1.0f);
        spheres.push_back({KMAT::Vector3(c.x, c.y, c.z), radius * AxisScale(world)});
    });
    return spheres;
}

}  // namespace

KUTL::MetaType* Model::GetMeta() const { return KUTL::MetaOf<Model>(); }

int Model::HolderCount(const KelvoGFX::iNode* node) {
    auto it = Holders().find(node);
    // Uses find, so that asking about an unknown node does not add an entry for it.
    return it == Holders().end() ? 0 : it->second;
}

void Model::CopyNode(void* destination, void* source, const KUTL::MetaMember*, const KUTL::MetaMember*) {
    auto* to = static_cast<KelvoGFX::iNode**>(destination);
    auto* from = static_cast<KelvoGFX::iNode**>(source);
    // The same node on both sides is already counted, and a second Hold would keep it from ever
    // reaching 0.
    if (*to == *from) return;
    // The destination's own node is not let go here: it may not be this
    // component's to release (the destination may not hold it).
    *to = *from;
    Hold(*to);
}

void Model::ReleaseNode() {
    KelvoGFX::iNode* node = m_node;
    m_node = nullptr;
    if (!node) return;
    auto it = Holders().find(node);
    // With two holders the count drops to 1 and the node stays; the last holder takes it to 0 and
    // goes on to destroy it. A node with no entry is destroyed directly.
    if (it != Holders().end() && --it->second > 0) return;
    if (it != Holders().end()) Holders().erase(it);
    if (KelvoGFX::iDevice* device = Graphics::DeviceOf(*this)) device->DestroyNode(node);
}

void Model::Initialize() {
    m_showWireSphere = false;
    m_showWireBox = false;
    // Lets go of a node that came in through CopyNode, so that a copied component loads one of its
    // own from the name.
    ReleaseNode();
    if (!m_modelName.empty()) LoadModel(std::string(m_modelName));
}

void Model::LoadModel(const std::string& path) {
    // A loaded node is kept, so switching models takes a ReleaseNode first.
    if (m_node) return;
    // A missing file returns before the name is changed, so m_modelName keeps its last value.
    if (!(KUTL::Path("..\\..\\Resources\\") + KUTL::Path(path)).Exists()) return;
    m_modelName = path;
    KelvoGFX::iDevice* device = Graphics::DeviceOf(*this);
    if (!device) return;
    m_node = device->CreateModelNode(path);
    if (!m_node) return;
    Hold(m_node);
    m_node->SetLayerMask(MODEL_LAYER_MASK, true);
}

void Model::MoveToDebugLayer() {
    if (m_node) m_node->SetLayerMask(DEBUG_LAYER, true);
}

void Model::PostUpdate(float dt) {
    (void)dt;
    if (!m_node) return;
    // NaN compares unequal to 0: it counts as a speed.
    if (m_scrollSpeedHorizontal != 0.0f || m_scrollSpeedVertical != 0.0f) {
        // Scrolling is set on the root's direct children, not on the root or on deeper nodes.
        const unsigned count = m_node->GetChildCount();
        for (unsigned i = 0; i < count; ++i) {
            if (KelvoGFX::iNode* child = m_node->GetChild(i)) {
                child->EnableTextureScroll(true);
                child->SetScrollSpeed(m_scrollSpeedHorizontal, m_scrollSpeedVertical);
            }
        }
    }

    KUTL::KelvoPointer<Editor> editor = GetSystem<Editor>();
    KUTL::KelvoPointer<Entity> owner = GetOwner();
    const bool selected = editor.Get() && owner.Get() && editor->GetSelectedEntity().Get() == owner.Get();
    // Written on each call, so the tint goes away once the entity is no longer selected.
    m_node->SetColor(selected ? KMAT::Vector3(0.8f, 1.5f, 0.8f) : KMAT::Vector3(1.0f, 1.0f, 1.0f), true);

    if (KUTL::KelvoPointer<Transform> transform = GetTransform(); transform.Get()) {
        KMAT::Matrix4 matrix;
        if (!m_ignoreTranslation && !m_ignoreRotation && !m_ignoreScale) {
            matrix = transform->GetMatrix();
        } else {
            matrix = KMAT::Matrix4::Identity();
            const KMAT::Vector3& t = transform->GetTranslation();
            const KMAT::Vector3& s = transform->GetScale();
            if (!m_ignoreTranslation) matrix = KMAT::Matrix4::Translation(t.x, t.y, t.z);
            // The order is translation, rotation, scale, so a point is scaled first and moved
            // last. With rotation ignored, scale 2 and translation 5 take x = 1 to 7.
            if (!m_ignoreRotation) matrix = matrix * transform->GetRotation().ToMatrix();
            if (!m_ignoreScale) matrix = matrix * KMAT::Matrix4::Scale(s.x, s.y, s.z);
        }
        // Must come before the debug drawing, because Walk reads this matrix back from the root.
        m_node->SetTransform(matrix);
    }

    if (!m_showWireBox && !m_showWireSphere) return;
    KelvoGFX::iDevice* device = Graphics::DeviceOf(*this);
    if (!device) return;
    if (m_showWireBox) {
        Walk(m_node, KMAT::Matrix4::Identity(), [&](KelvoGFX::iNode& node, const KMAT::Matrix4& world) {
            if (!node.HasMesh()) return;
            KMAT::Vector3 centre, half;
            node.GetBoundingBox(&centre, &half);
            // The box is given by half extents, so they are doubled to scale a unit box: a half
            // width of 1.5 becomes 3.
            device->DrawBox(world * KMAT::Matrix4::Translation(centre.x, centre.y, centre.z) *
                                KMAT::Matrix4::Scale(2 * half.x, 2 * half.y, 2 * half.z),
                            wireBox, DEBUG_LAYER);
        });
    }
    if (m_showWireSphere) {
        for (const MeshSphere& sphere : MeshSpheres(m_node)) {
            const float r = sphere.radius;
            device->DrawSphere(KMAT::Matrix4::Translation(sphere.centre.x, sphere.centre.y, sphere.centre.z) *
                                   KMAT::Matrix4::Scale(r, r, r),
                               wireSphere, DEBUG_LAYER);
        }
    }
}

KMAT::Vector3 Model::GetBoundingSphere(float* radius) const {
    const std::vector<MeshSphere> spheres = MeshSpheres(m_node);
    // Without a node or any mesh, the answer is the entity's position with radius 0.
    if (spheres.empty()) {
        if (radius) *radius = 0.0f;
        KUTL::KelvoPointer<Transform> transform = GetTransform();
        return transform.Get() ? transform->GetTranslation() : KMAT::Vector3();
    }
    size_t bestI = 0, bestJ = 0;
    float best = -1.0f;
    for (size_t i = 0; i < spheres.size(); ++i) {
        // Starting at i pairs each sphere with itself too. A single mesh then gives distance 0,
        // which beats the initial -1, and the result is its own sphere.
        for (size_t j = i; j < spheres.size(); ++j) {
            const KMAT::Vector3 d = spheres[j].centre - spheres[i].centre;
            const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            if (distance > best) {
                best = distance;
                bestI = i;
                bestJ = j;
            }
        }
    }
    const MeshSphere& a = spheres[bestI];
    const MeshSphere& b = spheres[bestJ];
    // Built from the two mesh spheres whose centres lie furthest apart, around the midpoint
    // between them. Two radii of 1 at distance 10 give (1 + 1 + 10) / 2 = 6.
    if (radius) *radius = (a.radius + b.radius + best) / 2.0f;
    return KMAT::Vector3((a.centre.x + b.centre.x) / 2.0f, (a.centre.y + b.centre.y) / 2.0f,
                         (a.centre.z + b.centre.z) / 2.0f);
}

void Model::Shutdown() { ReleaseNode(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Model>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Model, m_modelName);
    KUTL::MetaMember* node = KUTL_META_MEMBER(meta, KENG::Model, m_node);
    // Both kinds of copy go through CopyNode. A plain pointer copy would add a holder that is not
    // counted, and the first release would destroy a node still in use.
    node->m_copy = node->m_copySerializable = &KENG::Model::CopyNode;
    KUTL_META_MEMBER(meta, KENG::Model, m_showWireSphere);
    KUTL_META_MEMBER(meta, KENG::Model, m_showWireBox);
    KUTL_META_MEMBER(meta, KENG::Model, wireSphere);
    KUTL_META_MEMBER(meta, KENG::Model, wireBox);
    KUTL_META_MEMBER(meta, KENG::Model, m_scrollSpeedHorizontal);
    KUTL_META_MEMBER(meta, KENG::Model, m_scrollSpeedVertical);
    KUTL_META_MEMBER(meta, KENG::Model, m_ignoreTranslation);
    KUTL_META_MEMBER(meta, KENG::Model, m_ignoreRotation);
    KUTL_META_MEMBER(meta, KENG::Model, m_ignoreScale);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Model, "Model")
