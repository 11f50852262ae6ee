/*
 * Runs a race from its first frame through the start sequence to pausing and quitting. The first
 * update only links the finish line to the track and the controllers; later ones step the track,
 * the fade, the start sequence and the pause check, in that order. Outside the editor, the start
 * camera made in PostUpdate must finish its ride before the start timer runs or a pause can open.
 * The pause menu's buttons call back into the mode through PauseAction, and the steps they run
 * push or pop menus and set or clear the engine's paused flag.
 */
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
#include "game/varnisk.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>

#include "delegate.h"
#include "device/idevice.h"
#include "kaud/emitter.h"
#include "kaud/system.h"
#include "matrix4.h"
#include "physicsworld.h"
#include "rigidbody.h"
#include "scene/inode.h"
#include "shapesphere.h"
#include "window/winuser.h"
#include "xinput/xinput.h"

#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/factory.h"
#include "engine/game.h"
#include "components/sprite.h"
#include "components/splinecamera.h"
#include "game/gamelookup.h"
#include "menus/menuexitbackbutton.h"
#include "menus/menuexitconfirm.h"
#include "menus/menumanager.h"
#include "menus/menuoptions.h"
#include "menus/menupause.h"
#include "systems/audio.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/bodyslots.h"

namespace VRN {

namespace {

constexpr const char* kStartRail = "start_seq_mesa_0";
constexpr const char* kStartLookAtRail = "start_seq_mesa_look_at_0";
constexpr const char* kCountdown = "sfx_ui/sfx_ui_countdown";
constexpr const char* kRaceMusic = "mus/mus_race";
constexpr const char* kMenuMusic = "mus/mus_menu";
constexpr float kStartTime = 7.6f;
constexpr float kCountdownTime = 3.0f;
constexpr int kEscapeKey = 27;
constexpr WORD kPadStart = 0x0010;
constexpr int kPauseLayer = 0x20000;
constexpr const char* kPauseLabels = "Textures\\UI\\t_ui_pause_text_00.png";

void SetMasterVolume(const KENG::ReferenceObject& object, float volume) {
    if (KAUD::System* sound = KENG::Audio::SystemOf(object)) sound->SetCategoryVolume("master", volume);
}

// A pause-menu sprite: its cells and the pause menu's layer.
void PlacePauseSprite(const KUTL::KelvoPointer<KENG::Sprite>& sprite, int alignment, int anchor) {
    KENG::Sprite* s = sprite.Get();
    KelvoGFX::iSprite* graphics = s ? s->m_sprite.Get() : nullptr;
    // A sprite component may exist without a graphics sprite; then there is nothing to place.
    if (!graphics) return;
    graphics->SetSpriteAlignment(static_cast<int8_t>(alignment));
    graphics->SetScreenAlignment(static_cast<int8_t>(anchor));
    graphics->SetLayerMask(kPauseLayer);
}

// The ship's rigid body: a sphere of radius 3, simulated, with the race's
// tuning; null when a pool is full.
KPHY::RigidBody* MakeShipBody(KPHY::PhysicsWorld& world) {
    KPHY::RigidBody* body = MakeSphereBody(world, 3.0f);
    if (!body) return nullptr;
    // An inverse mass of 0.1 means a mass of 10.
    body->m_inverseMass = 0.1f;
    // World z points up, so this is a constant downward pull.
    body->m_acceleration = KMAT::Vector3(0.0f, 0.0f, -200.0f);
    body->m_linearDamping = KMAT::Vector3(0.8f, 0.8f, 0.8f);
    body->m_angularDamping = 0.01f;
    body->m_maxLinearSpeed = 500.0f;
    body->m_maxAngularSpeed = 3.0f;
    body->m_friction = 0.0f;
    body->m_restitution = 0.0f;
    // The inertia is worked out from the mass and the shapes, so it follows the mass setting. The
    // world inertia further down needs both this result and the normalized orientation, which is
    // why it is updated last.
    if (body->m_inverseMass > 0.0f) body->ComputeInertiaFromShapes();
    body->m_orientation.Normalize();
    body->UpdateTransform();
    body->UpdateWorldInertia();
    return body;
}

// Lateral place of a controller's ship beside its checkpoint.
float LateralOffset(int number) {
    // From left to right the places are -15, -5, 5 and 15 for controllers 2, 0, 1 and 3, which
    // keeps neighbours 10 units apart. Any other number gets the middle.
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
        // Both managers come from the engine's factory and are handed back to it by object ID in
        // Shutdown.
        m_trackManager = engine->Create<TrackManager>();
        m_aiManager = engine->Create<AIManager>();
        // Player 0 is added only when missing, so a controller that already exists is kept.
        if (Varnisk* game = dynamic_cast<Varnisk*>(engine->GetGame().Get()); game && !game->GetController(0).Get())
            game->AddPlayer(0);
    }
    // One point is the target, which is just what a finish line made in SetUpFirstFrame is worth.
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
    if (KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this)) {
        m_fadeSprite = device->CreateSprite("__WHITE__.png");
        if (KelvoGFX::iSprite* fade = m_fadeSprite.Get()) {
            fade->SetScreenAlignment(4);
            fade->SetSpriteAlignment(4);
            // The sprite covers the screen in white. StepFade lowers its alpha later, and the
            // editor hides it at once.
            fade->SetRect(0, 0, 2048, 2048);
            fade->SetVisible(true);
        }
        device->PreloadModel("Models\\m_ship_vavazezi_0.kmb");
    }
}

