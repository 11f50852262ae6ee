#pragma once
// The race on the fixture track with the weapons' pieces: ships of player
// controllers placed by hand, turrets with the fixture's turret model, and
// missiles built as the launcher builds them.

#include <string>
#include <vector>

#include "racetest/racetest.h"
#include "rigidbody.h"
#include "scene/particlesystem.h"

#include "components/destructible.h"
#include "components/emitter.h"
#include "components/missile.h"
#include "components/model.h"
#include "components/ship.h"
#include "components/turret.h"
#include "other/aimanager.h"

namespace racetest {

class WeaponTest : public RaceTrackTest {
protected:
    // Player controllers 0 .. count - 1 and the race level with their ships.
    VRN::GrandPrix& RaceWithShips(int count) {
        for (int n = 0; n < count; ++n) AddPlayer(n);
        return LoadRace();
    }
    VRN::Ship& ShipOf(int number) {
        return *Engine().FindEntity("Ship" + std::to_string(number))->GetComponent<VRN::Ship>().Get();
    }
    // Moves the ship's body there, at rest, its rotation kept.
    void Place(VRN::Ship& ship, KMAT::Vector3 at, KMAT::Vector3 velocity = KMAT::Vector3()) {
        KENG::Body* body = ship.GetBody().Get();
        body->SetPosition(at);
        body->GetRigidBody()->m_velocity = velocity;
    }
    // A turret entity at the position with the fixture's turret model.
    VRN::Turret& AddTurret(const std::string& name, KMAT::Vector3 at) {
        KUTL::KelvoPointer<KENG::Entity> entity = MakeEntity(name, at);
        entity->AddComponent<KENG::Model>()->LoadModel(std::string("Models\\") + kTurretModel + ".kmb");
        return *Add<VRN::Turret>(entity, "Turret").Get();
    }
    // A missile as the launcher makes one (without trail and light): a
    // dynamic sphere without gravity, a Destructible, an Emitter, the missile.
    VRN::Missile& AddMissile(const std::string& name, KMAT::Vector3 at, KMAT::Quaternion rotation = KMAT::Quaternion(),
                             KENG::Controller* shooter = nullptr) {
        KUTL::KelvoPointer<KENG::Entity> entity = MakeEntity(name, at);
        entity->GetTransform()->StoreRotation(rotation);
        KENG::Body* body = AddDynamicSphere(entity, 2.0f).Get();
        body->SetOrientation(rotation);
        KPHY::RigidBody* rigid = body->GetRigidBody();
        rigid->m_inverseMass = 10000.0f;
        rigid->m_acceleration = KMAT::Vector3();
        rigid->m_maxLinearSpeed = 700.0f;
        entity->AddComponent<KENG::Destructible>();
        entity->AddComponent<KENG::Emitter>();
        VRN::Missile& missile = *entity->AddComponent<VRN::Missile>().Get();
        if (shooter) missile.m_shooter = KUTL::KelvoPointer<KENG::Controller>(shooter->m_self);
        return missile;
    }
    static bool Running(KelvoGFX::iParticleSystem* effect) {
        return effect && static_cast<KelvoGFX::ParticleSystem*>(effect)->IsRunning();
    }
    static KMAT::Matrix4 Placement(KelvoGFX::iParticleSystem* effect) {
        return static_cast<KelvoGFX::ParticleSystem*>(effect)->m_transform;
    }
    // The effect is still one of the scene's.
    bool Alive(KelvoGFX::iParticleSystem* effect) {
        for (KelvoGFX::ParticleSystem* system : m_engine->GetDevice()->GetSceneManager()->GetParticleSystems())
            if (system == effect) return true;
        return false;
    }
};

}  // namespace racetest
