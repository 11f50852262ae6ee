#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/agent.h"
#include "framework/controller.h"
#include "other/aimanager.h"
#include "game/grandprix.h"
#include "components/follow.h"
#include "components/ship.h"
#include "components/shipmovement.h"
#include "components/shipaudio.h"
#include "components/playercamera.h"
#include "components/hud.h"
#include "components/destructible.h"
#include "systems/physics.h"
#include "components/listener.h"
#include "components/emitter.h"
#include "systems/editor.h"
#include "components/jumppad.h"
#include "components/creature.h"
#include "components/dust.h"
#include "components/environmenteffects.h"
#include "components/missilelauncher.h"
#include "components/shipeffects.h"
#include "components/shipenergy.h"
#include "components/veycheckpoint.h"
#include "game/trackmanager.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>

#include "delegate.h"
#include "matrix4.h"
#include "physicsworld.h"
#include "rigidbody.h"
#include "scene/inode.h"
#include "shapesphere.h"

#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/factory.h"
#include "engine/game.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/bodyslots.h"

namespace VRN {

namespace {

// The ship's rigid body: a sphere of radius 3, simulated, with the race's
// tuning; null when a pool is full.
KPHY::RigidBody* MakeShipBody(KPHY::PhysicsWorld& world) {
    KPHY::RigidBody* body = MakeSphereBody(world, 3.0f);
    if (!body) return nullptr;
    body->m_inverseMass = 0.1f;
    body->m_acceleration = KMAT::Vector3(0.0f, 0.0f, -200.0f);
    body->m_linearDamping = KMAT::Vector3(0.8f, 0.8f, 0.8f);
    body->m_angularDamping = 0.01f;
    body->m_maxLinearSpeed = 500.0f;
    body->m_maxAngularSpeed = 3.0f;
    body->m_friction = 0.0f;
    body->m_restitution = 0.0f;
    if (body->m_inverseMass > 0.0f) body->ComputeInertiaFromShapes();
    body->m_orientation.Normalize();
    body->UpdateTransform();
    body->UpdateWorldInertia();
    return body;
}

// Lateral place of a controller's ship beside its checkpoint.
float LateralOffset(int number) {
    switch (number) {
        case 0: return -5.0f;
        case 1: return 5.0f;
        case 2: return -15.0f;
        case 3: return 15.0f;
        default: return 0.0f;
    }
}

}  // namespace

KUTL::MetaType* GrandPrix::GetMeta() const { return KUTL::MetaOf<GrandPrix>(); }

void GrandPrix::Initialize() {
    KENG::GameMode::Initialize();
    if (KENG::Engine* engine = GetEngine()) {
        m_trackManager = engine->Create<TrackManager>();
        m_aiManager = engine->Create<AIManager>();
    }
    m_scoreToWin = 1;
    // The commands hold the mode by its own pointer: once it is gone they
    // make nothing and answer an empty entity.
    if (KENG::Editor* editor = GetSystem<KENG::Editor>().Get()) {
        const KUTL::KelvoPointer<GrandPrix> self(m_self);
        const std::string none;
        editor->RegisterSpawner("CheckPoint", KUTL::MakeDelegate(self, &GrandPrix::SpawnCheckPoint), none);
        editor->RegisterSpawner("JumpPad", KUTL::MakeDelegate(self, &GrandPrix::SpawnJumpPad), none);
        editor->RegisterSpawner("Creature", KUTL::MakeDelegate(self, &GrandPrix::SpawnCreature), none);
    }
    if (KENG::Entity* effects = CreateEntity("EnvironmentEffects").Get()) effects->AddComponent<EnvironmentEffects>();
}

void GrandPrix::Update(float dt) {
    KENG::GameMode::Update(dt);
    if (m_firstFrame) {
        SetUpFirstFrame();
        return;
    }
    if (TrackManager* track = m_trackManager.Get()) track->Update(dt);
}

void GrandPrix::Shutdown() {
    KENG::Factory* factory = GetFactory().Get();
    if (!factory) return;
    if (TrackManager* track = m_trackManager.Get()) factory->DestroyObject(track->m_objectID);
    if (AIManager* ai = m_aiManager.Get()) factory->DestroyObject(ai->m_objectID);
}

void GrandPrix::EndGame() {
    KENG::EngineInjector* injector = m_injector.Get();
    if (KENG::Game* game = injector ? injector->m_game.Get() : nullptr) game->m_pendingLevel = "VeyMenu";
}

bool GrandPrix::ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) {
    KENG::GameMode::ShouldEndGame(controller, reason);
    return reason == "Score" && controller.Get();
}

bool GrandPrix::CanSpawn(KUTL::KelvoPointer<KENG::Controller> controller) {
    (void)controller;
    return !m_finaleStarted;
}

