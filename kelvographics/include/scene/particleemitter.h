#pragma once
// One emitter of a particle system: a pool of particles made once, spawned
// from the system's placement at the effect's rate and moved with gravity, a
// scale and colour ramp over their life, and drawn with a model's first mesh
// (the built-in quad unless the effect names a ".kmb" asset) and the effect's
// ".png" texture. Spawning and retiring only move addresses between the live
// and the free list.

#include <cstdint>
#include <string>
#include <vector>

#include "kelvopointer.h"
#include "records/color.h"
#include "scene/iparticlesystem.h"
#include "scene/scene.h"

namespace KelvoGFX {

class DXDevice;
class Mesh;
class Model;
class Texture;

class ParticleEmitter : public iParticleEmitter {
public:
    struct Particle {
        KMAT::Matrix4 m_previousTransform;
        float m_life = 0.0f;
        float m_lifeTime = 0.0f;
        KMAT::Vector4 m_position = KMAT::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
        KMAT::Vector4 m_velocity = KMAT::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
        // The spawn placement's rotation, its scale removed.
        KMAT::Matrix4 m_orientation;
        float m_scaleStart = 0.0f;
        float m_scaleEnd = 0.0f;
        Color m_colorStart;
        Color m_colorEnd;
    };

    // A max particles of 0 becomes 200; the direction is normalized; the asset
    // is taken by its extension ("kmb" a model, "png" a texture, in any case).
    ParticleEmitter(const std::string& name, const ParticleSpawnSettings& settings,
                    const ParticleDescription& description, DXDevice* device);
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // When stopped: running, the previous placement is the current one and
    // the first event is due at once.
    void Start() override;
    // Live particles go on until their life ends.
    void Stop() override;

    // While running: the events due after dt (at most one per pool particle;
    // the timer still counts them all), spread along the move since the last
    // step (none on the emitter's first step).
    void SpawnStep(float dt);
    // Ages, moves and retires the live particles and appends a draw entry for
    // each one left; nothing moves or ages without a mesh to draw.
    void ParticleStep(float dt, std::vector<Scene::SceneEntity>& list);

    bool IsRunning() const { return m_running; }
    const std::string& GetName() const { return m_name; }
    const KUTL::KelvoPointer<Model>& GetModel() const { return m_model; }
    const KUTL::KelvoPointer<Texture>& GetTexture() const { return m_texture; }
    int GetLiveCount() const { return static_cast<int>(m_live.size()); }
    int GetFreeCount() const { return m_freeCount; }
    int GetPoolSize() const { return static_cast<int>(m_pool.size()); }
    // In spawn order.
    const std::vector<Particle*>& GetLiveParticles() const { return m_live; }
    float GetSpawnTimer() const { return m_spawnTimer; }

private:
    void Spawn(const KMAT::Matrix4& placement);
    Particle* TakeFree();
    void GiveFree(Particle* particle);

    DXDevice* m_device;
    bool m_running = false;
    bool m_firstStep = true;
    std::string m_name;
    KUTL::KelvoPointer<Model> m_model;
    KUTL::KelvoPointer<Texture> m_texture;
    std::vector<Particle> m_pool;
    std::vector<Particle*> m_live;
    // A ring over the pool: taken from the front, given back at the end.
    std::vector<Particle*> m_free;
    int m_freeFront = 0;
    int m_freeCount = 0;
    float m_spawnTimer = 0.0f;
};

}  // namespace KelvoGFX
