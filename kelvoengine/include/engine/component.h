#pragma once
// A part of an entity. Components share their entity's injector; the entity
// shuts them down in reverse list order when it is destroyed.

#include "engine/collisioninfo.h"
#include "engine/referenceobject.h"

namespace KENG {

class Agent;
class Body;
class Camera;
class Model;
class Transform;

class Component : public ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;

    virtual void ComponentReserved0() {}
    virtual void ComponentReserved1() {}
    virtual void Shutdown() {}
    virtual void OnCollisionEnter(const CollisionInfo& info) { (void)info; }
    virtual void OnCollisionExit(const CollisionInfo& info) { (void)info; }
    virtual void OnCollisionStay(const CollisionInfo& info) { (void)info; }
    virtual void OnTriggerEnter(const CollisionInfo& info) { (void)info; }
    virtual void OnTriggerExit(const CollisionInfo& info) { (void)info; }
    virtual void OnTriggerStay(const CollisionInfo& info) { (void)info; }

    KUTL::KelvoPointer<Transform> GetTransform() const;
    KUTL::KelvoPointer<Agent> GetAgent() const;
    KUTL::KelvoPointer<Model> GetModel() const;
    KUTL::KelvoPointer<Body> GetBody() const;
    KUTL::KelvoPointer<Camera> GetCamera() const;

    // True when the Editor system's inspected entity is this component's owner.
    bool IsInspectedInEditor() const;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Component)

KENG_RUNTIME_INCLUDE_FILE()
