/*
 * Keeps a tree of scene nodes in which a parent owns its children and a node can stand as the
 * prototype of copies elsewhere. Children added to a prototype are copied into its copies, and a
 * copy without its own transform reads the prototype's. Destroying a prototype destroys the copies
 * registered with it as well. Texture animation and scrolling live in the scene manager; a node
 * holds at most one of the two and takes it off the manager when it goes.
 */
#include "scene/node.h"

#include <algorithm>
#include <utility>

#include "device/dxdevice.h"
#include "resources/resourcemanager.h"
#include "scene/scenemanager.h"

namespace KelvoGFX {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Runs of separators are passed as one, and a position at the end of the path is returned
// unchanged.
size_t SkipSeparators(const std::string& path, size_t position) {
    while (position < path.size() && IsSeparator(path[position])) ++position;
    return position;
}

}  // namespace

Node::Node(DXDevice* device, const std::string& name) : m_name(name), m_device(device) {}

Node::Node(const Node& source)
    : iNode(source),
      m_generation(source.m_generation),
      m_name(source.m_name),
      m_local(source.m_local),
      m_lastWorld(source.m_lastWorld),
      m_mesh(source.m_mesh),
      m_nodeFlag(source.m_nodeFlag),
      m_copyMarker(true),
      m_device(source.m_device) {
    // A copy of a copy points at the first prototype, so prototype links are one step deep.
    if (source.m_prototype != nullptr) {
        m_prototype = source.m_prototype;
        return;
    }
    // The source keeps track of its copies so that it can reach them.
    Node& prototype = const_cast<Node&>(source);
    prototype.m_copies.push_back(this);
    m_prototype = &prototype;
    // Each child is copied in turn with its own children, and the new child is registered with the
    // child it came from.
    for (Node* child : prototype.m_children) {
        AddChild(new Node(*child));
    }
}

// Order matters here. Copies go before this node's own children, because the children inside a
// copy still look up their prototypes, which are those children, to sign off from their lists.
Node::~Node() {
    RemoveAnimation();
    RemoveScroll();
    if (m_prototype != nullptr) {
        std::vector<Node*>& copies = m_prototype->m_copies;
        for (size_t i = 0; i < copies.size(); ++i) {
            if (copies[i] == this) {
                // The order of copies carries no meaning, so the gap is filled with the last
                // entry.
                copies[i] = copies.back();
                copies.pop_back();
                break;
            }
        }
    } else {
        // The list is moved out first, so the loop walks a vector that no destructor changes.
        std::vector<Node*> copies = std::move(m_copies);
        m_copies.clear();
        for (Node* copy : copies) {
            // Clearing the link keeps the copy's destructor from searching this node's list.
            // Taking the copy out of its parent's children then prevents that parent from deleting
            // it a second time.
            copy->m_prototype = nullptr;
            if (copy->m_parent != nullptr) {
                std::vector<Node*>& siblings = copy->m_parent->m_children;
                auto found = std::find(siblings.begin(), siblings.end(), copy);
                if (found != siblings.end()) siblings.erase(found);
            }
            delete copy;
        }
    }
    std::vector<Node*> children = std::move(m_children);
    m_children.clear();
    for (Node* child : children) {
        delete child;
    }
}

SceneManager* Node::GetSceneManager() const {
    return m_device != nullptr ? m_device->GetSceneManager() : nullptr;
}

// The manager has to let go of the animation while m_animation still names it; only then is the
// pointer cleared. Without a manager the pointer is cleared all the same.
void Node::RemoveAnimation() {
    if (m_animation.Get() == nullptr) return;
    if (SceneManager* manager = GetSceneManager()) {
        manager->RemoveTextureAnimation(m_animation);
    }
    m_animation = KUTL::KelvoPointer<TextureAnimation>();
}

void Node::RemoveScroll() {
    if (m_scroll.Get() == nullptr) return;
    if (SceneManager* manager = GetSceneManager()) {
        manager->RemoveTextureScroll(m_scroll);
    }
    m_scroll = KUTL::KelvoPointer<TextureScroll>();
}

Node* Node::GetChild(unsigned index) {
    return index < m_children.size() ? m_children[index] : nullptr;
}