void GrandPrix::Update(float dt) {
    KENG::GameMode::Update(dt);
    // The set-up clears this flag itself, and the normal steps begin with the next update.
    if (m_firstFrame) {
        SetUpFirstFrame();
        return;
    }
    if (TrackManager* track = m_trackManager.Get()) track->Update(dt);
    StepFade(dt);
    const bool rideFinished = IsStartRideFinished();
    KENG::Engine* engine = GetEngine();
    // The editor starts the race in SetUpFirstFrame, so it needs neither the ride nor the start
    // sequence, but pausing must still work there.
    const bool editor = engine && engine->m_launchOptions.openEditor;
    // A step of zero time neither advances the start timer nor opens the pause menu.
    if (dt > 0.0f && (rideFinished || editor)) {
        if (m_startSequenceRunning && !editor) UpdateStartSequence(dt);
        HandlePause();
    }
    // This undoes the muting done by OpenPauseMenu, so resuming only has to clear the paused flag.
    // It must come after HandlePause: a menu opened in this same update has set the flag by now,
    // and the sound stays off.
    if (engine && !engine->m_paused) SetMasterVolume(*this, 1.0f);
    KENG::Game* game = GetGameOf(*this).Get();
    if (game && game->m_controllers.size() > 1)
        if (KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this)) device->SetMotionBlurEnabled(false);
}

void GrandPrix::PostUpdate(float dt) {
    KENG::GameMode::PostUpdate(dt);
    // The flag is cleared by CreateStartCamera, so the camera is made once.
    if (m_startCameraPending) CreateStartCamera();
}

void GrandPrix::Shutdown() {
    if (KENG::Factory* factory = GetFactory().Get()) {
        if (TrackManager* track = m_trackManager.Get()) factory->DestroyObject(track->m_objectID);
        if (AIManager* ai = m_aiManager.Get()) factory->DestroyObject(ai->m_objectID);
    }
    if (KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this); device && m_fadeSprite.Get())
        device->DestroySprite(m_fadeSprite);
}

void GrandPrix::EndGame() {
    KENG::EngineInjector* injector = m_injector.Get();
    // Only the next level's name is stored here; the switch itself is left to the game.
    if (KENG::Game* game = injector ? injector->m_game.Get() : nullptr) game->m_pendingLevel = "VeyMenu";
}

