/*
 * Launches a missile entity from the ship that owns this component. Fire first checks that the
 * ship has the components it needs and that the physics world has a free slot, then spends energy,
 * creates the entity and adds its components one by one. No step is undone when a later one fails,
 * so the checks have to stay ahead of the spending.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/missilelauncher.h"

#include "rigidbody.h"

#include "components/agent.h"
#include "components/destructible.h"
#include "components/emitter.h"
#include "components/missile.h"
#include "components/particlesystem.h"
#include "components/pointlight.h"
#include "components/shipenergy.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "framework/controller.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/bodyslots.h"
#include "systems/physics.h"

namespace VRN {

KUTL::MetaType* MissileLauncher::GetMeta() const { return KUTL::MetaOf<MissileLauncher>(); }

void MissileLauncher::Fire() {
    KENG::Transform* ship = GetTransform().Get();
    KENG::Body* shipBody = GetBody().Get();
    ShipEnergy* energy = GetComponent<ShipEnergy>().Get();
    KENG::Agent* agent = GetComponent<KENG::Agent>().Get();
    KENG::Physics* physics = GetSystem<KENG::Physics>().Get();
    if (!ship || !shipBody || !energy || !agent || !physics) return;
    // An entity made in this frame cannot be removed in it: look for the
    // body's slots before anything is spent or made.
    if (!HasFreeSlots(physics->m_world, KPHY::RigidBody::KIND_DYNAMIC)) return;

    // Costs 30% of the energy range: 30 units when it runs from 0 to 100. There is no minimum
    // charge for firing. A ship holding 30 or less drops to the minimum, UseEnergy disables it,
    // and the missile is still launched.
    energy->UseEnergy(0.3f * (energy->m_maxEnergy - energy->m_minEnergy));
    KENG::Entity* missile = CreateEntity(KENG::MakeUniqueEntityName("UniqueName_")).Get();
    if (!missile) return;
    KENG::Body* body = missile->AddComponent<KENG::Body>().Get();
    KPHY::RigidBody* rigid = body ? MakeSphereBody(physics->m_world, 2.0f) : nullptr;
    if (rigid) {
        body->SetRigidBody(rigid);
        const KMAT::Quaternion& rotation = ship->GetRotation();
        // Starts 40 units along the ship's local +Y axis. With no rotation, a ship at (10, 0, 5)
        // puts the missile at (10, 40, 5).
        body->SetPosition(ship->GetTranslation() + rotation.Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f)) * 40.0f);
        body->SetOrientation(rotation);
        rigid->m_inverseMass = 10000.0f;
        rigid->m_acceleration = KMAT::Vector3(0.0f, 0.0f, 0.0f);
        rigid->m_maxLinearSpeed = 700.0f;
        const KPHY::RigidBody* shipRigid = shipBody->GetRigidBody();
        // Three times the ship's velocity, so a ship moving at 100 launches at 300 and one at rest
        // gives the missile no speed.
        rigid->m_velocity = shipRigid ? shipRigid->m_velocity * 3.0f : KMAT::Vector3();
        rigid->Wake();
        rigid->ComputeInertiaFromShapes();
        // Normalised before UpdateTransform, so that the transform is built from a unit
        // quaternion.
        rigid->m_orientation.Normalize();
        rigid->UpdateTransform();
        rigid->UpdateWorldInertia();
    }
    // The missile's Initialize listens to this Destructible: it comes first.
    KENG::Destructible* destructible = missile->AddComponent<KENG::Destructible>().Get();
    // The agent is required but its controller is not: a null one is passed on as the shooter.
    const KUTL::KelvoPointer<KENG::Controller> shooter = agent->GetController();
    if (Missile* homing = missile->AddComponent<Missile>().Get()) homing->m_shooter = shooter;
    if (destructible) {
        destructible->m_effectArchetype = "emp";
        destructible->m_aliveTime = 10.0f;
    }
    if (KENG::PointLight* light = missile->AddComponent<KENG::PointLight>().Get())
        light->diffuseColor = KMAT::Vector3(0.0f, 0.0f, 3.0f);
    if (KENG::ParticleSystem* trail = missile->AddComponent<KENG::ParticleSystem>().Get())
        trail->LoadEffect("ParticleEffects\\Vavazezi_TrailOther.pfx");
    missile->AddComponent<KENG::Emitter>();
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::MissileLauncher>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::MissileLauncher, "MissileLauncher")
