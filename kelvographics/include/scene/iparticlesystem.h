#pragma once
// Particle systems as the engine holds them: a placed instance of a particle
// effect, a list of emitters that each spawn and move their own particles.

#include <string>

#include "device/renderable.h"
#include "matrix4.h"
#include "resources/particlesettings.h"

namespace KelvoGFX {

class iParticleEmitter : public Renderable {
public:
    ~iParticleEmitter() override = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;

    // The system's placement at the last and at this spawn step.
    KMAT::Matrix4 m_previousTransform;
    KMAT::Matrix4 m_currentTransform;
    ParticleSpawnSettings m_settings;
    ParticleDescription m_description;
};

class iParticleSystem : public Renderable {
public:
    ~iParticleSystem() override = default;
    virtual void AddEmitter(const std::string& name, const ParticleSpawnSettings& settings,
                            const ParticleDescription& description) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual int GetStatus() = 0;
    // Null for an index outside 0 .. count - 1.
    virtual iParticleEmitter* GetEmitter(int index) = 0;
    virtual int GetEmitterCount() = 0;
};

}  // namespace KelvoGFX