// Walks down one name at a time, with both slashes accepted: "\body//arm/" looks for body, then
// for arm below it. With create set, missing steps are added through AddChild and so also appear
// in copies of the node they are added to. Without it the first missing name gives null. An empty
// path searches for a child whose name is empty.
Node* Node::FindNode(const std::string& path, bool create) {
    Node* current = this;
    size_t position = SkipSeparators(path, 0);
    for (;;) {
        size_t end = position;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        std::string component = path.substr(position, end - position);
        // Skipping trailing separators before testing for the end makes "arm/" finish at arm
        // instead of looking for an empty name below it.
        position = SkipSeparators(path, end);
        bool last = position >= path.size();

        Node* next = nullptr;
        for (Node* child : current->m_children) {
            if (child->m_name == component) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            if (!create) return nullptr;
            next = current->AddChild(new Node(m_device, component));
        }
        if (last) return next;
        current = next;
    }
}

// This setter and the ones after it overwrite the value in the whole subtree when recursive is
// set, including values children were given individually. Children added later are not affected.
void Node::SetEntryFlagA(bool flag, bool recursive) {
    m_entryFlagA = flag;
    if (recursive) {
        for (Node* child : m_children) child->SetEntryFlagA(flag, true);
    }
}

void Node::SetCastShadows(bool casts, bool recursive) {
    m_castShadows = casts;
    if (recursive) {
        for (Node* child : m_children) child->SetCastShadows(casts, true);
    }
}

void Node::SetDepthTest(bool test, bool recursive) {
    m_depthTest = test;
    if (recursive) {
        for (Node* child : m_children) child->SetDepthTest(test, true);
    }
}

void Node::SetEntryFlagB(bool flag, bool recursive) {
    m_entryFlagB = flag;
    if (recursive) {
        for (Node* child : m_children) child->SetEntryFlagB(flag, true);
    }
}

void Node::SetColor(const KMAT::Vector3& rgb, bool recursive) {
    m_red = rgb.x;
    m_green = rgb.y;
    m_blue = rgb.z;
    if (recursive) {
        for (Node* child : m_children) child->SetColor(rgb, true);
    }
}

void Node::SetOpacity(float opacity, bool recursive) {
    m_opacity = opacity;
    if (recursive) {
        for (Node* child : m_children) child->SetOpacity(opacity, true);
    }
}

void Node::SetLayerMask(int mask, bool recursive) {
    m_layerMask = mask;
    if (recursive) {
        for (Node* child : m_children) child->SetLayerMask(mask, true);
    }
}

// Asking for the animation that is already running returns early, so its time is not reset.
// Otherwise the old animation or scroll is gone before the lookup, and an unknown name leaves the
// node with neither.
void Node::SetTextureAnimation(const std::string& name) {
    RemoveScroll();
    if (TextureAnimation* running = m_animation.Get()) {
        if (running->m_info.Get() != nullptr && running->m_info->GetName() == name) {
            return;
        }
        RemoveAnimation();
    }
    SceneManager* manager = GetSceneManager();
    ResourceManager* resources = m_device != nullptr ? m_device->GetResourceManager() : nullptr;
    if (manager == nullptr || resources == nullptr) return;
    KUTL::KelvoPointer<TextureAnimationInfo> info = resources->GetTextureAnimationInfo(name);
    if (info.Get() != nullptr) {
        m_animation = manager->AddTextureAnimation(info);
    }
}

void Node::SetAnimationProgress(float fraction) {
    TextureAnimation* animation = m_animation.Get();
    if (animation == nullptr || animation->m_info.Get() == nullptr) return;
    const TextureAnimationInfo& info = *animation->m_info;
    // With 8 frames of 0.1 seconds each, a fraction of 0.5 sets the time to 0.4 seconds. The
    // fraction is not limited to 0 to 1 here.
    animation->m_time = static_cast<float>(info.GetFrameCount()) * info.GetFrameLength() * fraction;
}

void Node::SetAnimationTime(float seconds) {
    if (TextureAnimation* animation = m_animation.Get()) animation->m_time = seconds;
}

void Node::SetAnimationFrame(int frame) {
    TextureAnimation* animation = m_animation.Get();
    if (animation == nullptr || animation->m_info.Get() == nullptr) return;
    animation->m_time = static_cast<float>(frame) * animation->m_info->GetFrameLength();
}

// The scroll is made on the first switch-on and replaces a running animation. Switching off only
// clears m_enabled, so speed, scale and offset are kept for the next time.
void Node::EnableTextureScroll(bool on) {
    if (m_scroll.Get() == nullptr) {
        if (!on) return;
        SceneManager* manager = GetSceneManager();
        if (manager == nullptr) return;
        RemoveAnimation();
        m_scroll = manager->AddTextureScroll();
    }
    m_scroll->m_enabled = on;
}