void GrandPrix::GetSpawnTransform(KUTL::KelvoPointer<KENG::Controller> controller, KMAT::Vector3& position,
                                  KMAT::Quaternion& rotation) {
    KENG::Controller* c = controller.Get();
    KENG::CheckPoint* checkPoint = c ? c->GetCurrentCheckPoint().Get() : nullptr;
    KENG::Transform* at = checkPoint ? checkPoint->GetTransform().Get() : nullptr;
    if (!at) return;
    const KMAT::Vector3 t = at->GetTranslation();
    const KMAT::Quaternion q = at->GetRotation();
    const KMAT::Vector3 p = t + q.Rotate(KMAT::Vector3(1.0f, 0.0f, 0.0f)) * LateralOffset(c->m_number);
    KMAT::Vector3 u = q.Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f));
    KENG::Physics* physics = GetSystem<KENG::Physics>().Get();
    if (physics && !physics->m_paused) {
        KENG::RaycastResult hit;
        if (physics->RayCast(&hit, p, KMAT::Vector3(0.0f, 0.0f, -1.0f), FLT_MAX, 0)) {
            position = hit.point;
            KMAT::Vector3 normal = hit.normal;
            rotation = KMAT::Quaternion();
            rotation.FromAxes(u, normal, false);
            return;
        }
    }
    position = p;
    position.w = t.w;
    KMAT::Vector3 z(0.0f, 0.0f, 1.0f);
    rotation = KMAT::Quaternion();
    rotation.FromAxes(u, z, false);
}

KUTL::KelvoPointer<KENG::Agent> GrandPrix::SpawnAgent(KUTL::KelvoPointer<KENG::Controller> controller,
                                                      const KMAT::Vector3& position,
                                                      const KMAT::Quaternion& rotation) {
    KENG::Controller* c = controller.Get();
    KENG::Physics* physics = GetSystem<KENG::Physics>().Get();
    // An entity made in this frame cannot be removed in it: look for the
    // body's slots before making anything, and let the controller ask again.
    if (!c || !physics || !HasFreeSlots(physics->m_world, KPHY::RigidBody::KIND_DYNAMIC))
        return KUTL::KelvoPointer<KENG::Agent>();
    const int n = c->m_number;
    const std::string number = std::to_string(n);

    KUTL::KelvoPointer<KENG::Entity> shipPointer = CreateEntity("Ship" + number);
    KENG::Entity* ship = shipPointer.Get();
    if (!ship) return KUTL::KelvoPointer<KENG::Agent>();
    ship->AddTag("noserialize");

    if (KENG::Model* model = ship->AddComponent<KENG::Model>().Get()) {
        model->LoadModel("Models\\m_ship_vavazezi_0" + number + ".kmb");
        if (model->m_node) {
            const int light = n >= 0 && n <= 3 ? 4 << n : 0;
            model->m_node->SetLayerMask(light | 3, true);
            model->m_node->SetEntryFlagB(true, true);
        }
    }
    if (KENG::Body* body = ship->AddComponent<KENG::Body>().Get())
        if (KPHY::RigidBody* rigid = MakeShipBody(physics->m_world)) body->SetRigidBody(rigid);
    ship->AddComponent<KENG::Emitter>();
    if (KENG::Destructible* destructible = ship->AddComponent<KENG::Destructible>().Get())
        destructible->m_effectArchetype = "explosion";
    KUTL::KelvoPointer<Ship> agent = ship->AddComponent<Ship>();
    c->SetAgent(ship->GetComponent<KENG::Agent>());
    ship->AddComponent<ShipMovement>();
    ship->AddComponent<ShipEffects>();
    ship->AddComponent<Dust>();
    ship->AddComponent<ShipAudio>();
    ship->AddComponent<MissileLauncher>();
    ship->AddComponent<KENG::Listener>();
    if (HUD* hud = ship->AddComponent<HUD>().Get()) hud->m_playerIndex = n;
    ship->AddComponent<ShipEnergy>();

    KUTL::KelvoPointer<KENG::Entity> cameraPointer = CreateEntity("Camera" + number);
    KENG::Entity* camera = cameraPointer.Get();
    if (camera) {
        if (Follow* follow = camera->AddComponent<Follow>().Get()) {
            follow->m_target = ship->GetTransform();
            follow->m_offset = KMAT::Vector3(0.0f, -20.0f, 5.0f);
            follow->m_offsetLength = std::sqrt(425.0f);
        }
        KUTL::KelvoPointer<KENG::PlayerCamera> view = camera->AddComponent<KENG::PlayerCamera>();
        if (KENG::PlayerCamera* v = view.Get()) {
            v->SetPlayerNumber(n);
            c->SetCamera(view);
        }
    }

    KENG::Transform* shipTransform = ship->GetTransform().Get();
    if (shipTransform) {
        shipTransform->SetTranslation(position);
        shipTransform->SetRotation(rotation);
    }
    KENG::Transform* cameraTransform = camera ? camera->GetTransform().Get() : nullptr;
    if (cameraTransform && shipTransform) {
        const KMAT::Quaternion& r = shipTransform->GetRotation();
        cameraTransform->SetTranslation(position + r.Rotate(KMAT::Vector3(1.0f, 0.0f, 0.0f)) * 0.0f -
                                        r.Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f)) * 20.0f +
                                        r.Rotate(KMAT::Vector3(0.0f, 0.0f, 1.0f)) * 5.0f);
        cameraTransform->SetRotation(rotation);
    }
    return agent;
}

