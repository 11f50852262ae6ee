/*
 * Keeps a set of heap-allocated emitters, filled one by one or from an effect resource, and
 * advances them frame by frame. Update first rebuilds the set when the effect's reload count has
 * passed the one last loaded, then gives each ParticleEmitter the system's transform, lets it
 * spawn and lets it step its particles with the caller's entity list. The system owns its
 * emitters, and LoadEffect deletes them, so a pointer from GetEmitter does not outlive a load.
 */
#include "scene/particlesystem.h"

#include "scene/particleemitter.h"

namespace KelvoGFX {

ParticleSystem::ParticleSystem(DXDevice* device) : m_device(device) {}

ParticleSystem::~ParticleSystem() {
    DeleteEmitters();
}

void ParticleSystem::DeleteEmitters() {
    for (iParticleEmitter* emitter : m_emitters) {
        delete emitter;
    }
    m_emitters.clear();
}

void ParticleSystem::SetLayerMask(int mask) {
    iParticleSystem::SetLayerMask(mask);
    for (iParticleEmitter* emitter : m_emitters) {
        emitter->SetLayerMask(mask);
    }
}

void ParticleSystem::AddEmitter(const std::string& name, const ParticleSpawnSettings& settings,
                                const ParticleDescription& description) {
    auto* emitter = new ParticleEmitter(name, settings, description, m_device);
    // SetLayerMask reaches just the emitters already listed, so a new one has to take the current
    // mask here.
    emitter->SetLayerMask(GetLayerMask());
    m_emitters.push_back(emitter);
}

void ParticleSystem::Start() {
    m_running = true;
    for (iParticleEmitter* emitter : m_emitters) {
        emitter->Start();
    }
}

void ParticleSystem::Stop() {
    m_running = false;
    for (iParticleEmitter* emitter : m_emitters) {
        emitter->Stop();
    }
}

iParticleEmitter* ParticleSystem::GetEmitter(int index) {
    if (index < 0 || index >= GetEmitterCount()) {
        return nullptr;
    }
    return m_emitters[static_cast<size_t>(index)];
}

void ParticleSystem::LoadEffect(const KUTL::KelvoPointer<ParticleSystemResource>& effect) {
    // Runs ahead of the null check, so loading a null effect leaves the system empty.
    DeleteEmitters();
    // A copy: effect may be m_effect itself.
    KUTL::KelvoPointer<ParticleSystemResource> kept = effect;
    m_effect = kept;
    if (kept.Get() == nullptr) {
        return;
    }
    m_loadedVersion = kept->GetReloadCount();
    for (const ParticleSystemResource::EmitterRecord& record : kept->GetEmitters()) {
        AddEmitter(record.m_name, record.m_settings, record.m_description);
    }
}

void ParticleSystem::Update(float dt, std::vector<Scene::SceneEntity>& list) {
    if (m_effect.Get() != nullptr && m_effect->GetReloadCount() > m_loadedVersion) {
        LoadEffect(m_effect);
        // The reload made new emitters that nobody has started, so a running system has to start
        // them again.
        if (m_running) {
            Start();
        }
        SetLayerMask(GetLayerMask());
    }
    for (iParticleEmitter* emitter : m_emitters) {
        auto* own = dynamic_cast<ParticleEmitter*>(emitter);
        if (own == nullptr) continue;
        own->m_currentTransform = m_transform;
        own->SpawnStep(dt);
        own->ParticleStep(dt, list);
    }
}

}  // namespace KelvoGFX
