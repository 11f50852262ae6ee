#pragma once
// RaceTrackTest with the game's sound project in the tree and ships spawned
// by the race mode. SpawnShips spawns and starts players' ships as a race
// does, for tests that step the engine; Spawn spawns one ship whose
// components a test drives by calling them directly with a state it sets
// (the entity joins the engine only when a test steps it), read back through
// the graphics and audio objects they hold.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "kaud/kemitter.h"
#include "matrix4.h"
#include "quaternion.h"
#include "rigidbody.h"
#include "scene/particlesystem.h"

#include "components/body.h"
#include "components/camera.h"
#include "components/dust.h"
#include "components/emitter.h"
#include "components/follow.h"
#include "components/model.h"
#include "components/ship.h"
#include "components/shipaudio.h"
#include "components/shipeffects.h"
#include "components/shipenergy.h"
#include "components/shipmovement.h"
#include "engine/entity.h"
#include "racetest/racetest.h"
#include "testroad/scriptedinput.h"

namespace racetest {

inline void ExpectVectorNear(const KMAT::Vector3& actual, const KMAT::Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectMatrixNear(const KMAT::Matrix4& actual, const KMAT::Matrix4& expected, float tolerance = 1e-3f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.data[i], expected.data[i], tolerance) << "element " << i;
}

// A ship the race spawned, with its parts.
struct SpawnedShip {
    KENG::Entity* entity = nullptr;
    VRN::Player* player = nullptr;
    VRN::Ship* ship = nullptr;
    KENG::Transform* transform = nullptr;
    KPHY::RigidBody* rigid = nullptr;
    VRN::ShipMovement* movement = nullptr;
    VRN::ShipEnergy* energy = nullptr;
    VRN::ShipAudio* audio = nullptr;
    VRN::ShipEffects* effects = nullptr;
    VRN::Dust* dust = nullptr;
    KAUD::KEmitter* sound = nullptr;
    KENG::Entity* cameraEntity = nullptr;
    VRN::Follow* follow = nullptr;
    KENG::Camera* camera = nullptr;

    // The ship's forward (+Y) and up (+Z) axes in the world.
    KMAT::Vector3 Forward() const { return transform->GetRotation().Rotate(KMAT::Vector3(0, 1, 0)); }
    KMAT::Vector3 Up() const { return transform->GetRotation().Rotate(KMAT::Vector3(0, 0, 1)); }
};

class ShipTest : public RaceTrackTest {
protected:
    // Players 0 to count-1, the race loaded, their ships spawned and started;
    // the race still waits for its start.
    VRN::GrandPrix& SpawnShips(int count = 1) {
        for (int n = 0; n < count; ++n) AddPlayer(n);
        VRN::GrandPrix& race = LoadRace();
        Step();
        return race;
    }
    VRN::GrandPrix& Race() { return *Game().GetGameMode<VRN::GrandPrix>().Get(); }
    // Clears the race's wait, as the start sequence does.
    void Go() { Race().m_waitingToStart = false; }

    KENG::Entity& ShipEntity(int n = 0) { return *Engine().FindEntity("Ship" + std::to_string(n)).Get(); }
    VRN::Ship& ShipOf(int n = 0) { return *ShipEntity(n).GetComponent<VRN::Ship>().Get(); }
    VRN::ShipMovement& Movement(int n = 0) { return *ShipEntity(n).GetComponent<VRN::ShipMovement>().Get(); }
    KPHY::RigidBody& Rigid(int n = 0) { return *ShipEntity(n).GetBody()->GetRigidBody(); }
    VRN::Player& PlayerOf(int n = 0) { return *Game().GetController(n).DynamicCast<VRN::Player>().Get(); }

    // Moves the ship there at rest, turned by rotation.
    void Place(const KMAT::Vector3& position, const KMAT::Quaternion& rotation = KMAT::Quaternion(), int n = 0) {
        KENG::Body& body = *ShipEntity(n).GetBody().Get();
        body.SetPosition(position);
        body.SetOrientation(rotation);
        KPHY::RigidBody& rigid = Rigid(n);
        rigid.m_velocity = KMAT::Vector3();
        rigid.m_angularVelocity = KMAT::Vector3();
        rigid.m_forceAccumulator = KMAT::Vector3();
        rigid.m_torqueAccumulator = KMAT::Vector3();
    }
    void Steps(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) Step(dt);
    }

    void PrepareTree(const std::filesystem::path& resources) override {
        std::filesystem::create_directories(resources / "Audio");
        std::filesystem::copy_file(graphicstest::SourceResources().parent_path() / "Game" / "Sound" / "SUNDREL_AUDIO.fev",
                                   resources / "Audio" / "SUNDREL_AUDIO.fev");
    }

