/*
 * Simulates particles from a pool of fixed size and turns the living ones into scene entries.
 * SpawnStep works out how many spawn events are due and places them along the emitter's path since
 * the last step; Spawn fills in one particle. ParticleStep then moves, ages and lists the
 * particles, returning expired ones to the free ring. A particle is either in m_live or in the
 * ring, so the size of m_live tells whether one can be taken.
 */
#include "scene/particleemitter.h"

#include <algorithm>
#include <cmath>

#include "device/dxdevice.h"
#include "random.h"
#include "resources/model.h"
#include "resources/resourcemanager.h"
#include "resources/texture.h"
#include "stringutils.h"

namespace KelvoGFX {

namespace {

constexpr uint32_t kDefaultMaxParticles = 200;
constexpr float kTwoPi = 6.2831855f;

float Draw(float min, float max) {
    return min + KMAT::RandomFloat() * (max - min);
}

float Draw(const ParticleRange& range) {
    return Draw(range.m_min, range.m_max);
}

float Lerp(float start, float end, float t) {
    return start + (end - start) * t;
}

// The first mesh of the tree, depth-first, a node before its children.
Mesh* FirstMesh(Node* node) {
    if (node == nullptr) return nullptr;
    if (Mesh* mesh = node->GetMeshPointer().Get()) return mesh;
    for (unsigned i = 0; i < node->GetChildCount(); ++i) {
        if (Mesh* mesh = FirstMesh(node->GetChild(i))) return mesh;
    }
    return nullptr;
}

}  // namespace

ParticleEmitter::ParticleEmitter(const std::string& name, const ParticleSpawnSettings& settings,
                                 const ParticleDescription& description, DXDevice* device)
    : m_device(device), m_name(name) {
    m_settings = settings;
    m_description = description;
    // Zero cannot be used as a size, since the ring positions are taken modulo the pool size.
    if (m_settings.m_maxParticles == 0) {
        m_settings.m_maxParticles = kDefaultMaxParticles;
    }
    KMAT::Vector4& d = m_settings.m_direction;
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A zero direction is kept as it is; Spawn then spreads particles around the Z axis.
    if (length > 0.0f) {
        d.x /= length;
        d.y /= length;
        d.z /= length;
    }

    ResourceManager* resources = m_device != nullptr ? m_device->GetResourceManager() : nullptr;
    if (resources != nullptr) {
        const std::string& asset = m_description.m_asset;
        // Only the text after the last dot counts, in lower case: "smoke.v2.PNG" is loaded as a
        // texture.
        size_t dot = asset.rfind('.');
        std::string extension = dot != std::string::npos ? asset.substr(dot + 1) : std::string();
        KUTL::ToLower(extension);
        if (extension == "kmb") {
            m_model = resources->GetModel(asset);
        } else if (extension == "png") {
            m_texture = resources->GetTexture(asset);
        }
        // Textures, unknown extensions and models that were not found are all drawn on the default
        // quad.
        if (m_model.Get() == nullptr) {
            m_model = resources->GetModel("__DEFAULT_QUAD__");
        }
    }

    // m_free and m_live point into m_pool, so it must not be resized after this.
    m_pool.resize(m_settings.m_maxParticles);
    m_live.reserve(m_pool.size());
    m_free.resize(m_pool.size());
    for (size_t i = 0; i < m_pool.size(); ++i) {
        m_free[i] = &m_pool[i];
    }
    m_freeCount = static_cast<int>(m_pool.size());
}

void ParticleEmitter::Start() {
    if (m_running) return;
    m_running = true;
    m_previousTransform = m_currentTransform;
    // A negative timer means that a spawn is already due, so a positive interval gives particles
    // in the first step instead of after a wait.
    m_spawnTimer = -m_settings.m_spawnIntervalMin;
}

// Ends spawning only; ParticleStep still carries the living particles to the end of their lives.
void ParticleEmitter::Stop() {
    m_running = false;
}

// The caller must know that a particle is free, as the count is not checked. SpawnStep ensures
// this by comparing m_live with the pool.
ParticleEmitter::Particle* ParticleEmitter::TakeFree() {
    Particle* particle = m_free[static_cast<size_t>(m_freeFront)];
    m_freeFront = (m_freeFront + 1) % static_cast<int>(m_free.size());
    --m_freeCount;
    return particle;
}

void ParticleEmitter::GiveFree(Particle* particle) {
    int size = static_cast<int>(m_free.size());
    // The free entries run from m_freeFront and wrap around: in a ring of 4 with the front at 3
    // and two entries, slots 3 and 0 are taken and the returned particle goes to slot 1.
    m_free[static_cast<size_t>((m_freeFront + m_freeCount) % size)] = particle;
    ++m_freeCount;
}

void ParticleEmitter::SpawnStep(float dt) {
    if (!m_running) return;
    if (m_firstStep) {
        // Nothing to spread along before the system was first placed.
        m_previousTransform = m_currentTransform;
    }
    m_spawnTimer -= dt;
    const ParticleSpawnSettings& s = m_settings;
    float interval = Draw(s.m_spawnIntervalMin, s.m_spawnIntervalMax);

    // Counted in double: a tiny interval gives more events than an int holds.
    double events = 1.0;
    // An interval of 0 means one event per step and leaves the timer out of it, which also avoids
    // the division.
    if (interval != 0.0f) {
        double e = -static_cast<double>(m_spawnTimer) / interval;
        // With the timer at -0.05 and an interval of 0.02 the quotient is 2.5, so 3 events run and
        // the timer ends at 0.01. A timer of 0.25 with an interval of 0.1 gives -2: nothing
        // spawns, but the timer drops to 0.05, so a long wait drawn earlier does not outlast a
        // shorter interval.
        events = e > 0.0 ? std::ceil(e) : (e < 0.0 ? std::trunc(e) : 0.0);  // NaN: none
        m_spawnTimer = static_cast<float>(m_spawnTimer + events * interval);
    }
    // No more events than the pool has particles: each spawns at least one
    // particle unless the pool is full.
    int run = static_cast<int>(std::min(std::max(events, 0.0), static_cast<double>(m_pool.size())));

    // Rotation and scale come from the current transform; only the translation in column 3 is
    // interpolated.
    KMAT::Matrix4 placement = m_currentTransform;
    const KMAT::Matrix4& from = m_previousTransform;
    const KMAT::Matrix4& to = m_currentTransform;
    for (int i = 0; i < run; ++i) {
        // Four events fall at 0, 0.25, 0.5 and 0.75 of the way. The end point is left out because
        // the next step starts there.
        float f = static_cast<float>(i) / static_cast<float>(run);
        for (int row = 0; row < 3; ++row) {
            placement(row, 3) = from(row, 3) + (to(row, 3) - from(row, 3)) * f;
        }
        if (m_live.size() < m_pool.size()) {
            float u = KMAT::RandomFloat();
            // Adding 0.5 rounds to the nearest whole number: for 2 to 5 particles and u = 0.5 the
            // count is 2 + int(1.5 + 0.5) = 4.
            int count = s.m_particlesPerSpawnMin +
                        static_cast<int>(u * static_cast<float>(s.m_particlesPerSpawnMax - s.m_particlesPerSpawnMin) +
                                         0.5f);
            for (int n = 0; n < count && m_live.size() < m_pool.size(); ++n) {
                Spawn(placement);
            }
        }
        if (s.m_burstMode) {
            Stop();
        }
    }
    m_previousTransform = m_currentTransform;
    m_firstStep = false;
}

// Needs a free particle. A locked particle starts at the origin and keeps its velocity in emitter
// space, because ParticleStep applies the emitter's transform later. A free one gets its world
// position and velocity here and no longer depends on the emitter.
void ParticleEmitter::Spawn(const KMAT::Matrix4& placement) {
    const ParticleDescription& d = m_description;
    const KMAT::Vector4& axis = m_settings.m_direction;
    bool locked = d.m_lockToEmitter;

    KMAT::Vector4 position(0.0f, 0.0f, 0.0f, 0.0f);
    if (!locked) {
        position = KMAT::Vector4(placement(0, 3), placement(1, 3), placement(2, 3), 0.0f);
    }
    float a = Draw(m_settings.m_directionVarianceMin, m_settings.m_directionVarianceMax);
    float b = KMAT::RandomFloat() * kTwoPi;
    // Builds a direction at angle a from the Z axis, turned by b around it.
    KMAT::Vector3 local(std::cos(b) * std::sin(a), std::sin(b) * std::sin(a), std::cos(a));
    local.Normalize();
    float speed = Draw(d.m_speed);
    // Turns the Z axis onto the emitter's direction, first by the tilt about Y and then by the
    // heading about Z. For the direction (1, 0, 0) the tilt is 90 degrees and the heading 0.
    KMAT::Matrix4 turn = KMAT::Matrix4::RotationZ(std::atan2(axis.y, axis.x)) *
                         KMAT::Matrix4::RotationY(std::atan2(std::sqrt(axis.x * axis.x + axis.y * axis.y), axis.z));
    KMAT::Vector3 velocity = turn.TransformDirection(local * speed);
    if (!locked) {
        velocity = placement.TransformDirection(velocity);
    }

    Particle* particle = TakeFree();
    m_live.push_back(particle);
    particle->m_previousTransform = KMAT::Matrix4::Identity();
    // Both fields get the same drawn value; ParticleStep recognises a new particle by their being
    // equal.
    particle->m_lifeTime = particle->m_life = Draw(d.m_lifeTime);
    particle->m_position = position;
    particle->m_velocity = KMAT::Vector4(velocity, 0.0f);
    KMAT::Matrix4 orientation;
    for (int column = 0; column < 3; ++column) {
        // Dividing each column by its length removes the emitter's scale, so a free particle is
        // sized by its own scale values alone. A column of length 0 is copied unchanged.
        float length = std::sqrt(placement(0, column) * placement(0, column) +
                                 placement(1, column) * placement(1, column) +
                                 placement(2, column) * placement(2, column));
        for (int row = 0; row < 3; ++row) {
            orientation(row, column) = length > 0.0f ? placement(row, column) / length : placement(row, column);
        }
    }
    particle->m_orientation = orientation;
    particle->m_scaleStart = Draw(d.m_scaleStart);
    particle->m_scaleEnd = Draw(d.m_scaleEnd);
    particle->m_colorStart = Color(Draw(d.m_redStart), Draw(d.m_greenStart), Draw(d.m_blueStart), Draw(d.m_opacityStart));
    particle->m_colorEnd = Color(Draw(d.m_redEnd), Draw(d.m_greenEnd), Draw(d.m_blueEnd), Draw(d.m_opacityEnd));
}

void ParticleEmitter::ParticleStep(float dt, std::vector<Scene::SceneEntity>& list) {
    Mesh* mesh = m_model.Get() != nullptr ? FirstMesh(m_model->GetScene()) : nullptr;
    // Without a mesh the particles are neither moved nor aged.
    if (mesh == nullptr) return;
    const ParticleDescription& d = m_description;
    FrameStatistics* statistics = m_device != nullptr ? m_device->GetFrameStatistics() : nullptr;

    size_t kept = 0;
    for (size_t n = 0; n < m_live.size(); ++n) {
        Particle* p = m_live[n];
        // A particle whose life would run out in this step is retired without being drawn. This
        // also keeps a lifetime of 0 from reaching the division below, as long as dt is not
        // negative.
        if (p->m_life - dt <= 0.0f) {
            GiveFree(p);
            continue;
        }
        // Survivors move forward over the retired ones in the same vector and keep their order;
        // kept cannot pass n, so no unread entry is overwritten.
        m_live[kept++] = p;
        // Velocity is updated first and the new value moves the position. Gravity acts in emitter
        // space for locked particles and in world space for free ones.
        for (int axis = 0; axis < 3; ++axis) {
            (&p->m_velocity.x)[axis] += d.m_gravity[axis] * dt;
            (&p->m_position.x)[axis] += (&p->m_velocity.x)[axis] * dt;
        }
        KMAT::Matrix4 translation = KMAT::Matrix4::Translation(p->m_position.x, p->m_position.y, p->m_position.z);
        KMAT::Matrix4 world = d.m_lockToEmitter ? m_currentTransform * translation : translation * p->m_orientation;
        // Runs from 0 at birth towards 1: with a lifetime of 2 and 0.5 left it is 0.75. Life is
        // reduced only at the end of the loop, so the first entry shows the exact start scale and
        // colour.
        float t = std::clamp(1.0f - p->m_life / p->m_lifeTime, 0.0f, 1.0f);
        float scale = Lerp(p->m_scaleStart, p->m_scaleEnd, t);
        world *= KMAT::Matrix4::Scale(scale, scale, scale);
        Color colour(Lerp(p->m_colorStart.r, p->m_colorEnd.r, t), Lerp(p->m_colorStart.g, p->m_colorEnd.g, t),
                     Lerp(p->m_colorStart.b, p->m_colorEnd.b, t), Lerp(p->m_colorStart.a, p->m_colorEnd.a, t));
        // A new particle has no earlier position. Using the current matrix gives it zero motion
        // instead of a jump from the identity matrix set in Spawn.
        if (p->m_life == p->m_lifeTime) {
            p->m_previousTransform = world;
        }

        Scene::SceneEntity entry;
        entry.m_world = world;
        entry.m_previousWorld = p->m_previousTransform;
        entry.m_mesh = mesh;
        entry.m_textures[0] = m_texture;
        entry.m_textures[1] = m_texture;
        entry.m_color = colour;
        entry.SetLayerMask(GetLayerMask());
        entry.m_additive = d.m_additiveBlending;
        entry.m_entryFlagB = m_texture.Get() != nullptr;
        list.push_back(entry);
        if (statistics != nullptr) ++statistics->particles;

        // Stored after the entry has taken the old value, so the next step sees this step's matrix
        // as the previous one.
        p->m_previousTransform = world;
        p->m_life -= dt;
    }
    m_live.resize(kept);
}

}  // namespace KelvoGFX
