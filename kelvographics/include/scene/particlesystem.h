#pragma once
// A placed particle effect: its emitters, rebuilt when the effect file is
// reloaded, follow the system's transform. The scene manager updates every
// system once a frame; each appends a draw entry per live particle.

#include <vector>

#include "kelvopointer.h"
#include "matrix4.h"
#include "resources/particlesystemresource.h"
#include "scene/iparticlesystem.h"
#include "scene/scene.h"

namespace KelvoGFX {

class DXDevice;

class ParticleSystem : public iParticleSystem {
public:
    explicit ParticleSystem(DXDevice* device);
    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Stored here and in every emitter.
    void SetLayerMask(int mask) override;
    int GetLayerMask() const override { return iParticleSystem::GetLayerMask(); }
    // A new emitter with the system's layer mask, appended.
    void AddEmitter(const std::string& name, const ParticleSpawnSettings& settings,
                    const ParticleDescription& description) override;
    void Start() override;
    void Stop() override;
    // Always 0.
    int GetStatus() override { return 0; }
    iParticleEmitter* GetEmitter(int index) override;
    int GetEmitterCount() override { return static_cast<int>(m_emitters.size()); }

    // Deletes the emitters and makes one per record of the effect, in file
    // order; remembers the effect's reload count.
    void LoadEffect(const KUTL::KelvoPointer<ParticleSystemResource>& effect);
    // Rebuilds (and restarts when running) after the effect was reloaded,
    // then runs every emitter's spawn and particle steps from the transform.
    void Update(float dt, std::vector<Scene::SceneEntity>& list);

    bool IsRunning() const { return m_running; }
    const KUTL::KelvoPointer<ParticleSystemResource>& GetEffect() const { return m_effect; }

    // World placement, written by the engine's particle component.
    KMAT::Matrix4 m_transform;

private:
    void DeleteEmitters();

    DXDevice* m_device;
    KUTL::KelvoPointer<ParticleSystemResource> m_effect;
    std::vector<iParticleEmitter*> m_emitters;
    int32_t m_loadedVersion = 0;
    bool m_running = false;
};

}  // namespace KelvoGFX