    // The race made current; the ship of a new player of number n spawned at
    // position, turned by yaw radians about Z (0: heading +Y).
    SpawnedShip Spawn(int n, KMAT::Vector3 position = KMAT::Vector3(0, 0, 10), float yaw = 0.0f) {
        if (!Game().GetGameMode<VRN::GrandPrix>().Get()) StartRace();
        VRN::Player& player = AddPlayer(n);
        const KMAT::Quaternion rotation(0.0f, 0.0f, std::sin(yaw / 2.0f), std::cos(yaw / 2.0f));
        SpawnedShip s;
        s.player = &player;
        VRN::GrandPrix& race = *Game().GetGameMode<VRN::GrandPrix>().Get();
        KUTL::KelvoPointer<KENG::Agent> agent =
            race.SpawnAgent(Game().m_controllers[n], position, rotation);
        s.ship = dynamic_cast<VRN::Ship*>(agent.Get());
        if (!s.ship) return s;
        s.entity = s.ship->GetOwner().Get();
        s.transform = s.entity->GetTransform().Get();
        s.rigid = s.entity->GetBody()->GetRigidBody();
        s.movement = s.entity->GetComponent<VRN::ShipMovement>().Get();
        s.energy = s.entity->GetComponent<VRN::ShipEnergy>().Get();
        s.audio = s.entity->GetComponent<VRN::ShipAudio>().Get();
        s.effects = s.entity->GetComponent<VRN::ShipEffects>().Get();
        s.dust = s.entity->GetComponent<VRN::Dust>().Get();
        if (KENG::Emitter* emitter = s.entity->GetComponent<KENG::Emitter>().Get())
            s.sound = dynamic_cast<KAUD::KEmitter*>(emitter->m_emitter.Get());
        if (KENG::Camera* camera = player.GetCamera().Get()) {
            s.camera = camera;
            s.cameraEntity = camera->GetOwner().Get();
            s.follow = s.cameraEntity->GetComponent<VRN::Follow>().Get();
        }
        // A ship at rest on the ground, in no state.
        s.rigid->m_velocity = KMAT::Vector3(0, 0, 0);
        s.movement->m_isGrounded = true;
        s.movement->m_timeSinceGrounded = 0.0f;
        s.movement->m_airborneThreshold = 0.5f;
        s.movement->m_isBoosting = s.movement->m_isDrifting = s.movement->m_isJumping = false;
        s.movement->m_bankAngle = s.movement->m_pitchAngle = s.movement->m_spinAngle = 0.0f;
        return s;
    }

    // A piece of level geometry (a rigid body of kind 1) whose Model carries
    // the name; no Model with an empty name.
    KUTL::KelvoPointer<KENG::Body> LevelPiece(const std::string& modelName,
                                              int kind = KPHY::RigidBody::KIND_LEVEL) {
        KUTL::KelvoPointer<KENG::Entity> entity = MakeEntity("Piece" + std::to_string(m_pieces++));
        if (!modelName.empty()) entity->AddComponent<KENG::Model>()->m_modelName = modelName;
        KUTL::KelvoPointer<KENG::Body> body = entity->AddComponent<KENG::Body>();
        body->SetRigidBody(World().AllocateBody(kind));
        return body;
    }
    static KENG::CollisionInfo Contact(const KUTL::KelvoPointer<KENG::Body>& other, KMAT::Vector3 normal, float closing) {
        KENG::CollisionInfo info;
        info.m_other = other;
        info.m_normal = normal;
        info.m_closingSpeed = closing;
        return info;
    }

    static KelvoGFX::ParticleSystem* Effect(KelvoGFX::iParticleSystem* system) {
        return dynamic_cast<KelvoGFX::ParticleSystem*>(system);
    }
    static bool Running(KelvoGFX::iParticleSystem* system) {
        KelvoGFX::ParticleSystem* effect = Effect(system);
        return effect && effect->IsRunning();
    }
    // The names of the events held by the emitter, in play order.
    static std::vector<std::string> Events(const KAUD::KEmitter& emitter) {
        std::vector<std::string> names;
        for (const auto& event : emitter.m_events) names.push_back(event->m_eventName);
        return names;
    }
    static const KAUD::KEvent* Event(const KAUD::KEmitter& emitter, const std::string& name) {
        for (const auto& event : emitter.m_events)
            if (event->m_eventName == name) return event.Get();
        return nullptr;
    }

    int m_pieces = 0;
};

}  // namespace racetest
