#pragma once
// The race game mode: owns the race's track manager and AI-agent registry,
// makes the finish line every controller's checkpoint on its first frame,
// places a ship with its chase camera for every controller beside the
// controller's current checkpoint, registers the race's editor spawn commands
// and ends the race when a controller scores.

#include <string>

#include "kelvopointer.h"
#include "quaternion.h"
#include "vector3.h"

#include "framework/gamemode.h"

namespace KENG {
class Entity;
}

namespace VRN {

class AIManager;
class TrackManager;

class GrandPrix : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;
    // The base, the track and AI managers, score to win 1, the spawn commands
    // "CheckPoint", "JumpPad" and "Creature", the "EnvironmentEffects" entity.
    void Initialize() override;
    // The base; the first-frame set-up in the first frame, the track
    // manager's update in later ones.
    void Update(float dt) override;
    // Destroys the track manager, then the AI manager.
    void Shutdown() override;
    // The pending level becomes "VeyMenu".
    void EndGame() override;
    // True only for "Score" with a controller.
    bool ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) override;
    // False once the finale started.
    bool CanSpawn(KUTL::KelvoPointer<KENG::Controller> controller) override;
    // Beside the controller's current checkpoint by its number, on the ground
    // below; unchanged without a current checkpoint.
    void GetSpawnTransform(KUTL::KelvoPointer<KENG::Controller> controller, KMAT::Vector3& position,
                           KMAT::Quaternion& rotation) override;
    // The controller's ship and chase camera; empty, and nothing made, when
    // the physics pools have no free body or body shape.
    KUTL::KelvoPointer<KENG::Agent> SpawnAgent(KUTL::KelvoPointer<KENG::Controller> controller,
                                               const KMAT::Vector3& position,
                                               const KMAT::Quaternion& rotation) override;

    KUTL::KelvoPointer<TrackManager> GetTrackManager() const { return m_trackManager; }
    KUTL::KelvoPointer<AIManager> GetAIManager() const { return m_aiManager; }

    // The finish line found or made, made every controller's current and last
    // checkpoint.
    void SetUpFirstFrame();
    // The race's editor spawn commands.
    KUTL::KelvoPointer<KENG::Entity> SpawnCheckPoint(const KMAT::Vector3& position);
    KUTL::KelvoPointer<KENG::Entity> SpawnJumpPad(const KMAT::Vector3& position);
    KUTL::KelvoPointer<KENG::Entity> SpawnCreature(const KMAT::Vector3& position);

    KUTL::KelvoPointer<TrackManager> m_trackManager;
    KUTL::KelvoPointer<AIManager> m_aiManager;
    bool m_firstFrame = true;
    // Set by the finale trigger: no agent respawns from then on.
    bool m_finaleStarted = false;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::GrandPrix)

KENG_RUNTIME_INCLUDE_FILE()
