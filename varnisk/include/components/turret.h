#pragma once
// A flak gun beside the track, an AI agent that missiles target. It raises
// its arm while a ship is within 1700, fires bursts of five ray-cast shots at
// the last controller's ship in range with muzzle and ricochet effects and
// sound, and is wrecked for good by a missile's blast. The flak does no
// damage. Its model holds "compartment/arm/turret" and
// "compartment/arm/turret_destroyed"; without them, or without the graphics
// or audio system, the parts that need them are skipped.

#include "kelvopointer.h"
#include "kaud/emitter.h"

#include "other/aimanager.h"

namespace KelvoGFX {
class iNode;
class iParticleSystem;
}

namespace VRN {

class Ship;

class Turret : public AIAgent {
public:
    static constexpr int kHitEffects = 12;

    // The burst schedule filled in.
    Turret();
    // Copies the arm, burst and ring state and the wreck flag; the copy makes
    // its own effects and emitter in its Initialize.
    Turret(const Turret& other);
    Turret& operator=(const Turret&) = delete;

    KUTL::MetaType* GetMeta() const override;
    // Registers, makes the muzzle effect (not started) and the emitter, hides
    // the wreck.
    void Initialize() override;
    // AimAndFire unless wrecked.
    void Update(float dt) override;
    // Destroys the effects it made and removes its emitter.
    void Shutdown() override;

    // The muzzle point: the translation + (0, -37.5, 75).
    KMAT::Vector3 GetPosition() const override;
    // Wrecks the turret, once: the wreck shown, the muzzle stopped, smoke.
    void Hit() override;

    // Target, arm, aim, the burst's shot and the muzzle effect for one frame.
    void AimAndFire(float dt);
    // The ship of the last controller (in controller order) whose agent is
    // within 1700, not the nearest one; empty when none is.
    KUTL::KelvoPointer<Ship> FindTarget() const;

    float m_armRaise = 0.0f;
    KelvoGFX::iParticleSystem* m_muzzleEffect = nullptr;
    KelvoGFX::iParticleSystem* m_smokeEffect = nullptr;
    int m_nextHitEffect = 0;
    KelvoGFX::iParticleSystem* m_hitEffects[kHitEffects] = {};
    KUTL::KelvoPointer<KAUD::Emitter> m_emitter;
    // Times within a burst at which its five shots leave.
    float m_shotTimes[5] = {};
    int m_shotIndex = 0;
    float m_burstTimer = 0.0f;
    bool m_destroyed = false;

private:
    // One shot from muzzle towards aim along direction.
    void Shoot(const KMAT::Vector3& muzzle, const KMAT::Vector3& aim, const KMAT::Vector3& direction);
    // The model node at the path below "compartment/arm", null when missing.
    KelvoGFX::iNode* ArmNode(const char* path) const;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Turret)

KENG_RUNTIME_INCLUDE_FILE()
