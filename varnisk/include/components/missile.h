#pragma once
// Flies a fired missile. Every frame it chooses what to fly at (an enemy ship
// or AI agent in reach, otherwise the track's next checkpoint), turns and
// pushes itself towards the aim point, keeps away from walls with four feeler
// rays and detonates near its target. The detonation is the death of its
// entity's Destructible, whose kill signal makes the missile disable every
// ship within 200 and hit every AI agent within 200.

#include <optional>
#include <vector>

#include "kelvopointer.h"
#include "quaternion.h"
#include "vector3.h"

#include "engine/component.h"

namespace KelvoGFX {
class iDevice;
class iText;
}  // namespace KelvoGFX

namespace KENG {
class Body;
class Controller;
class Destructible;
class Transform;
}  // namespace KENG

namespace VRN {

class Missile : public KENG::Component {
public:
    // The editor's score labels, one per checkpoint. A copy of a missile
    // starts with none: each missile destroys only the texts it made.
    class ScoreLabels : public std::vector<KUTL::KelvoPointer<KelvoGFX::iText>> {
    public:
        ScoreLabels() = default;
        ScoreLabels(const ScoreLabels&) : std::vector<KUTL::KelvoPointer<KelvoGFX::iText>>() {}
        ScoreLabels& operator=(const ScoreLabels&) { return *this; }
    };

    // A candidate target with its score.
    struct Choice {
        KUTL::KelvoPointer<KENG::Transform> target;
        float score;
    };

    KUTL::MetaType* GetMeta() const override;
    // Subscribes OnDestroyed to the entity's Destructible (which must be there).
    void Initialize() override;
    // Launch sounds on the first update; target selection; with a target the
    // detonation check, speed cap, steering, feelers and debug drawing; in
    // the editor (the openEditor launch option) the score labels.
    void Update(float dt) override;
    // Destroys its score labels.
    void Shutdown() override;
    // One label per checkpoint of the race's track (made in "MeiryoUI",
    // black, when missing), placed where the editor's camera sees the
    // checkpoint and showing its score ("%.4f"); shown (layer mask 1) only
    // for a checkpoint within 2000 of that camera whose point falls inside
    // the 1280 x 720 2D space, else hidden (layer mask 0). Without the
    // editor's camera every label is hidden.
    void UpdateEditorLabels(KelvoGFX::iDevice* device);

    // Keeps a lock on an agent; else the best agent, else the first or next
    // waypoint.
    void SelectTarget();
    // The lowest-scoring agent with a score of at most 1: the controllers'
    // (but the shooter's) in controller order, then the race's AI agents.
    std::optional<Choice> FindAgentTarget();
    // The lowest-scoring checkpoint of the race's track list.
    std::optional<Choice> FindFirstWaypoint();
    // The first next checkpoint of the current waypoint, when it is in sight
    // and not the current one. Prints "TP: %f NP: %f\r".
    std::optional<Choice> FindNextWaypoint();
    // 0 best to 1 and beyond: distance and angle off the heading, weighted;
    // FLT_MAX at distance 0 and, with lineOfSight, behind a wall (unless near
    // and within 800). No ray is cast while physics is paused.
    float ScoreTarget(const KENG::Transform& target, bool lineOfSight, bool nearExemption);
    // The velocity's direction above 75 units/s, else the forward axis.
    KMAT::Vector3 GetHeading() const;
    // A ship's point m_aimOffset in its local space, an AI agent's position,
    // or a checkpoint's translation.
    KMAT::Vector3 GetAimPoint() const;
    KMAT::Vector3 DirectionTo(const KMAT::Vector3& point) const;
    // Near a moving ship target the speed cap follows its speed.
    void UpdateSpeedCap();
    // Fuse and proximity detonation against an agent target.
    void CheckDetonation(float dt);
    // Turn towards the aim point at most dt x m_maxRotationSpeed, and thrust.
    void SteerToTarget(float dt);
    // Four feelers; a hit pushes away from that side.
    void AvoidObstacles(float dt);
    // The blast: ships within 200 disabled for 2.5 s, AI agents within 200 hit.
    void OnDestroyed(KUTL::KelvoPointer<KENG::Destructible> destructible,
                     KUTL::KelvoPointer<KENG::Controller> controller);

    bool m_firstUpdate = true;
    KUTL::KelvoPointer<KENG::Transform> m_target;
    KUTL::KelvoPointer<KENG::Controller> m_shooter;
    bool m_waypointReached = false;
    float m_maxForce = 130.0f;
    float m_maxRotationSpeed = 2.0f;
    KMAT::Vector3 m_aimOffset = KMAT::Vector3(0.0f, 60.0f, 10.0f);
    float m_proximityTimer = 0.25f;
    bool m_fuseArmed = false;
    float m_fuseTime = 0.0f;
    ScoreLabels m_scoreLabels;
    float m_distancePenaltyMax = 3000.0f;
    float m_angleWeight = 1.0f;
    float m_distanceWeight = 0.5f;
    float m_feelerLength = 125.0f;
    float m_correctionForce = 40.0f;
    float m_feelerExtent = 3.0f;

private:
    KMAT::Vector3 Position() const;
    KMAT::Quaternion Rotation() const;
    // True when the target's entity has a component of type T.
    template <typename T>
    bool TargetHas() const;
    // Physics is paused: no ray is cast.
    bool RaysOff() const;
    void Detonate();
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Missile)

KENG_RUNTIME_INCLUDE_FILE()
