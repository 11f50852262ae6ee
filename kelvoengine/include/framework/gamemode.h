#pragma once
// Base of the game modes: the rules of the level being played. The game runs
// the current mode's Update and PostUpdate around its controllers' updates and
// shuts it down before destroying it. Initializing a mode resets every
// controller and hands the level editor the mode's spawn commands.

#include <string>

#include "kelvopointer.h"
#include "quaternion.h"
#include "vector3.h"

#include "engine/referenceobject.h"

namespace KENG {

class Agent;
class Controller;
class Entity;

class GameMode : public ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;
    // Resets every controller (debug switches, checkpoint arrivals, score 0)
    // and registers the nine spawn commands with the Editor system, if any.
    void Initialize() override;
    // Counts the elapsed time while the game runs; at a non-zero time limit
    // asks ShouldEndGame({}, "TimeLimit") and ends the game on true.
    void Update(float dt) override;

    virtual void Shutdown() {}
    // The race starts.
    virtual void OnGameStart() {}
    virtual void EndGame() {}
    // True exactly for the reasons "Score" and "TimeLimit".
    virtual bool ShouldEndGame(KUTL::KelvoPointer<Controller> controller, const std::string& reason);
    virtual bool CanSpawn(KUTL::KelvoPointer<Controller> controller);
    // The origin and the identity rotation.
    virtual void GetSpawnTransform(KUTL::KelvoPointer<Controller> controller, KMAT::Vector3& position,
                                   KMAT::Quaternion& rotation);
    // Empty in the base: no agent is made.
    virtual KUTL::KelvoPointer<Agent> SpawnAgent(KUTL::KelvoPointer<Controller> controller,
                                                 const KMAT::Vector3& position, const KMAT::Quaternion& rotation);

    // The level editor's spawn commands: each makes a uniquely named entity
    // at position and returns it.
    KUTL::KelvoPointer<Entity> SpawnSoundEmitter(const KMAT::Vector3& position);
    KUTL::KelvoPointer<Entity> SpawnParticleEmitter(const KMAT::Vector3& position);
    KUTL::KelvoPointer<Entity> SpawnPointLight(const KMAT::Vector3& position);
    KUTL::KelvoPointer<Entity> SpawnDecal(const KMAT::Vector3& position);
    KUTL::KelvoPointer<Entity> SpawnKillBox(const KMAT::Vector3& position);
    KUTL::KelvoPointer<Entity> SpawnPushBox(const KMAT::Vector3& position);
    KUTL::KelvoPointer<Entity> SpawnEnvironmentVolume(const KMAT::Vector3& position);
    KUTL::KelvoPointer<Entity> SpawnRail(const KMAT::Vector3& position);
    KUTL::KelvoPointer<Entity> SpawnTrigger(const KMAT::Vector3& position);

    std::string m_defaultPlayerName;
    std::string m_gameTypeName;
    float m_gameSpeed = 1.0f;
    bool m_gameEnded = false;
    bool m_waitingToStart = true;
    int32_t m_gameDifficulty = 0;
    int32_t m_maxPlayers = 4;
    int32_t m_scoreToWin = 0;
    int32_t m_maxLives = 0;
    float m_timeLimit = 0.0f;
    // Not reflected.
    float m_elapsedTime = 0.0f;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::GameMode)

KENG_RUNTIME_INCLUDE_FILE()
