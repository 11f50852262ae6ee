#pragma once
// The race fixture's track with players' ships spawned by the race mode and
// started (their components' Start has run), and helpers that place a ship
// and read its parts.

#include <gtest/gtest.h>

#include "racetest/racetest.h"
#include "rigidbody.h"
#include "testroad/scriptedinput.h"

#include "components/ship.h"
#include "components/shipmovement.h"
#include "engine/entity.h"

namespace racetest {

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
};

}  // namespace racetest
