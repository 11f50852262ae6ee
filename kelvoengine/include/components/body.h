#pragma once
// Gives an entity a rigid body of the physics world. The body comes from the
// shape name when the entity is initialized, or is one that gameplay made and
// handed over (SetRigidBody). The component follows its Transform when
// something else moves the entity, writes the simulated pose back into the
// Transform every frame, hands the body's contacts to every component of its
// entity, removes its entity when the body has left the world, and draws its
// shapes for debugging.

#include <string>

#include "quaternion.h"
#include "records/color.h"
#include "vector3.h"

#include "engine/component.h"

namespace KPHY {
class RigidBody;
}

namespace KENG {

class Physics;

class Body : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Follows the Transform's changed signal, makes the body of a loaded shape
    // name and places it at the Transform's pose.
    void Initialize() override;
    // Debug drawing, then removal of an entity whose body left the world, or
    // the pose written back into the Transform and the contacts dispatched.
    void Update(float dt) override;
    // Stops following the Transform and destroys the body.
    void Shutdown() override;

    // "sphere" (radius 1) and "box" (half extents 0.5) make static procedural
    // bodies; any other name the world's body of that shape list. Stores the
    // name and registers this component. A full pool leaves the component
    // without a body, with one warning line.
    void SetShape(const std::string& shapeName);
    // Adopts a body the caller made and registers this component.
    void SetRigidBody(KPHY::RigidBody* body);
    KPHY::RigidBody* GetRigidBody() const { return m_rigidBody; }

    // These do nothing while physics is paused without a step request.
    void AddForce(const KMAT::Vector3& force);
    void AddForceAtPoint(const KMAT::Vector3& force, const KMAT::Vector3& point);
    void AddAngularVelocity(const KMAT::Vector3& velocity);

    // Always move the body (woken, transform and world inertia refreshed), then
    // store the value in the Transform when it differs.
    void SetPosition(const KMAT::Vector3& position);
    void SetOrientation(const KMAT::Quaternion& orientation);
    KMAT::Vector3 GetPosition() const;
    KMAT::Quaternion GetOrientation() const;

    // With a Model only: mesh shapes take the transform of the model's node at
    // the shape's name (below the model's root), other shapes the Transform's
    // scale.
    void RefreshShapeTransforms();
    // The Transform moved: shapes refreshed, a static body marks the grid
    // dirty, then the body takes the Transform's translation and rotation.
    void OnTransformChanged();

    std::string m_shapeName;
    // Draw the body's shapes, or their world boxes, every frame.
    bool m_drawShapes = false;
    bool m_drawBounds = false;
    KelvoGFX::Color m_debugColor = KelvoGFX::Color(0.0f, 0.0f, 0.0f, 1.0f);

private:
    Physics* GetPhysics() const;
    bool ForcesHalted() const;
    void CopyPoseToTransform();
    void DispatchContacts();
    // Draws the shapes (and world boxes) asked for by the flags above or by a
    // shape's own flags, then clears the shape's flags: they ask for one frame.
    void DrawShapes();

    KPHY::RigidBody* m_rigidBody = nullptr;
    // The pose of a component without a body.
    KMAT::Vector3 m_position;
    KMAT::Quaternion m_orientation;
    bool m_following = false;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Body)

KENG_RUNTIME_INCLUDE_FILE()
