#pragma once
// What an effect file says about one emitter: when and how many particles it
// spawns, and how each particle moves, grows and fades over its life. The
// defaults are those of a value the file leaves out.

#include <cstdint>
#include <string>

#include "quaternion.h"
#include "vector4.h"

namespace KelvoGFX {

// A value drawn uniformly between min and max.
struct ParticleRange {
    float m_min;
    float m_max;
};

struct ParticleSpawnSettings {
    // Seconds between spawn events.
    float m_spawnIntervalMin = 0.25f;
    float m_spawnIntervalMax = 0.5f;
    int32_t m_particlesPerSpawnMin = 5;
    int32_t m_particlesPerSpawnMax = 5;
    // The emitter stops itself after spawning: one burst per start.
    bool m_burstMode = false;
    // The emission axis (w 0).
    KMAT::Vector4 m_direction = KMAT::Vector4(0.0f, 0.0f, 1.0f, 0.0f);
    // Half-angle of the emission cone, radians.
    float m_directionVarianceMin = 0.0f;
    float m_directionVarianceMax = 0.5f;
    // Pool size; 0 means 200.
    uint32_t m_maxParticles = 0;
};

struct ParticleDescription {
    // A model (".kmb") or a texture (".png") below the resource folder.
    std::string m_asset = "__DEFAULT__.png";
    ParticleRange m_lifeTime = {3.5f, 5.0f};
    ParticleRange m_speed = {20.0f, 20.0f};
    float m_gravity[3] = {0.0f, 0.0f, -10.0f};
    ParticleRange m_scaleStart = {0.0f, 0.0f};
    ParticleRange m_scaleEnd = {1.0f, 1.0f};
    bool m_additiveBlending = false;
    ParticleRange m_redStart = {0.0f, 0.0f};
    ParticleRange m_redEnd = {1.0f, 1.0f};
    ParticleRange m_greenStart = {0.0f, 0.0f};
    ParticleRange m_greenEnd = {1.0f, 1.0f};
    ParticleRange m_blueStart = {0.0f, 0.0f};
    ParticleRange m_blueEnd = {1.0f, 1.0f};
    ParticleRange m_opacityStart = {1.0f, 1.0f};
    ParticleRange m_opacityEnd = {0.0f, 0.0f};
    // Kept with the description; the simulation does not turn particles.
    KMAT::Quaternion m_rotationInit = KMAT::Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    ParticleRange m_rotationXStart = {0.0f, 0.0f};
    ParticleRange m_rotationXEnd = {1.0f, 1.0f};
    ParticleRange m_rotationYStart = {0.0f, 0.0f};
    ParticleRange m_rotationYEnd = {1.0f, 1.0f};
    ParticleRange m_rotationZStart = {0.0f, 0.0f};
    ParticleRange m_rotationZEnd = {1.0f, 1.0f};
    ParticleRange m_rotationSpeedStart = {0.0f, 0.0f};
    ParticleRange m_rotationSpeedEnd = {1.0f, 1.0f};
    // Particles live in the emitter's space and follow it.
    bool m_lockToEmitter = false;
};

}  // namespace KelvoGFX