// Has no effect before EnableTextureScroll(true) has created the scroll; the values are not
// remembered. The same holds for the scale and offset setters below.
void Node::SetScrollSpeed(float u, float v) {
    if (TextureScroll* scroll = m_scroll.Get()) {
        scroll->m_speedU = u;
        scroll->m_speedV = v;
    }
}

void Node::SetScrollScale(float u, float v) {
    if (TextureScroll* scroll = m_scroll.Get()) {
        scroll->m_scaleU = u;
        scroll->m_scaleV = v;
    }
}

void Node::SetScrollOffset(float u, float v) {
    if (TextureScroll* scroll = m_scroll.Get()) {
        scroll->m_offsetU = u;
        scroll->m_offsetV = v;
    }
}

// Multiplies local matrices from the ancestors down, parent on the left. With belowTop, the root
// and its direct children contribute nothing: for root/a/b/c the result for c is b * c, and for a
// it is the identity. A node without a parent returns its local matrix in either case.
KMAT::Matrix4 Node::GetTransform(bool world, bool belowTop) {
    KMAT::Matrix4 local =
        (m_ownTransform || m_prototype == nullptr) ? m_local : m_prototype->GetTransform(false, belowTop);
    if (!world || m_parent == nullptr) {
        return local;
    }
    if (belowTop && m_parent->m_parent == nullptr) {
        return KMAT::Matrix4::Identity();
    }
    return m_parent->GetTransform(true, belowTop) * local;
}

KMAT::Matrix4* Node::SetTransform(const KMAT::Matrix4& transform) {
    m_local = transform;
    // From here on a copy stops following its prototype's transform.
    m_ownTransform = true;
    return &m_local;
}

// Without a mesh the outputs are left untouched, so callers must set them beforehand.
// GetBoundingBox works the same way.
void Node::GetBoundingSphere(KMAT::Vector3* centre, float* radius) {
    const Mesh* mesh = m_mesh.Get();
    if (mesh == nullptr) return;
    if (centre != nullptr) *centre = mesh->GetBoundsCentre();
    if (radius != nullptr) *radius = mesh->GetRadius();
}

void Node::GetBoundingBox(KMAT::Vector3* centre, KMAT::Vector3* halfExtents) {
    const Mesh* mesh = m_mesh.Get();
    if (mesh == nullptr) return;
    if (centre != nullptr) *centre = mesh->GetBoundsCentre();
    if (halfExtents != nullptr) *halfExtents = mesh->GetHalfExtents();
}

// Takes ownership of child, which must be allocated with new because this tree deletes it. A
// prototype first gives each marked copy its own copy of the child. Those nested calls run on
// nodes that have a prototype, so they spread no further.
Node* Node::AddChild(Node* child) {
    if (child == nullptr) return nullptr;
    if (m_prototype == nullptr) {
        // A copy made here may add to the list: walk a snapshot.
        std::vector<Node*> copies = m_copies;
        for (Node* copy : copies) {
            if (copy->m_copyMarker) copy->AddCopyOf(child);
        }
    }
    child->m_parent = this;
    m_children.push_back(child);
    return child;
}

Node* Node::AddCopyOf(Node* node) {
    if (node == nullptr) return nullptr;
    return AddChild(new Node(*node));
}

// Only direct children are found; any other pointer is ignored. The child is deleted with its
// subtree, and its destructor also removes the copies registered with it.
void Node::RemoveChild(Node* node) {
    auto found = std::find(m_children.begin(), m_children.end(), node);
    if (found == m_children.end()) return;
    m_children.erase(found);
    delete node;
}

void Node::AttachMesh(const KUTL::KelvoPointer<Mesh>& mesh) {
    // The first mesh attached stays; later calls change nothing.
    if (m_mesh.Get() == nullptr) {
        m_mesh = mesh;
    }
}

// Deletes the children whose generation differs, with everything below them, even descendants that
// carry the right number. Survivors are searched in turn.
void Node::Prune(int32_t generation) {
    size_t i = 0;
    while (i < m_children.size()) {
        Node* child = m_children[i];
        if (child->m_generation == generation) {
            child->Prune(generation);
            ++i;
            continue;
        }
        // The last child moves into the gap, so i stays where it is and the moved child is tested
        // next: from A, B, C with B outdated, the list becomes A, C and index 1 is looked at
        // again. Child order is not kept.
        m_children[i] = m_children.back();
        m_children.pop_back();
        delete child;
    }
}

}  // namespace KelvoGFX