bool GrandPrix::ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) {
    // The base class is called but its answer is dropped: only the reason "Score" together with a
    // live controller ends the race.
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
    // Without a checkpoint both outputs keep what the caller put in them.
    if (!at) return;
    const KMAT::Vector3 t = at->GetTranslation();
    const KMAT::Quaternion q = at->GetRotation();
    // The offset runs along the checkpoint's own x axis, so the row of ships turns with the
    // checkpoint. Controller 2, for example, stands 15 units towards negative x.
    const KMAT::Vector3 p = t + q.Rotate(KMAT::Vector3(1.0f, 0.0f, 0.0f)) * LateralOffset(c->m_number);
    // The checkpoint's y axis is the direction the ship will face.
    KMAT::Vector3 u = q.Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f));
    KENG::Physics* physics = GetSystem<KENG::Physics>().Get();
    if (physics && !physics->m_paused) {
        KENG::RaycastResult hit;
        // The ray goes straight down in world space from the ship's own place, not from the
        // checkpoint's, so each ship finds the ground beneath itself. The surface normal then
        // serves as the ship's up direction, which sets it level with a slope.
        if (physics->RayCast(&hit, p, KMAT::Vector3(0.0f, 0.0f, -1.0f), FLT_MAX, 0)) {
            position = hit.point;
            KMAT::Vector3 normal = hit.normal;
            rotation = KMAT::Quaternion();
            rotation.FromAxes(u, normal, false);
            return;
        }
    }
    // Reached when physics is missing or paused, or when the ray hits nothing. The ship then keeps
    // the checkpoint's height and takes world z as up.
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
            // The model's layers are two common bits plus one bit per player: controllers 0 to 3
            // get 4, 8, 16 and 32. Controller 2 thus ends with 16 | 3 = 19, and a number outside
            // that range keeps only the common 3.
            const int light = n >= 0 && n <= 3 ? 4 << n : 0;
            model->m_node->SetLayerMask(light | 3, true);
            model->m_node->SetEntryFlagB(true, true);
        }
    }
    // The slot check above makes it likely that a rigid body can be had, but the shape may still
    // fail, so the component gets one only when it was made.
    if (KENG::Body* body = ship->AddComponent<KENG::Body>().Get())
        if (KPHY::RigidBody* rigid = MakeShipBody(physics->m_world)) body->SetRigidBody(rigid);
    ship->AddComponent<KENG::Emitter>();
    if (KENG::Destructible* destructible = ship->AddComponent<KENG::Destructible>().Get())
        destructible->m_effectArchetype = "explosion";
    KUTL::KelvoPointer<Ship> agent = ship->AddComponent<Ship>();
    // The ship component must be added before this line, because it is the agent the lookup finds.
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
            // This is the length of the offset above: 20 squared plus 5 squared is 425, so about
            // 20.6. Change the two together, and also the camera's starting place below.
            follow->m_offsetLength = std::sqrt(425.0f);
        }
        // A missing camera does not stop the spawn; the controller then simply gets no new view.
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
        // The camera starts where Follow wants it, 20 behind and 5 above along the ship's own
        // axes, so it need not swing into place. For an unturned ship at the origin that is (0,
        // -20, 5).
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
    // The level's own finish line has priority, and one is made only when no entity of this name
    // exists.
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
        // If the entity has no such component the pointer stays empty, and the controllers below
        // are left alone.
        finishLine = found->GetComponent<VeyCheckPoint>();
        track->SetFinishLine(finishLine);
    }
    if (finishLine.Get()) {
        const KUTL::KelvoPointer<KENG::CheckPoint> line = finishLine.Convert<KENG::CheckPoint>();
        KENG::EngineInjector* injector = m_injector.Get();
        KENG::Game* game = injector ? injector->m_game.Get() : nullptr;
        // The loop walks over a copy, so a change to the game's own map cannot disturb it.
        const std::map<int, KUTL::KelvoPointer<KENG::Controller>> controllers =
            game ? game->m_controllers : std::map<int, KUTL::KelvoPointer<KENG::Controller>>();
        for (const auto& [number, pointer] : controllers) {
            KENG::Controller* controller = pointer.Get();
            if (!controller) continue;
            if (controller->m_currentCheckPoint.Get() != line.Get()) {
                std::printf("Checkpoint set!\n");
                // Current and last checkpoint both start at the finish line. GetSpawnTransform
                // reads the current one, so this also decides where the ships first appear.
                controller->m_currentCheckPoint = line;
            }
            controller->m_lastCheckPoint = line;
        }
    }
    KENG::Engine* engine = GetEngine();
    if (engine && engine->m_launchOptions.openEditor) {
        // The editor skips the countdown: the race is started here, and the fade and the menu
        // music are ended by hand because the start sequence will not run.
        m_waitingToStart = false;
        OnGameStart();
        if (KelvoGFX::iSprite* fade = m_fadeSprite.Get()) fade->SetVisible(false);
        KENG::Audio* audio = GetSystem<KENG::Audio>().Get();
        if (KAUD::Emitter* emitter = audio ? audio->m_sharedEmitter.Get() : nullptr) emitter->StopEvent(kMenuMusic);
    }
    m_firstFrame = false;
}

void GrandPrix::CreateStartCamera() {
    // IsStartRideFinished looks the camera up by this name, so the two strings must stay the same.
    if (KENG::Entity* entity = CreateEntity("StartCamera").Get()) {
        if (KENG::SplineCamera* ride = entity->AddComponent<KENG::SplineCamera>().Get()) {
            ride->mountedRailName = kStartRail;
            ride->lookAtRailName = kStartLookAtRail;
            ride->started = true;
            ride->translationSpeed = 400.0f;
            ride->lookAtSpeed = 400.0f;
        }
    }
    // Cleared even when no entity was made, so there is a single attempt.
    m_startCameraPending = false;
}

