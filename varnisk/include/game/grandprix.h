#pragma once
// The race game mode: owns the race's track manager and AI-agent registry,
// makes the finish line every controller's checkpoint on its first frame,
// places a ship with its chase camera for every controller beside the
// controller's current checkpoint, registers the race's editor spawn commands
// and ends the race when a controller scores. The race starts with a camera
// ride along the level's start rails under a fading white screen, then a
// countdown to the start at 7.6 s while the menu music gives way to the race
// music; Escape, Start on a pad or the window losing the focus pause it with
// a menu.

#include <functional>
#include <string>

#include "kelvopointer.h"
#include "quaternion.h"
#include "vector3.h"

#include "framework/gamemode.h"
#include "scene/isprite.h"

namespace KENG {
class Entity;
class MenuManager;
}  // namespace KENG

namespace VRN {

class AIManager;
class TrackManager;

class GrandPrix : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;
    // The base, the track and AI managers, player 0 when the game has no
    // controller of that number, score to win 1, the spawn commands
    // "CheckPoint", "JumpPad" and "Creature", the "EnvironmentEffects"
    // entity, the white fade sprite over the whole view, the ship preload.
    void Initialize() override;
    // The base; the first-frame set-up in the first frame. In later ones the
    // track manager's update, the fade step and, with dt > 0 once the start
    // ride is over (at once in the editor), the start sequence's step and the
    // pause check; then the "master" volume back at 1 unless paused, and
    // motion blur off with more than one controller.
    void Update(float dt) override;
    // The start camera, once.
    void PostUpdate(float dt) override;
    // Destroys the track manager and the AI manager, then the fade sprite.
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
    // checkpoint; in the editor the race starts at once (no fade, no menu
    // music).
    void SetUpFirstFrame();
    // The entity "StartCamera", riding "start_seq_mesa_0" while looking
    // along "start_seq_mesa_look_at_0".
    void CreateStartCamera();
    // Three frames of full white, then 1 s more, then clear within 1 s.
    void StepFade(float dt);
    // The start camera came to rest; a camera that found one of its rails
    // missing counts as done, so a level without them still starts.
    bool IsStartRideFinished() const;
    // The countdown from 3 s, the start at 7.6 s and the music cross-fade,
    // over until the race music is at full volume.
    void UpdateStartSequence(float dt);
    // Opens the pause menu on Escape, on Start of any pad or, outside the
    // editor, when the window lacks the focus.
    void HandlePause();
    void OpenPauseMenu();

    // The pause menu's actions on the game's menus. Resuming un-pauses and
    // closes the pause menu; the pages and confirmations open over it;
    // quitting closes the confirmation and the pause menu, then asks for the
    // lobby on "Hangar" (un-paused) or posts the quit with 0.
    using PauseStep = void (GrandPrix::*)(KENG::MenuManager&);
    void ResumeRace(KENG::MenuManager& menus);
    void OpenOptions(KENG::MenuManager& menus);
    void ShowHowToPlay(KENG::MenuManager& menus);
    void ShowCredits(KENG::MenuManager& menus);
    void ConfirmQuitToHangar(KENG::MenuManager& menus);
    void ConfirmQuitGame(KENG::MenuManager& menus);
    void QuitToHangar(KENG::MenuManager& menus);
    void QuitGame(KENG::MenuManager& menus);
    // The race's editor spawn commands.
    KUTL::KelvoPointer<KENG::Entity> SpawnCheckPoint(const KMAT::Vector3& position);
    KUTL::KelvoPointer<KENG::Entity> SpawnJumpPad(const KMAT::Vector3& position);
    KUTL::KelvoPointer<KENG::Entity> SpawnCreature(const KMAT::Vector3& position);

    KUTL::KelvoPointer<TrackManager> m_trackManager;
    KUTL::KelvoPointer<AIManager> m_aiManager;
    KUTL::KelvoPointer<KelvoGFX::iSprite> m_fadeSprite;
    bool m_firstFrame = true;
    bool m_startCameraPending = true;
    bool m_startSequenceRunning = true;
    // Time since the start ride ended.
    float m_startTimer = 0.0f;
    float m_fadeTimer = 0.0f;
    int32_t m_fadeFrameCount = 0;
    // Set by the finale trigger: no agent respawns from then on.
    bool m_finaleStarted = false;

private:
    // A button's stored action: the step on the menus while both the race
    // and the menus live.
    std::function<void()> PauseAction(PauseStep step, const KUTL::KelvoPointer<KENG::MenuManager>& menus) const;
    void ShowPage(KENG::MenuManager& menus, const char* texture);
    void ConfirmQuit(KENG::MenuManager& menus, PauseStep quit);
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::GrandPrix)

KENG_RUNTIME_INCLUDE_FILE()