void GrandPrix::SetUpFirstFrame() {
    TrackManager* track = m_trackManager.Get();
    KUTL::KelvoPointer<VeyCheckPoint> finishLine;
    KENG::Entity* found = FindEntity("FinishLine").Get();
    if (track && !found) {
        finishLine = track->GetOrCreateFinishLine(KMAT::Vector3(0.0f, 0.0f, 8.5f), KMAT::Vector3(0.0f, 1.0f, 0.0f));
        if (VeyCheckPoint* made = finishLine.Get()) {
            made->m_scoreValue = 1;
            // The made finish line is the track's root too; without one no
            // checkpoint would ever join the chain.
            track->SetFinishLine(finishLine);
        }
    } else if (track && found) {
        finishLine = found->GetComponent<VeyCheckPoint>();
        track->SetFinishLine(finishLine);
    }
    if (finishLine.Get()) {
        const KUTL::KelvoPointer<KENG::CheckPoint> line = finishLine.Convert<KENG::CheckPoint>();
        KENG::EngineInjector* injector = m_injector.Get();
        KENG::Game* game = injector ? injector->m_game.Get() : nullptr;
        const std::map<int, KUTL::KelvoPointer<KENG::Controller>> controllers =
            game ? game->m_controllers : std::map<int, KUTL::KelvoPointer<KENG::Controller>>();
        for (const auto& [number, pointer] : controllers) {
            KENG::Controller* controller = pointer.Get();
            if (!controller) continue;
            if (controller->m_currentCheckPoint.Get() != line.Get()) {
                std::printf("Checkpoint set!\n");
                controller->m_currentCheckPoint = line;
            }
            controller->m_lastCheckPoint = line;
        }
    }
    m_firstFrame = false;
}

KUTL::KelvoPointer<KENG::Entity> GrandPrix::SpawnCheckPoint(const KMAT::Vector3& position) {
    TrackManager* track = m_trackManager.Get();
    if (!track) return KUTL::KelvoPointer<KENG::Entity>();
    KUTL::KelvoPointer<VeyCheckPoint> checkPoint;
    track->CreateCheckPoint(position, checkPoint);
    return checkPoint.Get() ? checkPoint->GetOwner() : KUTL::KelvoPointer<KENG::Entity>();
}

KUTL::KelvoPointer<KENG::Entity> GrandPrix::SpawnJumpPad(const KMAT::Vector3& position) {
    KUTL::KelvoPointer<KENG::Entity> pointer = CreateEntity(KENG::MakeUniqueEntityName("JumpPad"));
    KENG::Entity* entity = pointer.Get();
    if (!entity) return pointer;
    entity->AddTag("serialize");
    if (KENG::Transform* transform = entity->GetTransform().Get())
        transform->SetScale(KMAT::Vector3(40.0f, 40.0f, 40.0f));
    if (KENG::Model* model = entity->AddComponent<KENG::Model>().Get())
        model->LoadModel("Models\\m_metal_prop_jumpPad_00.kmb");
    if (KENG::Body* body = entity->AddComponent<KENG::Body>().Get()) {
        body->SetShape("sphere");
        body->SetPosition(position);
    }
    entity->AddComponent<JumpPad>();
    return pointer;
}

KUTL::KelvoPointer<KENG::Entity> GrandPrix::SpawnCreature(const KMAT::Vector3& position) {
    KUTL::KelvoPointer<KENG::Entity> pointer = CreateEntity(KENG::MakeUniqueEntityName("Creature"));
    KENG::Entity* entity = pointer.Get();
    if (!entity) return pointer;
    if (KENG::Transform* transform = entity->GetTransform().Get()) transform->SetTranslation(position);
    entity->AddComponent<Creature>();
    return pointer;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::GrandPrix>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::GrandPrix, "GrandPrix")
