/*
 * Joins an entity's transform to a rigid body of the physics world, in both directions. Initialize
 * makes the body from the shape name and follows the transform's change signal, so edits to the
 * transform move the body. Each Update draws the debug shapes, copies the simulated pose back to
 * the transform, then hands the collected contacts to the entity's components. Shutdown
 * disconnects the signal and releases the body. Methods that need the rigid body check it for
 * null, since making one can fail.
 */
#include "components/body.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "bodyshape.h"
#include "delegate.h"
#include "device/idevice.h"
#include "profilingtimer.h"
#include "records/modelvertex.h"
#include "rigidbody.h"
#include "scene/inode.h"
#include "shapebase.h"
#include "shapebox.h"
#include "shapemesh.h"
#include "shapesphere.h"

#include "components/model.h"
#include "components/transform.h"
#include "engine/collisioninfo.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"
#include "systems/physics.h"

namespace KENG {

namespace {

// Smallest difference in one pose component that counts as a change. It keeps a resting body from
// marking its transform dirty every frame.
constexpr float POSE_THRESHOLD = 1e-6f;
constexpr int DEBUG_LAYER = 1;

// Colours by the shape's place in the body, starting over after ten. Entries 3 and 6 are the same
// yellow, so those two shapes look alike.
const KelvoGFX::Color kPalette[10] = {
    {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1},    {1, 0, 1, 1},
    {0, 1, 1, 1}, {1, 1, 0, 1}, {1, 0.5f, 0, 1}, {1, 0, 0.5f, 1}, {1, 0.5f, 0.5f, 1},
};

bool Differs(float a, float b) { return std::fabs(a - b) >= POSE_THRESHOLD; }

}  // namespace

CollisionInfo::CollisionInfo() = default;

KUTL::MetaType* Body::GetMeta() const { return KUTL::MetaOf<Body>(); }

Physics* Body::GetPhysics() const { return GetSystem<Physics>().Get(); }

// An engine without a physics system does not count as halted.
bool Body::ForcesHalted() const {
    const Physics* physics = GetPhysics();
    return physics && physics->IsHalted();
}

void Body::Initialize() {
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    // The flag keeps a second Initialize from connecting again, which would run the handler twice
    // for each change.
    if (transform.Get() && !m_following) {
        KUTL::KelvoPointer<Body> self = m_self;
        transform->m_changedSignal.Connect(KUTL::MakeDelegate(self, &Body::OnTransformChanged));
        m_following = true;
    }
    if (!m_shapeName.empty()) {
        SetShape(m_shapeName);
        if (m_rigidBody && transform.Get()) {
            KPHY::RigidBody& body = *m_rigidBody;
            // The pose is set and normalized first because the body's matrix and world inertia are
            // derived from it. A body with zero inverse mass skips the inertia computation.
            body.m_position = transform->GetTranslation();
            body.m_orientation = transform->GetRotation();
            body.m_orientation.Normalize();
            body.Wake();
            if (body.m_inverseMass > 0.0f) body.ComputeInertiaFromShapes();
            body.UpdateTransform();
            body.UpdateWorldInertia();
            RefreshShapeTransforms();
        }
    }
    m_debugColor = KelvoGFX::Color(1.0f, 0.0f, 0.0f, 1.0f);
}

// The name is stored in every case, but a body is made only when there is a physics system and
// none exists yet. An existing body therefore keeps its shape when the name changes.
void Body::SetShape(const std::string& shapeName) {
    m_shapeName = shapeName;
    Physics* physics = GetPhysics();
    if (!physics || m_rigidBody) return;
    KPHY::PhysicsWorld& world = physics->m_world;
    KPHY::RigidBody* body = nullptr;
    // These two names are built in code instead of being looked up: a sphere of radius 1, or a box
    // with half extents 0.5, which is 1 x 1 x 1 before scaling.
    if (shapeName == "sphere" || shapeName == "box") {
        body = world.AllocateBody(KPHY::RigidBody::KIND_PROCEDURAL);
        if (body) {
            // Reloaded shape files are matched to bodies by this name, so an empty one keeps
            // procedural bodies out of that rebuild.
            body->m_shapeName.clear();
            KPHY::ShapeBase* shape =
                shapeName == "sphere"
                    ? static_cast<KPHY::ShapeBase*>(world.m_shapeLibrary.CreateSphere(1.0f, KMAT::Matrix4::Identity()))
                    : world.m_shapeLibrary.CreateBox(KMAT::Vector3(0.5f, 0.5f, 0.5f), KMAT::Matrix4::Identity());
            // On failure the body goes straight back to the world, not through
            // Physics::DestroyBody, as it has no registry entry yet.
            if (!world.AttachShape(*body, shape)) {
                world.DestroyBody(body, true);
                body = nullptr;
            }
        }
    } else {
        body = physics->CreateBody(shapeName);
    }
    if (!body) {
        KUTL::KelvoPointer<Entity> owner = GetOwner();
        std::printf("Warning: no free physics body for entity \"%s\" (shape \"%s\")\n",
                    owner.Get() ? owner->m_name.c_str() : "", shapeName.c_str());
        return;
    }
    m_rigidBody = body;
    // Registration lets ray hits and contact events lead from the rigid body back to this
    // component.
    physics->RegisterBody(KUTL::KelvoPointer<Body>(m_self));
}

// Adopts a body made elsewhere, which Shutdown will then destroy. Null only clears the pointer and
// touches no registry entry.
void Body::SetRigidBody(KPHY::RigidBody* body) {
    m_rigidBody = body;
    if (!body) return;
    if (Physics* physics = GetPhysics()) physics->RegisterBody(KUTL::KelvoPointer<Body>(m_self));
}

// The force is dropped, not saved up, while physics is paused without a step request. Waking the
// body lets the force act on one that was asleep.
void Body::AddForce(const KMAT::Vector3& force) {
    if (!m_rigidBody || ForcesHalted()) return;
    m_rigidBody->m_forceAccumulator += force;
    m_rigidBody->Wake();
}

void Body::AddForceAtPoint(const KMAT::Vector3& force, const KMAT::Vector3& point) {
    if (!m_rigidBody || ForcesHalted()) return;
    m_rigidBody->AddForceAtPoint(force, point);
}

void Body::AddAngularVelocity(const KMAT::Vector3& velocity) {
    if (!m_rigidBody || ForcesHalted()) return;
    m_rigidBody->m_angularVelocity += velocity;
    m_rigidBody->Wake();
}

// Without a rigid body the position is kept in the component, so GetPosition still answers.
// OnTransformChanged calls this method, so the store into the transform must not raise the change
// signal, or the two would call each other without end.
void Body::SetPosition(const KMAT::Vector3& position) {
    if (m_rigidBody) {
        KPHY::RigidBody& body = *m_rigidBody;
        body.m_position = position;
        body.Wake();
        body.m_orientation.Normalize();
        body.UpdateTransform();
        body.UpdateWorldInertia();
    } else {
        m_position = position;
    }
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (transform.Get()) transform->StoreTranslation(position);
}

void Body::SetOrientation(const KMAT::Quaternion& orientation) {
    if (m_rigidBody) {
        m_rigidBody->SetOrientation(orientation);
    } else {
        m_orientation = orientation;
        m_orientation.Normalize();
    }
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (transform.Get()) transform->StoreRotation(orientation);
}

KMAT::Vector3 Body::GetPosition() const { return m_rigidBody ? m_rigidBody->m_position : m_position; }

KMAT::Quaternion Body::GetOrientation() const { return m_rigidBody ? m_rigidBody->m_orientation : m_orientation; }

// Fits the shapes to the visible model: a mesh shape takes the transform of the model node with
// its name, and other shapes take the entity's scale. For example, scale (2, 1, 1) turns the unit
// box into 2 x 1 x 1. Without a Model component, or for a mesh with no matching node, the local
// transform stays as it was.
void Body::RefreshShapeTransforms() {
    if (!m_rigidBody) return;
    KUTL::KelvoPointer<Model> model = GetComponent<Model>();
    if (!model.Get()) return;
    Physics* physics = GetPhysics();
    if (!physics) return;
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    const KMAT::Vector3 scale = transform.Get() ? transform->GetScale() : KMAT::Vector3(1, 1, 1);
    for (int index : m_rigidBody->m_bodyShapes) {
        KPHY::BodyShape* bodyShape = physics->m_world.GetBodyShape(m_rigidBody->m_kind, index);
        if (!bodyShape || !bodyShape->m_shape) continue;
        KPHY::ShapeBase& shape = *bodyShape->m_shape;
        if (shape.m_type == KPHY::ShapeBase::MESH) {
            KelvoGFX::iNode* node = model->m_node ? model->m_node->FindNode(shape.m_name, false) : nullptr;
            if (node) shape.m_localTransform = node->GetTransform(true, true);
        } else {
            shape.m_localTransform = KMAT::Matrix4::Scale(scale.x, scale.y, scale.z);
        }
    }
}

void Body::OnTransformChanged() {
    RefreshShapeTransforms();
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (m_rigidBody && m_rigidBody->IsStatic())
        if (Physics* physics = GetPhysics()) physics->m_world.m_staticGridDirty = true;
    if (!transform.Get()) return;
    SetPosition(transform->GetTranslation());
    SetOrientation(transform->GetRotation());
}

void Body::Update(float dt) {
    (void)dt;
    KUTL::Performance::ProfilingTimer timer("void __cdecl KENG::Body::Update(float)");
    if (!m_rigidBody) return;
    DrawShapes();
    // A body that left the world takes its whole entity with it. The return skips the pose copy
    // and the contacts, as the removal may already have affected this component.
    if (m_rigidBody->m_outOfWorld) {
        KUTL::KelvoPointer<Entity> owner = GetOwner();
        if (Engine* engine = GetEngine(); engine && owner.Get()) engine->RemoveEntity(owner->m_name);
        return;
    }
    CopyPoseToTransform();
    DispatchContacts();
}

// Needs a rigid body, which Update has checked. The fields are written directly with their dirty
// flags, so this copy does not go through SetPosition and back into the body.
void Body::CopyPoseToTransform() {
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (!transform.Get()) return;
    const KMAT::Vector3& p = m_rigidBody->m_position;
    const KMAT::Vector3& t = transform->m_translation;
    // The comparison is with the transform's stored value, not the last frame's pose, so slow
    // drift is not lost: steps of 0.0000004 from zero are copied at the third, when the sum
    // reaches 0.0000012.
    if (Differs(p.x, t.x) || Differs(p.y, t.y) || Differs(p.z, t.z)) {
        transform->m_translation = p;
        transform->m_translationDirty = true;
    }
    const KMAT::Quaternion& o = m_rigidBody->m_orientation;
    const KMAT::Quaternion& q = transform->m_rotation;
    // Components are compared one by one, so a quaternion whose signs all flipped is copied
    // although it means the same rotation.
    if (Differs(o.i, q.i) || Differs(o.j, q.j) || Differs(o.k, q.k) || Differs(o.r, q.r)) {
        transform->m_rotation = o;
        transform->m_rotationDirty = true;
    }
}

// Events are first copied into a snapshot, because a callback may destroy the body that holds
// them. They are cleared at the end so the next Update does not deliver them again.
void Body::DispatchContacts() {
    Physics* physics = GetPhysics();
    std::vector<CollisionInfo> snapshot;
    snapshot.reserve(m_rigidBody->m_contactEvents.size());
    for (const auto& [key, event] : m_rigidBody->m_contactEvents) {
        CollisionInfo info;
        // Stays empty when no Body component is registered for the other rigid body, and such a
        // contact is skipped below.
        if (physics) info.m_other = physics->GetBody(event.m_otherBody);
        info.m_point = event.m_contactPoint;
        info.m_normal = event.m_contactNormal;
        info.m_closingSpeed = event.m_closingSpeed;
        info.m_penetration = event.m_penetration;
        info.m_kind = event.m_kind;
        snapshot.push_back(info);
    }
    KUTL::KelvoPointer<Entity> owner = GetOwner();
    if (owner.Get()) {
        // A callback may change the map: walk a copy of it.
        const std::map<uint32_t, KUTL::KelvoPointer<Component>> components = owner->m_componentMap;
        for (const auto& [typeId, component] : components) {
            for (const CollisionInfo& info : snapshot) {
                // Both pointers are checked again for each contact, since an earlier callback may
                // have destroyed this component or the other body.
                Component* target = component.Get();
                if (!target || !info.m_other.Get()) continue;
                if (info.m_kind == CollisionInfo::kBegan)
                    target->OnCollisionEnter(info);
                else if (info.m_kind == CollisionInfo::kContinues)
                    target->OnCollisionStay(info);
            }
        }
    }
    // A callback may have destroyed the body.
    if (m_rigidBody) m_rigidBody->m_contactEvents.clear();
}

void Body::DrawShapes() {
    KUTL::KelvoPointer<Graphics> graphics = GetSystem<Graphics>();
    KelvoGFX::iDevice* device = graphics.Get() ? graphics->m_device : nullptr;
    Physics* physics = GetPhysics();
    if (!physics) return;
    int i = 0;
    for (int index : m_rigidBody->m_bodyShapes) {
        // The index advances before any shape is skipped, so a shape's colour depends only on its
        // place in the list.
        const KelvoGFX::Color& paletteColour = kPalette[i % 10];
        ++i;
        KPHY::BodyShape* bodyShape = physics->m_world.GetBodyShape(m_rigidBody->m_kind, index);
        if (!bodyShape || !bodyShape->m_shape) continue;
        const bool drawShape = m_drawShapes || bodyShape->m_drawShape;
        const bool drawBounds = m_drawBounds || bodyShape->m_drawBounds;
        // The shape's own flags ask for one frame.
        bodyShape->m_drawShape = false;
        bodyShape->m_drawBounds = false;
        if (!device || (!drawShape && !drawBounds)) continue;
        const KPHY::ShapeBase& shape = *bodyShape->m_shape;
        const KMAT::Matrix4 world = m_rigidBody->m_transform * shape.m_localTransform;
        if (drawShape) {
            if (shape.m_type == KPHY::ShapeBase::SPHERE) {
                const float r = static_cast<const KPHY::ShapeSphere&>(shape).m_radius;
                device->DrawSphere(world * KMAT::Matrix4::Scale(r, r, r), m_debugColor, DEBUG_LAYER);
            } else if (shape.m_type == KPHY::ShapeBase::BOX) {
                const KMAT::Vector3& h = static_cast<const KPHY::ShapeBox&>(shape).m_halfExtents;
                // Half extents are doubled into full edge lengths: 0.5 gives a scale of 1.
                device->DrawBox(world * KMAT::Matrix4::Scale(2 * h.x, 2 * h.y, 2 * h.z), m_debugColor, DEBUG_LAYER);
            } else if (shape.m_type == KPHY::ShapeBase::MESH) {
                const KPHY::ShapeMesh& mesh = static_cast<const KPHY::ShapeMesh&>(shape);
                std::vector<KelvoGFX::ModelVertex> vertices;
                vertices.reserve(mesh.m_triangles.size() * 3);
                for (const auto& triangle : mesh.m_triangles) {
                    for (int corner : triangle) {
                        KelvoGFX::ModelVertex vertex{};
                        // A corner index outside the point list yields a zeroed vertex instead of
                        // being dropped, which keeps the vertex count a multiple of three.
                        if (corner >= 0 && size_t(corner) < mesh.m_points.size()) {
                            const KMAT::Vector4& p = mesh.m_points[corner];
                            vertex.position = KMAT::Vector3(p.x, p.y, p.z, p.w);
                        }
                        vertices.push_back(vertex);
                    }
                }
                if (!vertices.empty())
                    device->DrawTriangles(world, paletteColour, vertices.data(), int(vertices.size()), DEBUG_LAYER);
            }
        }
        if (drawBounds) {
            // These bounds are already in world space, so they are drawn with translation and
            // scale alone, without the body's rotation.
            const KMAT::Vector3 c = bodyShape->GetWorldCenter();
            const KMAT::Vector3 h = bodyShape->GetWorldHalfExtents();
            device->DrawBox(KMAT::Matrix4::Translation(c.x, c.y, c.z) * KMAT::Matrix4::Scale(2 * h.x, 2 * h.y, 2 * h.z),
                            paletteColour, DEBUG_LAYER);
        }
    }
}

void Body::Shutdown() {
    KUTL::KelvoPointer<Transform> transform = GetTransform();
    if (transform.Get() && m_following) {
        KUTL::KelvoPointer<Body> self = m_self;
        // The delegate is built from the same pointer and method as in Initialize so that the
        // signal can find the connection to remove.
        transform->m_changedSignal.Disconnect(KUTL::MakeDelegate(self, &Body::OnTransformChanged));
    }
    // Cleared so that a later Initialize connects again.
    m_following = false;
    if (m_rigidBody) {
        // Goes through the physics system, not the world, so the registry entry is emptied before
        // the body is released.
        if (Physics* physics = GetPhysics()) physics->DestroyBody(m_rigidBody);
        m_rigidBody = nullptr;
    }
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Body>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Body, m_shapeName);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Body, "Body")
