#pragma once
// Stands for one driver: a player at a pad or any other owner of an agent.
// Keeps the driver's number, score and checkpoint progress, its agent and
// camera, respawns the agent through the game mode after a delay counted from
// the agent's death, and toggles three debug switches from keyboard chords
// and the driver's pad. Created by the game's code through the Factory and
// kept in the game's controller map by number.

#include <string>
#include <vector>

#include "kelvopointer.h"
#include "quaternion.h"
#include "vector3.h"

#include "engine/engineobject.h"

namespace KENG {

class Agent;
class Camera;
class CheckPoint;
class Destructible;
class Entity;
class Game;

class Controller : public EngineObject {
public:
    Controller();
    ~Controller() override;
    KUTL::MetaType* GetMeta() const override;

    // Respawn, clean-up after a death, debug switches.
    void Update(float dt) override;
    // Stores the score; at the game mode's non-zero score to win, asks
    // ShouldEndGame(this, "Score") and ends the game on true.
    virtual void SetScore(int score);

    // The game of the injector, else null.
    Game* GetGame() const;
    // Keeps the agent and, when its entity has a Destructible, listens to its
    // death signal.
    void SetAgent(KUTL::KelvoPointer<Agent> agent);
    // Death signal handler: the respawn delay counts from now.
    void OnAgentKilled(KUTL::KelvoPointer<Destructible> destructible, KUTL::KelvoPointer<Controller> killer);
    // Health 0 for a Destructible agent, else its entity is removed.
    void KillAgent();
    // Drops the agent.
    void ClearAgent();
    // The agent's entity, else empty.
    KUTL::KelvoPointer<Entity> GetAgentEntity() const;

    // Nothing for the current checkpoint again; otherwise prints
    // "Checkpoint set!", and on arrival "Checkpoint arrive!" and the score.
    void SetCurrentCheckPoint(KUTL::KelvoPointer<CheckPoint> checkPoint, bool arrived);
    KUTL::KelvoPointer<CheckPoint> GetCurrentCheckPoint() const { return m_currentCheckPoint; }
    KUTL::KelvoPointer<CheckPoint> GetLastCheckPoint() const { return m_lastCheckPoint; }
    void SetLastCheckPoint(KUTL::KelvoPointer<CheckPoint> checkPoint) { m_lastCheckPoint = checkPoint; }
    // The camera's entity joins the owned entities; an empty camera is ignored.
    void SetCamera(KUTL::KelvoPointer<Camera> camera);
    KUTL::KelvoPointer<Camera> GetCamera() const { return m_camera; }
    // Signed distance of point past the last checkpoint along its up
    // direction; 0 without a last checkpoint.
    float GetDistancePastLastCheckPoint(const KMAT::Vector3& point) const;

    KUTL::KelvoPointer<Agent> m_agent;
    KUTL::KelvoPointer<CheckPoint> m_currentCheckPoint;
    KUTL::KelvoPointer<CheckPoint> m_lastCheckPoint;
    KUTL::KelvoPointer<Camera> m_camera;
    std::vector<KUTL::KelvoPointer<Entity>> m_ownedEntities;
    int32_t m_number = -1;
    int32_t m_score = 0;
    bool m_addScoreOnCheckPointArrival = true;
    bool m_respawnPending = true;
    float m_respawnTimer = 0.0f;
    float m_respawnDelay = 0.0f;
    int32_t m_checkPointsReached = 0;
    bool m_debugMode = false;
    bool m_debugEnergy = false;
    bool m_debugFlight = false;
    // Respawn at once at the spawn values, without the delay or the game mode.
    bool m_respawnAtSpawnPoint = false;
    KMAT::Vector3 m_spawnPosition{0.0f, 0.0f, 0.0f};
    KMAT::Quaternion m_spawnRotation;

private:
    void UpdateDebugSwitches();
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Controller)

KENG_RUNTIME_INCLUDE_FILE()
