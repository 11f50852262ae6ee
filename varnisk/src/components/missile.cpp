/*
 * Flies a homing missile. Each Update picks a target, checks for detonation, caps the speed,
 * steers and then pushes away from obstacles. Until a racer scores well enough, m_target is a
 * checkpoint and the missile follows the track from one to the next; once it is an agent, the
 * choice is kept. Detonation only empties the health of the Destructible, whose kill signal leads
 * to OnDestroyed, where the blast is dealt. With the editor open, Update also labels nearby
 * checkpoints with their scores.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/missile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "delegate.h"
#include "device/idevice.h"
#include "kaud/emitter.h"
#include "rigidbody.h"
#include "scene/camera.h"
#include "scene/itext.h"

#include "components/body.h"
#include "components/destructible.h"
#include "components/emitter.h"
#include "components/ship.h"
#include "components/transform.h"
#include "components/veycheckpoint.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "framework/controller.h"
#include "game/editorcamerahook.h"
#include "game/gamelookup.h"
#include "game/trackmanager.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/aimanager.h"
#include "other/effects.h"
#include "systems/graphics.h"
#include "systems/physics.h"

namespace VRN {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kWaypointReach = 200.0f;
// ScoreTarget lets racers up to this distance count even when a ray to them is blocked.
constexpr float kNearExemption = 800.0f;
constexpr float kProximity = 50.0f;
constexpr float kBlastRadius = 200.0f;
constexpr int kRayLayer = 3;
constexpr float kLabelReach = 2000.0f;
constexpr int kVirtualWidth = 1280;
constexpr int kVirtualHeight = 720;
const KMAT::Vector3 kForward(0.0f, 1.0f, 0.0f);
const KMAT::Vector3 kUp(0.0f, 0.0f, 1.0f);

// acos of a dot product that rounding may have pushed past +-1.
float AngleOf(float dot) { return std::acos(std::clamp(dot, -1.0f, 1.0f)); }

// A zero vector comes back unchanged instead of being divided by its length. In SteerToTarget a
// zero direction then gives neither turn nor force.
KMAT::Vector3 Normalized(KMAT::Vector3 v) {
    if (v.LengthSquared() > 0.0f) v.Normalize();
    return v;
}

// Both set and the same object: an emptied entry never matches.
bool SameObject(const void* a, const void* b) { return a && a == b; }

void Line(KelvoGFX::iDevice* device, float r, float g, float b, const KMAT::Vector3& from, const KMAT::Vector3& to) {
    if (!device) return;
    device->SetDebugColor(KelvoGFX::Color(r, g, b, 1.0f));
    device->MoveTo(from.x, from.y, from.z);
    device->LineTo(to.x, to.y, to.z, 1);
}

KENG::Entity* EntityOf(const KENG::Transform* transform) {
    return transform ? transform->GetOwner().Get() : nullptr;
}

// The AI agents of the current race, empty outside one.
std::vector<KUTL::KelvoPointer<KENG::Agent>> RaceAgents(const KENG::EngineObject& object) {
    GrandPrix* race = GetGrandPrix(object).Get();
    AIManager* manager = race ? race->GetAIManager().Get() : nullptr;
    return manager ? manager->GetAgents() : std::vector<KUTL::KelvoPointer<KENG::Agent>>();
}

}  // namespace

KUTL::MetaType* Missile::GetMeta() const { return KUTL::MetaOf<Missile>(); }

void Missile::Initialize() {
    // This connection is the missile's route to its blast; without a Destructible, Detonate has no
    // effect either.
    if (KENG::Destructible* destructible = GetComponent<KENG::Destructible>().Get())
        destructible->m_killSignal.Connect(KUTL::MakeDelegate(KUTL::KelvoPointer<Missile>(m_self), &Missile::OnDestroyed));
}

void Missile::Update(float dt) {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    if (!GetTransform().Get() || !GetBody().Get()) return;
    if (m_firstUpdate) {
        KENG::Emitter* emitter = GetComponent<KENG::Emitter>().Get();
        if (KAUD::Emitter* sound = emitter ? emitter->m_emitter.Get() : nullptr) {
            sound->PlayEvent("sfx_ship/sfx_ship_missile_launch", 1.0f, false);
            sound->PlayEvent("sfx_ship/sfx_ship_missile_flight", 1.0f, false);
        }
        // Cleared even when there is no emitter, so the launch sounds are tried once and not again
        // later.
        m_firstUpdate = false;
    }
    // The order matters: the steps below all read m_target. Detonate does not end the frame, so
    // steering still runs after it.
    SelectTarget();
    if (KENG::Transform* target = m_target.Get()) {
        // Repeated every frame while a ship is the target. The HUD shows its lock-on ring as long
        // as this list is not empty.
        if (KENG::Entity* entity = EntityOf(target))
            if (Ship* ship = entity->GetComponent<Ship>().Get())
                ship->AddIncomingMissile(KUTL::KelvoPointer<Missile>(m_self));
        CheckDetonation(dt);
        UpdateSpeedCap();
        SteerToTarget(dt);
        AvoidObstacles(dt);
        if (device) {
            const KMAT::Vector3 p = Position();
            const KMAT::Vector3 aim = GetAimPoint();
            device->SetDebugColor(KelvoGFX::Color(1.0f, 0.0f, 1.0f, 1.0f));
            device->MoveTo(p.x, p.y, p.z);
            device->LineTo(aim.x, aim.y, aim.z, 1);
            device->DrawSphere(KMAT::Matrix4::Translation(p.x, p.y, p.z) * KMAT::Matrix4::Scale(50.0f, 50.0f, 50.0f),
                               KelvoGFX::Color(1.0f, 0.0f, 1.0f, 1.0f), 1);
        }
    }
    KENG::Engine* engine = GetEngine();
    if (engine && engine->m_launchOptions.openEditor) UpdateEditorLabels(device);
}

void Missile::Shutdown() {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    for (const KUTL::KelvoPointer<KelvoGFX::iText>& label : m_scoreLabels)
        if (device && label) device->DestroyText(label);
    // Emptying the list lets UpdateEditorLabels create new labels instead of reusing destroyed
    // ones.
    m_scoreLabels.clear();
}

// Label i belongs to checkpoint i. Labels are created on demand, and an empty pointer is stored
// too when creation fails, which keeps the two lists in step. A label is hidden by layer mask 0,
// not destroyed.
void Missile::UpdateEditorLabels(KelvoGFX::iDevice* device) {
    GrandPrix* race = GetGrandPrix(*this).Get();
    TrackManager* track = race ? race->GetTrackManager().Get() : nullptr;
    if (!device || !track) return;
    const KUTL::KelvoPointer<KelvoGFX::iCamera> camera = GetEditorViewCamera();
    auto* view = dynamic_cast<KelvoGFX::Camera*>(camera.Get());
    const std::vector<KUTL::KelvoPointer<VeyCheckPoint>>& points = track->m_checkPoints;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (m_scoreLabels.size() <= i) {
            KUTL::KelvoPointer<KelvoGFX::iText> text = device->CreateText("MeiryoUI");
            m_scoreLabels.push_back(text);
            if (KelvoGFX::iText* made = text.Get()) {
                made->m_color = KelvoGFX::Color(0.0f, 0.0f, 0.0f, 1.0f);
                made->SetLayerMask(1);
            }
        }
        KelvoGFX::iText* label = m_scoreLabels[i].Get();
        if (!label) continue;
        KENG::Transform* transform = points[i] ? points[i]->GetTransform().Get() : nullptr;
        bool visible = false;
        if (transform && view) {
            const KMAT::Vector3 at = transform->GetTranslation();
            visible = (at - view->m_position).Length() < kLabelReach;
            if (visible) {
                // Outside the back buffer unless the projection places it.
                int x = -1;
                int y = -1;
                device->WorldToVirtual(camera, at, &x, &y);
                label->m_x = static_cast<float>(x);
                label->m_y = static_cast<float>(y);
                // The coordinates are the 2D space's (1280 x 720), whatever
                // the back buffer's size.
                visible = x >= 0 && x < kVirtualWidth && y >= 0 && y < kVirtualHeight;
                if (visible) {
                    char text[256];
                    // A blocked checkpoint scores FLT_MAX, which prints as 39 digits plus the
                    // point and four decimals, 44 characters, well within the buffer.
                    std::snprintf(text, sizeof text, "%.4f", ScoreTarget(*transform, true, false));
                    label->m_text = text;
                }
            }
        }
        label->SetLayerMask(visible ? 1 : 0);
    }
}

// An agent is kept until it or its entity is gone. Otherwise agents are searched every frame and
// win over waypoints. Without any target the best-scoring checkpoint is taken; with one, the next
// is sought after coming within 200 units. m_waypointReached stays set until a next one is found,
// so a failed search is repeated each frame even if the missile has flown on. If nothing is found,
// the old target stays.
void Missile::SelectTarget() {
    if (TargetHas<KENG::Agent>()) return;
    std::optional<Choice> candidate = FindAgentTarget();
    std::optional<Choice> waypoint;
    if (!m_target.Get()) {
        waypoint = FindFirstWaypoint();
    } else {
        if (!m_waypointReached && (m_target->GetTranslation() - Position()).Length() < kWaypointReach)
            m_waypointReached = true;
        if (m_waypointReached) {
            waypoint = FindNextWaypoint();
            if (waypoint) m_waypointReached = false;
        }
    }
    if (candidate) m_target = candidate->target;
    else if (waypoint) m_target = waypoint->target;
}

std::optional<Missile::Choice> Missile::FindAgentTarget() {
    std::optional<Choice> best;
    float bestScore = std::numeric_limits<float>::infinity();
    auto consider = [&](KENG::Agent* agent) {
        KUTL::KelvoPointer<KENG::Transform> transform = agent ? agent->GetTransform() : KUTL::KelvoPointer<KENG::Transform>();
        if (!transform.Get()) return;
        const float score = ScoreTarget(*transform, true, true);
        // The limit of 1 throws out the FLT_MAX of blocked targets. The strict comparison lets the
        // first of two equal scores win, and controllers are considered before AI agents.
        if (score <= 1.0f && score < bestScore) {
            bestScore = score;
            best = Choice{transform, score};
        }
    };
    KENG::Game* game = m_injector.Get() ? m_injector->m_game.Get() : nullptr;
    if (game)
        for (const auto& [number, controller] : game->m_controllers) {
            if (!controller.Get() || SameObject(controller.Get(), m_shooter.Get())) continue;
            consider(controller->m_agent.Get());
        }
    for (const KUTL::KelvoPointer<KENG::Agent>& agent : RaceAgents(*this)) consider(agent.Get());
    return best;
}

std::optional<Missile::Choice> Missile::FindFirstWaypoint() {
    GrandPrix* race = GetGrandPrix(*this).Get();
    TrackManager* track = race ? race->GetTrackManager().Get() : nullptr;
    if (!track) return std::nullopt;
    std::optional<Choice> best;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const KUTL::KelvoPointer<VeyCheckPoint>& checkPoint : track->m_checkPoints) {
        KUTL::KelvoPointer<KENG::Transform> transform =
            checkPoint.Get() ? checkPoint->GetTransform() : KUTL::KelvoPointer<KENG::Transform>();
        if (!transform.Get()) continue;
        const float score = ScoreTarget(*transform, true, false);
        // No limit of 1 here: FLT_MAX is still below infinity, so even when every checkpoint is
        // blocked the first one listed is chosen and the missile has somewhere to go.
        if (score < bestScore) {
            bestScore = score;
            best = Choice{transform, score};
        }
    }
    return best;
}

std::optional<Missile::Choice> Missile::FindNextWaypoint() {
    KENG::Transform* current = m_target.Get();
    KENG::Entity* entity = EntityOf(current);
    VeyCheckPoint* checkPoint = entity ? entity->GetComponent<VeyCheckPoint>().Get() : nullptr;
    if (!checkPoint || checkPoint->m_nextCheckPoints.empty()) return std::nullopt;
    std::optional<Choice> next;
    float np = FLT_MAX;
    // Only the first of the following checkpoints is considered, so the missile does not choose
    // between branches. Unlike the first waypoint, a blocked one is refused, and so is a
    // checkpoint that names itself as its successor.
    KENG::CheckPoint* first = checkPoint->m_nextCheckPoints.front().Get();
    KUTL::KelvoPointer<KENG::Transform> transform = first ? first->GetTransform() : KUTL::KelvoPointer<KENG::Transform>();
    if (transform.Get()) {
        np = ScoreTarget(*transform, true, false);
        if (np < FLT_MAX) next = Choice{transform, np};
    }
    std::printf("TP: %f NP: %f\r", ScoreTarget(*current, false, false), np);
    if (next && next->target.Get() == current) return std::nullopt;
    return next;
}

// Lower is better. The result is the weighted mean of distance and angle, each scaled to 0..1, so
// the weights must not add up to 0. With a penalty distance of 1000 and weights of 1 for distance
// and 3 for angle, a target 500 away and 45 degrees off scores (0.5 * 1 + 0.25 * 3) / 4 = 0.3125.
// FLT_MAX means unusable: blocked, or at the missile's own position, where there is no direction
// to divide out.
float Missile::ScoreTarget(const KENG::Transform& target, bool lineOfSight, bool nearExemption) {
    const KMAT::Vector3 p = Position();
    const KMAT::Vector3 d = target.GetTranslation() - p;
    const float m = d.Length();
    if (m == 0.0f) return FLT_MAX;
    const KMAT::Vector3 direction = d / m;
    bool blocked = false;
    if (lineOfSight && !RaysOff())
        blocked = GetSystem<KENG::Physics>()->RayCast(nullptr, p, direction, m, kRayLayer);
    if (blocked && !(nearExemption && m <= kNearExemption)) return FLT_MAX;
    const float angle = AngleOf(direction.Dot(GetHeading()));
    const float distance = std::clamp(m / m_distancePenaltyMax, 0.0f, 1.0f);
    return (distance * m_distanceWeight + angle / kPi * m_angleWeight) / (m_angleWeight + m_distanceWeight);
}

// Above a speed of 75 the direction of travel counts, below it the nose. ScoreTarget judges angles
// by this, whereas SteerToTarget works on the nose alone.
KMAT::Vector3 Missile::GetHeading() const {
    KENG::Body* body = GetBody().Get();
    KPHY::RigidBody* rigid = body ? body->GetRigidBody() : nullptr;
    if (rigid && rigid->m_velocity.Length() > 75.0f) return Normalized(rigid->m_velocity);
    return Rotation().Rotate(kForward);
}

// For a ship the offset is in the ship's own space, so the point turns with it. Without a target
// the missile's own position is returned, a distance of 0.
KMAT::Vector3 Missile::GetAimPoint() const {
    KENG::Transform* target = m_target.Get();
    if (!target) return Position();
    KENG::Entity* entity = EntityOf(target);
    if (entity && entity->GetComponent<Ship>().Get()) return target->GetMatrix().TransformPoint(m_aimOffset);
    if (AIAgent* agent = entity ? entity->GetComponent<AIAgent>().Get() : nullptr) return agent->GetPosition();
    return target->GetTranslation();
}

KMAT::Vector3 Missile::DirectionTo(const KMAT::Vector3& point) const { return Normalized(point - Position()); }

void Missile::UpdateSpeedCap() {
    if (!TargetHas<KENG::Agent>()) return;
    KENG::Entity* entity = EntityOf(m_target.Get());
    // The entity needs no null test, because TargetHas has just found a component on it.
    if (!entity->GetComponent<Ship>().Get()) return;
    KENG::Body* targetBody = entity->GetBody().Get();
    KPHY::RigidBody* targetRigid = targetBody ? targetBody->GetRigidBody() : nullptr;
    KENG::Body* body = GetBody().Get();
    KPHY::RigidBody* rigid = body ? body->GetRigidBody() : nullptr;
    if (!targetRigid || !rigid) return;
    const float speedSquared = targetRigid->m_velocity.LengthSquared();
    // Close to a moving ship the cap follows its speed: 100 gives 125, while 40 would give 50 and
    // is raised to 80. Nothing here restores the old cap when the distance grows again.
    if ((GetAimPoint() - Position()).Length() < 300.0f && speedSquared > 0.01f)
        rigid->m_maxLinearSpeed = std::max(80.0f, 1.25f * std::sqrt(speedSquared));
}

void Missile::CheckDetonation(float dt) {
    if (!TargetHas<KENG::Agent>()) return;
    if (m_fuseArmed) {
        m_fuseTime -= dt;
        if (m_fuseTime < 0.0f) {
            std::printf("Fuse detonation\n");
            Detonate();
        }
        return;
    }
    if ((GetAimPoint() - Position()).Length() >= kProximity) {
        m_proximityTimer = 0.25f;
        return;
    }
    if (!EntityOf(m_target.Get())->GetComponent<Ship>().Get()) {
        std::printf("Proximity detonation\n");
        Detonate();
        return;
    }
    m_proximityTimer -= dt;
    if (m_proximityTimer < 0.0f) {
        m_fuseArmed = true;
        m_fuseTime = 0.75f;
        KENG::Emitter* emitter = GetComponent<KENG::Emitter>().Get();
        if (KAUD::Emitter* sound = emitter ? emitter->m_emitter.Get() : nullptr) {
            sound->PlayEvent("sfx_ship/sfx_ship_missile_preexplosion", 1.0f, false);
            sound->StopEvent("sfx_ship/sfx_ship_missile_flight");
        }
    }
}

void Missile::SteerToTarget(float dt) {
    KENG::Body* body = GetBody().Get();
    if (!body) return;
    KMAT::Quaternion q0 = Rotation();
    const KMAT::Vector3 h = q0.Rotate(kForward);
    const KMAT::Vector3 p = Position();
    const KMAT::Vector3 t = DirectionTo(GetAimPoint());
    KMAT::Vector3 axis = h.Cross(t);
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    Line(device, 1.0f, 0.0f, 0.0f, p, p + axis * 20.0f);
    Line(device, 0.0f, 1.0f, 0.0f, p, p + h * 20.0f);
    Line(device, 0.0f, 0.0f, 1.0f, p, p + q0.Rotate(kUp) * 20.0f);
    const float x = h.Dot(t);
    float angle = AngleOf(x);
    if (angle > 0.001f) {
        // With the target straight behind, the cross product is almost zero and gives no usable
        // axis. The nose is crossed with up instead, or with X when it points along +Z, where up
        // would give zero again.
        if (x < -0.9999f) {
            const bool alongUp = std::fabs(h.x) <= 1e-6f && std::fabs(h.y) <= 1e-6f && std::fabs(h.z - 1.0f) <= 1e-6f;
            axis = h.Cross(alongUp ? KMAT::Vector3(1.0f, 0.0f, 0.0f) : kUp);
            angle = kPi;
        }
        // Limits the turn to this frame's share and halves it, as a quaternion holds half the
        // angle: 0.02 s at 3 rad/s allows 0.06 rad, a step of 0.03.
        const float step = std::min(angle, dt * m_maxRotationSpeed) / 2.0f;
        const KMAT::Vector3 a = Normalized(axis) * std::sin(step);
        KMAT::Quaternion r(a.x, a.y, a.z, std::cos(step));
        r.Normalize();
        q0.Normalize();
        // The axis was built from world-space vectors, so the new turn is multiplied on the left.
        body->SetOrientation(r * q0);
    }
    // The push goes toward the target and shrinks with the nose's error: half at 60 degrees off,
    // none from 90 degrees on, so the missile turns round before it accelerates.
    body->AddForce(t * (m_maxForce * dt * std::clamp(x, 0.0f, 1.0f)));
}

void Missile::AvoidObstacles(float dt) {
    KENG::Body* body = GetBody().Get();
    if (!body) return;
    const KMAT::Vector3 p = Position();
    const KMAT::Quaternion q = Rotation();
    const KMAT::Vector3 h = q.Rotate(kForward);
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    const KMAT::Vector3 sides[4] = {KMAT::Vector3(0.0f, 0.0f, 1.0f), KMAT::Vector3(1.0f, 0.0f, 0.0f),
                                    KMAT::Vector3(0.0f, 0.0f, -1.0f), KMAT::Vector3(-1.0f, 0.0f, 0.0f)};
    // Four feelers lean forward from the up, right, down and left sides; an extent of 1 puts them
    // 45 degrees off the nose. A hit pushes away from that side with the same strength at any
    // distance, so hits on opposite sides cancel out.
    for (const KMAT::Vector3& local : sides) {
        const KMAT::Vector3 s = q.Rotate(local);
        const KMAT::Vector3 f = Normalized(s + h * m_feelerExtent);
        KENG::RaycastResult hit;
        if (!RaysOff() && GetSystem<KENG::Physics>()->RayCast(&hit, p, f, m_feelerLength, kRayLayer)) {
            body->AddForce(s * (-m_correctionForce * dt));
            Line(device, 1.0f, 0.0f, 0.0f, p, p + f * hit.distance);
        } else {
            Line(device, 0.0f, 1.0f, 0.0f, p, p + f * m_feelerLength);
        }
    }
}

// Runs on the kill signal, whatever caused it. Player ships within 200 units are disabled, with no
// exception for the shooter, and AI agents in range are hit.
void Missile::OnDestroyed(KUTL::KelvoPointer<KENG::Destructible> destructible,
                          KUTL::KelvoPointer<KENG::Controller> controller) {
    (void)destructible;
    (void)controller;
    const KMAT::Vector3 p = Position();
    KENG::Game* game = m_injector.Get() ? m_injector->m_game.Get() : nullptr;
    if (game)
        for (const auto& [number, entry] : game->m_controllers) {
            KENG::Agent* agent = entry.Get() ? entry->m_agent.Get() : nullptr;
            KENG::Transform* at = agent ? agent->GetTransform().Get() : nullptr;
            if (!at || (at->GetTranslation() - p).Length() >= kBlastRadius) continue;
            if (Ship* ship = agent->GetComponent<Ship>().Get()) ship->Disable(2.5f);
        }
    for (const KUTL::KelvoPointer<KENG::Agent>& entry : RaceAgents(*this)) {
        AIAgent* agent = dynamic_cast<AIAgent*>(entry.Get());
        if (agent && (agent->GetPosition() - p).Length() < kBlastRadius) agent->Hit();
    }
}

// Update stops early without a transform, but OnDestroyed does not, hence the fallback value.
KMAT::Vector3 Missile::Position() const {
    KENG::Transform* transform = GetTransform().Get();
    return transform ? transform->GetTranslation() : KMAT::Vector3();
}

KMAT::Quaternion Missile::Rotation() const {
    KENG::Transform* transform = GetTransform().Get();
    return transform ? transform->GetRotation() : KMAT::Quaternion();
}

// True also guarantees that the target and its entity exist, which callers rely on when they use
// EntityOf(m_target.Get()) without a test.
template <typename T>
bool Missile::TargetHas() const {
    KENG::Entity* entity = EntityOf(m_target.Get());
    return entity && entity->GetComponent<T>().Get();
}

// Must be tested before each ray, because the callers use the physics system without a null check.
// While it is true, nothing counts as blocked.
bool Missile::RaysOff() const {
    KENG::Physics* physics = GetSystem<KENG::Physics>().Get();
    return !physics || physics->m_paused;
}

void Missile::Detonate() {
    if (KENG::Destructible* destructible = GetComponent<KENG::Destructible>().Get()) destructible->m_health = 0.0f;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Missile>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    // Tuning values only; run-time state such as m_target and the fuse is not registered, nor is
    // m_aimOffset.
    KUTL_META_MEMBER(meta, VRN::Missile, m_maxForce);
    KUTL_META_MEMBER(meta, VRN::Missile, m_maxRotationSpeed);
    KUTL_META_MEMBER(meta, VRN::Missile, m_distancePenaltyMax);
    KUTL_META_MEMBER(meta, VRN::Missile, m_angleWeight);
    KUTL_META_MEMBER(meta, VRN::Missile, m_distanceWeight);
    KUTL_META_MEMBER(meta, VRN::Missile, m_feelerLength);
    KUTL_META_MEMBER(meta, VRN::Missile, m_correctionForce);
    KUTL_META_MEMBER(meta, VRN::Missile, m_feelerExtent);
}
KENG_REGISTER_ENGINE_TYPE(VRN::Missile, "Missile")