void GrandPrix::StepFade(float dt) {
    // The first three calls only count frames. Long steps right after loading therefore do not use
    // up the fade.
    if (m_fadeFrameCount < 3)
        ++m_fadeFrameCount;
    else
        m_fadeTimer += dt;
    // The screen stays white for the first second of the timer and clears during the next. At 1.5
    // the alpha is 0.5, and from 2 on it is 0.
    const float clear = std::clamp(m_fadeTimer - 1.0f, 0.0f, 1.0f);
    if (KelvoGFX::iSprite* fade = m_fadeSprite.Get()) fade->SetColor(KelvoGFX::Color(1.0f, 1.0f, 1.0f, 1.0f - clear));
}

bool GrandPrix::IsStartRideFinished() const {
    KENG::Entity* entity = FindEntity("StartCamera").Get();
    KENG::SplineCamera* ride = entity ? entity->GetComponent<KENG::SplineCamera>().Get() : nullptr;
    // A camera that is not there yet counts as an unfinished ride.
    if (!ride) return false;
    if (ride->m_finished) return true;
    // Once the camera has looked its rails up, a missing one ends the ride:
    // the camera would never come to rest without it.
    const bool lookedUp = ride->m_appliedMountedRailName == ride->mountedRailName &&
                          ride->m_appliedLookAtRailName == ride->lookAtRailName;
    return lookedUp && (!ride->m_mountedRail.Get() || !ride->m_lookAtRail.Get());
}

void GrandPrix::UpdateStartSequence(float dt) {
    m_startTimer += dt;
    // At 7.6 seconds the race starts. Clearing the waiting flag first keeps the next update from
    // starting it again, as long as m_gameEnded is not set.
    if ((m_waitingToStart || m_gameEnded) && m_startTimer > kStartTime) {
        m_waitingToStart = false;
        OnGameStart();
    }
    KENG::Audio* audio = GetSystem<KENG::Audio>().Get();
    KAUD::Emitter* emitter = audio ? audio->m_sharedEmitter.Get() : nullptr;
    // The countdown is asked for on every update between 3 and 7.6 seconds. The start above has
    // already cleared the waiting flag when the time is up, so the request ends in that same
    // update.
    if (emitter && (m_waitingToStart || m_gameEnded) && m_startTimer > kCountdownTime)
        emitter->PlayEvent(kCountdown, 1.0f, true);
    // The race music's level rises over the 8 seconds after the start: 0 at 7.6, 0.5 at 11.6 and 1
    // at 15.6 seconds.
    const float race = std::clamp((m_startTimer - kStartTime) / 8.0f, 0.0f, 1.0f);
    if (emitter) {
        emitter->PlayEvent(kRaceMusic, race, true);
        bool menuPlaying = false;
        // The menu music sinks to 0 over the first three seconds. It is asked for only while it
        // still plays, so that this call does not start it anew.
        if (emitter->IsEventPlaying(kMenuMusic, &menuPlaying) == 0 && menuPlaying)
            emitter->PlayEvent(kMenuMusic, 1.0f - std::clamp(m_startTimer / 3.0f, 0.0f, 1.0f), true);
    }
    // The sequence outlives the race start by almost 8 seconds, because the music is still rising.
    // Clearing the flag stops Update from calling this method, and only then is the silent menu
    // music stopped.
    if (!m_waitingToStart && !m_gameEnded && race > 0.999f) {
        m_startSequenceRunning = false;
        if (emitter) emitter->StopEvent(kMenuMusic);
    }
}

void GrandPrix::HandlePause() {
    KENG::Input* input = GetSystem<KENG::Input>().Get();
    if (!input) return;
    bool pause = input->IsTriggered(kEscapeKey);
    // A pad counts only in the frame its start button goes down, so holding the button does not
    // ask again. Any pad may pause, whether or not a player uses it.
    if (!pause && input->m_xinputStateArray && input->m_lastxinputStateArray)
        for (int pad = 0; pad < KENG::Input::kPadCount && !pause; ++pad)
            pause = (input->m_xinputStateArray[pad].Gamepad.wButtons & kPadStart) != 0 &&
                    (input->m_lastxinputStateArray[pad].Gamepad.wButtons & kPadStart) == 0;
    KENG::Engine* engine = GetEngine();
    // Losing the window focus pauses the race too, except in the editor.
    if (!pause && !input->HasFocus()) pause = !(engine && engine->m_launchOptions.openEditor);
    if (pause) OpenPauseMenu();
}

