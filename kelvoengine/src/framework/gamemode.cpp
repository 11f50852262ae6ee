/*
 * Holds the basic rules of a match and the functions with which the editor creates objects.
 * Initialize resets the controllers and registers the spawners, and Update counts the time. Both
 * the time limit here and the score limit in Controller::SetScore ask ShouldEndGame before they
 * call EndGame. The spawners come in two kinds: one places a sphere Body directly, the other sets
 * position and scale on the Transform and then adds a box Body. The agent methods are plain
 * defaults that Controller::Update calls when it respawns a player.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "framework/controller.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/agent.h"
#include "systems/physics.h"
#include "components/listener.h"
#include "components/editorcamera.h"
#include "systems/editor.h"
#include "components/emitter.h"
#include "components/particlesystem.h"
#include "components/decal.h"
#include "components/killbox.h"
#include "components/pushbox.h"
#include "components/environmentvolume.h"
#include "systems/graphics.h"
#include "components/rail.h"
#include "components/trigger.h"
#include "components/pointlight.h"

#include "delegate.h"

#include "engine/engine.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

namespace {

// A uniquely named new entity, or an empty pointer outside an engine.
KUTL::KelvoPointer<Entity> NewEntity(const GameMode& mode, const char* baseName) {
    Engine* engine = mode.GetEngine();
    if (!engine) return KUTL::KelvoPointer<Entity>();
    // The name has to be unique because the engine finds and removes entities by name.
    return engine->CreateEntity(MakeUniqueEntityName(baseName));
}

// Model with its gizmo, then a Body of that shape placed by Body::SetPosition.
template <typename Extra>
KUTL::KelvoPointer<Entity> SpawnAtBody(const GameMode& mode, const char* baseName, const char* gizmo,
                                        const KMAT::Vector3& position) {
    KUTL::KelvoPointer<Entity> entity = NewEntity(mode, baseName);
    Entity* e = entity.Get();
    if (!e) return entity;
    if (Model* model = e->AddComponent<Model>().Get()) model->LoadModel(gizmo);
    if (Body* body = e->AddComponent<Body>().Get()) {
        body->SetShape("sphere");
        body->SetPosition(position);
    }
    // Added last, so the component joins an entity that already has its model and body. If one of
    // those could not be added, the rest is still set up.
    e->AddComponent<Extra>();
    return entity;
}

// A scaled gizmo model that ignores the entity's scale (the node's layer mask
// is 1 once models get nodes from the device).
Model* AddBoxGizmo(Entity& entity, const char* gizmo) {
    // Returns the model so that a caller can adjust it further, or null when none could be added.
    Model* model = entity.AddComponent<Model>().Get();
    if (!model) return nullptr;
    model->LoadModel(gizmo);
    model->m_ignoreScale = true;
    return model;
}

// Callers run this before AddBoxBody, so position and scale are already in the Transform when the
// Body is added. An entity without a Transform is left where it is.
void Place(Entity& entity, const KMAT::Vector3& position, const KMAT::Vector3& scale) {
    if (Transform* transform = entity.GetTransform().Get()) {
        transform->SetTranslation(position);
        transform->SetScale(scale);
    }
}

Body* AddBoxBody(Entity& entity) {
    Body* body = entity.AddComponent<Body>().Get();
    if (body) body->SetShape("box");
    return body;
}

}  // namespace

KUTL::MetaType* GameMode::GetMeta() const { return KUTL::MetaOf<GameMode>(); }

void GameMode::Initialize() {
    EngineInjector* injector = m_injector.Get();
    if (Game* game = injector ? injector->m_game.Get() : nullptr) {
        // A copy, because SetScore can reach the game mode's EndGame, and a change to the game's
        // own map during the loop could invalidate the iteration.
        const std::map<int, KUTL::KelvoPointer<Controller>> controllers = game->m_controllers;
        for (const auto& [number, pointer] : controllers) {
            Controller* controller = pointer.Get();
            if (!controller) continue;
            controller->m_debugMode = false;
            controller->m_debugEnergy = false;
            controller->m_debugFlight = false;
            controller->m_checkPointsReached = 0;
            // Goes through the same limit check as any other score. A score of 0 ends nothing when
            // the limit is 0, meaning none, or positive.
            controller->SetScore(0);
        }
    }
    // Without an Editor system (tools, tests) there is nobody to take them.
    Editor* editor = GetSystem<Editor>().Get();
    if (!editor) return;
    const KUTL::KelvoPointer<GameMode> self = m_self;
    const std::string none;
    // Each spawner takes a position and returns the new entity. A further kind of object needs a
    // method of that form and a line here.
    editor->RegisterSpawner("SoundEmitter", KUTL::MakeDelegate(self, &GameMode::SpawnSoundEmitter), none);
    editor->RegisterSpawner("ParticleEmitter", KUTL::MakeDelegate(self, &GameMode::SpawnParticleEmitter), none);
    editor->RegisterSpawner("PointLight", KUTL::MakeDelegate(self, &GameMode::SpawnPointLight), none);
    editor->RegisterSpawner("Decal", KUTL::MakeDelegate(self, &GameMode::SpawnDecal), none);
    editor->RegisterSpawner("KillBox", KUTL::MakeDelegate(self, &GameMode::SpawnKillBox), none);
    editor->RegisterSpawner("PushBox", KUTL::MakeDelegate(self, &GameMode::SpawnPushBox), none);
    editor->RegisterSpawner("EnvironmentVolume", KUTL::MakeDelegate(self, &GameMode::SpawnEnvironmentVolume), none);
    editor->RegisterSpawner("Rail", KUTL::MakeDelegate(self, &GameMode::SpawnRail), none);
    editor->RegisterSpawner("Trigger", KUTL::MakeDelegate(self, &GameMode::SpawnTrigger), none);
}

void GameMode::Update(float dt) {
    // Time stands still before the start and after the end, so waiting does not use up the time
    // limit.
    if (m_waitingToStart || m_gameEnded) return;
    m_elapsedTime += dt;
    // A limit of 0 means none. With a limit of 300, the first Update that brings the total to 300
    // or more asks to end the game. If ShouldEndGame refuses, it is asked again on each Update, as
    // m_gameEnded is still false.
    if (m_timeLimit != 0.0f && m_elapsedTime >= m_timeLimit) {
        // The empty controller says that no single player caused the end.
        if (ShouldEndGame(KUTL::KelvoPointer<Controller>(), "TimeLimit")) EndGame();
    }
}

bool GameMode::ShouldEndGame(KUTL::KelvoPointer<Controller> controller, const std::string& reason) {
    (void)controller;
    // These strings must match the ones passed by Controller::SetScore and Update. Any other
    // reason is refused, so a new one has to be added here.
    return reason == "Score" || reason == "TimeLimit";
}

bool GameMode::CanSpawn(KUTL::KelvoPointer<Controller> controller) {
    (void)controller;
    // Controller asks again on each Update while a respawn is pending, so a refusal only postpones
    // it.
    return true;
}

void GameMode::GetSpawnTransform(KUTL::KelvoPointer<Controller> controller, KMAT::Vector3& position,
                                 KMAT::Quaternion& rotation) {
    (void)controller;
    // Without spawn points of its own, this mode puts everyone at the origin, unrotated.
    position = KMAT::Vector3(0.0f, 0.0f, 0.0f, 0.0f);
    rotation = KMAT::Quaternion();
}

KUTL::KelvoPointer<Agent> GameMode::SpawnAgent(KUTL::KelvoPointer<Controller> controller, const KMAT::Vector3& position,
                                               const KMAT::Quaternion& rotation) {
    (void)controller;
    (void)position;
    (void)rotation;
    // This mode has no agent to offer. Controller::Update takes the empty pointer as a failed
    // spawn and keeps its request pending.
    return KUTL::KelvoPointer<Agent>();
}

KUTL::KelvoPointer<Entity> GameMode::SpawnSoundEmitter(const KMAT::Vector3& position) {
    // This spawner and those for particle emitters, point lights and rails differ only in
    // component, name and gizmo. Their entities keep the default scale, as SpawnAtBody sets none.
    return SpawnAtBody<Emitter>(*this, "SoundEmitter", "Models\\m_editor_gizmo_soundEmitter.kmb", position);
}

KUTL::KelvoPointer<Entity> GameMode::SpawnParticleEmitter(const KMAT::Vector3& position) {
    return SpawnAtBody<ParticleSystem>(*this, "ParticleEmitter", "Models\\m_editor_gizmo_particleEmitter.kmb",
                                       position);
}

KUTL::KelvoPointer<Entity> GameMode::SpawnPointLight(const KMAT::Vector3& position) {
    return SpawnAtBody<PointLight>(*this, "PointLight", "Models\\m_editor_gizmo_pointLight.kmb", position);
}

KUTL::KelvoPointer<Entity> GameMode::SpawnRail(const KMAT::Vector3& position) {
    return SpawnAtBody<Rail>(*this, "Rail", "Models\\m_editor_gizmo_rail.kmb", position);
}

KUTL::KelvoPointer<Entity> GameMode::SpawnDecal(const KMAT::Vector3& position) {
    KUTL::KelvoPointer<Entity> entity = NewEntity(*this, "Decal");
    Entity* e = entity.Get();
    if (!e) return entity;
    // The decal starts 20 units higher in z than the requested point: (10, 0, 5) becomes (10, 0,
    // 25).
    Place(*e, position + KMAT::Vector3(0.0f, 0.0f, 20.0f), KMAT::Vector3(200.0f, 200.0f, 200.0f));
    AddBoxGizmo(*e, "Models\\m_editor_gizmo_decal.kmb");
    AddBoxBody(*e);
    Decal* decal = e->AddComponent<Decal>().Get();
    // The placeholder texture is used only if its file exists; otherwise the component keeps the
    // name it was created with.
    if (decal && Decal::TextureFileExists("__DIFFUSE__.png")) decal->m_diffuseName = "__DIFFUSE__.png";
    return entity;
}

KUTL::KelvoPointer<Entity> GameMode::SpawnKillBox(const KMAT::Vector3& position) {
    KUTL::KelvoPointer<Entity> entity = NewEntity(*this, "KillBox");
    Entity* e = entity.Get();
    if (!e) return entity;
    // The scale makes a wide, flat box: 500 in x and y, but 100 in z. Push boxes and triggers
    // start with the same one.
    Place(*e, position, KMAT::Vector3(500.0f, 500.0f, 100.0f));
    AddBoxGizmo(*e, "Models\\m_editor_gizmo_killBox.kmb");
    AddBoxBody(*e);
    e->AddComponent<KillBox>();
    return entity;
}

KUTL::KelvoPointer<Entity> GameMode::SpawnPushBox(const KMAT::Vector3& position) {
    KUTL::KelvoPointer<Entity> entity = NewEntity(*this, "PushBox");
    Entity* e = entity.Get();
    if (!e) return entity;
    Place(*e, position, KMAT::Vector3(500.0f, 500.0f, 100.0f));
    if (Model* model = AddBoxGizmo(*e, "Models\\m_editor_gizmo_finishLine.kmb")) {
        // The model's wire box is switched off because the Body draws its own shapes below. The
        // colour applies once the wire box is turned on.
        model->m_showWireBox = false;
        model->wireBox = KelvoGFX::Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (Body* body = AddBoxBody(*e)) body->m_drawShapes = true;
    e->AddComponent<PushBox>();
    return entity;
}

KUTL::KelvoPointer<Entity> GameMode::SpawnEnvironmentVolume(const KMAT::Vector3& position) {
    KUTL::KelvoPointer<Entity> entity = NewEntity(*this, "EnviroVolume");
    // Entities get the short base name "EnviroVolume", while the spawner is registered as
    // "EnvironmentVolume". A search by name must use the right one.
    Entity* e = entity.Get();
    if (!e) return entity;
    // Added before the entity is placed and has a model or body, unlike in the other box spawners,
    // so the component cannot rely on them while it is being added.
    e->AddComponent<EnvironmentVolume>();
    Place(*e, position, KMAT::Vector3(50.0f, 50.0f, 50.0f));
    AddBoxGizmo(*e, "Models\\m_editor_gizmo_environmentVolume.kmb");
    AddBoxBody(*e);
    return entity;
}

KUTL::KelvoPointer<Entity> GameMode::SpawnTrigger(const KMAT::Vector3& position) {
    KUTL::KelvoPointer<Entity> entity = NewEntity(*this, "Trigger");
    Entity* e = entity.Get();
    if (!e) return entity;
    Place(*e, position, KMAT::Vector3(500.0f, 500.0f, 100.0f));
    // Shares its gizmo with the kill box, so in the editor the model alone does not tell the two
    // apart.
    AddBoxGizmo(*e, "Models\\m_editor_gizmo_killBox.kmb");
    AddBoxBody(*e);
    e->AddComponent<Trigger>();
    return entity;
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::GameMode>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
    KUTL_META_MEMBER(meta, KENG::GameMode, m_defaultPlayerName);
    KUTL_META_MEMBER(meta, KENG::GameMode, m_gameTypeName);
    KUTL_META_MEMBER(meta, KENG::GameMode, m_gameSpeed);
    KUTL_META_MEMBER(meta, KENG::GameMode, m_gameEnded);
    KUTL_META_MEMBER(meta, KENG::GameMode, m_waitingToStart);
    KUTL_META_MEMBER(meta, KENG::GameMode, m_gameDifficulty);
    KUTL_META_MEMBER(meta, KENG::GameMode, m_maxPlayers);
    KUTL_META_MEMBER(meta, KENG::GameMode, m_scoreToWin);
    KUTL_META_MEMBER(meta, KENG::GameMode, m_maxLives);
    // The time already used, m_elapsedTime, is not registered with the limit.
    KUTL_META_MEMBER(meta, KENG::GameMode, m_timeLimit);
}
KENG_REGISTER_ENGINE_TYPE(KENG::GameMode, "GameMode")