std::function<void()> GrandPrix::PauseAction(PauseStep step, const KUTL::KelvoPointer<KENG::MenuManager>& menus) const {
    // The race and the menus by their own pointers: nothing once either is
    // gone.
    const KUTL::KelvoPointer<GrandPrix> self(m_self);
    // The step is a member function that is given the manager, so one wrapper serves the buttons,
    // the back action and the quit dialogs alike.
    return [self, menus, step]() {
        GrandPrix* race = self.Get();
        KENG::MenuManager* manager = menus.Get();
        if (race && manager) (race->*step)(*manager);
    };
}

void GrandPrix::OpenPauseMenu() {
    KENG::Engine* engine = GetEngine();
    KENG::Game* game = GetGameOf(*this).Get();
    const KUTL::KelvoPointer<KENG::MenuManager> menus =
        game ? game->m_menuManager : KUTL::KelvoPointer<KENG::MenuManager>();
    // All that can be missing is checked before anything changes, so a failed attempt leaves the
    // race running with its sound on.
    if (!engine || !menus.Get()) return;
    const KUTL::KelvoPointer<KENG::MenuPause> pause = engine->Create<KENG::MenuPause>();
    if (!pause.Get()) return;

    const KUTL::KelvoPointer<KENG::Sprite> backdrop = pause->AddSpriteAt(
        "Textures\\UI\\t_ui_mainmenu_buttonbackdrop_00.png", 0, KMAT::Vector3(255.0f, 280.0f, 0.0f));
    if (KENG::Sprite* s = backdrop.Get()) {
        const float rect[4] = {0.0f, 0.0f, 255.0f, 128.0f};
        s->SetTextureRect(rect);
    }
    PlacePauseSprite(backdrop, 4, 4);
    // Going back does the same as the first button, so leaving the menu either way also ends the
    // pause.
    pause->m_backAction = PauseAction(&GrandPrix::ResumeRace, menus);
    menus->Push(pause.Convert<KENG::Menu>());
    // Update brings the volume back once the engine is no longer paused.
    SetMasterVolume(*this, 0.0f);

    // The labels' frames lie 30 pixels apart, the normal one on the left.
    struct Entry {
        int32_t offset;
        float frameY;
        PauseStep step;
    };
    // The buttons stand 40 units apart. The rows in the texture follow another order than the
    // menu: the options label is the third row, at 60, though it is the second button.
    const Entry entries[] = {{-115, 0.0f, &GrandPrix::ResumeRace},         {-75, 60.0f, &GrandPrix::OpenOptions},
                             {-35, 30.0f, &GrandPrix::ShowHowToPlay},      {5, 90.0f, &GrandPrix::ShowCredits},
                             {45, 120.0f, &GrandPrix::ConfirmQuitToHangar}, {85, 150.0f, &GrandPrix::ConfirmQuitGame}};
    for (const Entry& e : entries) {
        const KENG::Menu::Frame normal{0.0f, e.frameY, 256.0f, 32.0f};
        // The selected look is the same row, one frame width of 256 further right.
        const KENG::Menu::Frame selected{256.0f, e.frameY, 256.0f, 32.0f};
        PlacePauseSprite(pause->AddButton(kPauseLabels, normal, selected, e.offset, KMAT::Vector3(256.0f, 32.0f, 1.0f),
                                          PauseAction(e.step, menus)),
                         1, 4);
    }
    // The first button, which resumes the race, starts out selected.
    if (!pause->m_buttons.empty()) pause->Select(0);
    engine->m_paused = true;
}

void GrandPrix::ResumeRace(KENG::MenuManager& menus) {
    // The flag is all that must be cleared, since Update restores the sound by itself.
    if (KENG::Engine* engine = GetEngine()) engine->m_paused = false;
    menus.Pop();
}

void GrandPrix::OpenOptions(KENG::MenuManager& menus) {
    KENG::Engine* engine = GetEngine();
    const KUTL::KelvoPointer<KENG::MenuOptions> options = engine ? engine->Create<KENG::MenuOptions>()
                                                                 : KUTL::KelvoPointer<KENG::MenuOptions>();
    // When no menu could be made the pause menu simply stays on top.
    if (!options.Get()) return;
    options->Build();
    menus.Push(options.Convert<KENG::Menu>());
}

// Both pages differ only in their texture; the pause menu stays beneath them on the stack.
void GrandPrix::ShowHowToPlay(KENG::MenuManager& menus) { ShowPage(menus, "Textures\\UI\\t_ui_how_to_play_00.png"); }

void GrandPrix::ShowCredits(KENG::MenuManager& menus) { ShowPage(menus, "Textures\\UI\\t_ui_credits_00.png"); }

void GrandPrix::ShowPage(KENG::MenuManager& menus, const char* texture) {
    KENG::Engine* engine = GetEngine();
    const KUTL::KelvoPointer<KENG::MenuExitBackButton> page =
        engine ? engine->Create<KENG::MenuExitBackButton>() : KUTL::KelvoPointer<KENG::MenuExitBackButton>();
    if (!page.Get()) return;
    page->AddSprite(texture, KMAT::Vector3(1.0f, 1.0f, 1.0f));
    menus.Push(page.Convert<KENG::Menu>());
}

void GrandPrix::ConfirmQuitToHangar(KENG::MenuManager& menus) { ConfirmQuit(menus, &GrandPrix::QuitToHangar); }

void GrandPrix::ConfirmQuitGame(KENG::MenuManager& menus) { ConfirmQuit(menus, &GrandPrix::QuitGame); }

void GrandPrix::ConfirmQuit(KENG::MenuManager& menus, PauseStep quit) {
    KENG::Engine* engine = GetEngine();
    const KUTL::KelvoPointer<KENG::MenuExitConfirm> confirm =
        engine ? engine->Create<KENG::MenuExitConfirm>() : KUTL::KelvoPointer<KENG::MenuExitConfirm>();
    if (!confirm.Get()) return;
    // The quit step runs only when the dialog confirms it, and it gets the same manager that shows
    // the dialog.
    confirm->SetConfirmAction(PauseAction(quit, KUTL::KelvoPointer<KENG::MenuManager>(menus.m_self)));
    menus.Push(confirm.Convert<KENG::Menu>());
    confirm->Select(1);
}

void GrandPrix::QuitToHangar(KENG::MenuManager& menus) {
    // Two menus are on the stack at this point, the dialog and the pause menu under it, so both
    // must go.
    menus.Pop();
    menus.Pop();
    if (KENG::Game* game = GetGameOf(*this).Get()) {
        game->m_requestedGameMode = "Lobby";
        game->m_pendingLevel = "Hangar";
    }
    // Without this the engine would still be paused when the hangar loads.
    if (KENG::Engine* engine = GetEngine()) engine->m_paused = false;
}

void GrandPrix::QuitGame(KENG::MenuManager& menus) {
    menus.Pop();
    menus.Pop();
    // This only posts the quit message and returns; the program ends when its message loop reads
    // it.
    PostQuitMessage(0);
}

KUTL::KelvoPointer<KENG::Entity> GrandPrix::SpawnCheckPoint(const KMAT::Vector3& position) {
    TrackManager* track = m_trackManager.Get();
    if (!track) return KUTL::KelvoPointer<KENG::Entity>();
    KUTL::KelvoPointer<VeyCheckPoint> checkPoint;
    // The track manager makes the checkpoint and hands it back through the second argument. If
    // that stays empty, so does the answer.
    track->CreateCheckPoint(position, checkPoint);
    return checkPoint.Get() ? checkPoint->GetOwner() : KUTL::KelvoPointer<KENG::Entity>();
}

KUTL::KelvoPointer<KENG::Entity> GrandPrix::SpawnJumpPad(const KMAT::Vector3& position) {
    // A unique name lets several pads stand in one level without sharing a name.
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
        // The pad is placed through its body, after the shape is set. The creature below gets no
        // body here and is placed through its transform instead.
        body->SetPosition(position);
    }
    entity->AddComponent<JumpPad>();
    return pointer;
}

KUTL::KelvoPointer<KENG::Entity> GrandPrix::SpawnCreature(const KMAT::Vector3& position) {
    KUTL::KelvoPointer<KENG::Entity> pointer = CreateEntity(KENG::MakeUniqueEntityName("Creature"));
    KENG::Entity* entity = pointer.Get();
    if (!entity) return pointer;
    // The position is set before the component is added, so the creature begins on an entity that
    // is already in place.
    if (KENG::Transform* transform = entity->GetTransform().Get()) transform->SetTranslation(position);
    entity->AddComponent<Creature>();
    return pointer;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::GrandPrix>(KUTL::MetaType& meta) {
    // Declares the game mode type as the base, which ties this class into the engine's type
    // information.
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::GrandPrix, "GrandPrix")
