/*
 * Plays a named sound from an audio emitter that follows the entity's transform. PostUpdate
 * compares m_soundName with the name last started, so assigning the field is enough to switch
 * sounds.
 */
#include "components/emitter.h"

#include "components/transform.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/audio.h"

namespace KENG {

KUTL::MetaType* Emitter::GetMeta() const { return KUTL::MetaOf<Emitter>(); }

void Emitter::Play() {
    if (!m_soundName.empty() && m_emitter) m_emitter->PlayEvent(m_soundName.c_str(), 1.0f, false);
    // Recorded even when nothing was played; otherwise PostUpdate would see a difference and stop
    // all events on each call.
    m_playingSoundName = m_soundName;
}

void Emitter::Initialize() {
    if (KAUD::System* system = Audio::SystemOf(*this)) system->CreateEmitter(&m_emitter);
    if (!m_emitter) return;
    // Placed before Play, so that the sound does not start at the emitter's old position.
    if (KUTL::KelvoPointer<Transform> transform = GetTransform()) m_emitter->SetPosition(transform->GetTranslation());
    if (!m_soundName.empty()) Play();
}

void Emitter::PostUpdate(float) {
    if (!m_emitter) return;
    if (KUTL::KelvoPointer<Transform> transform = GetTransform()) m_emitter->SetPosition(transform->GetTranslation());
    if (m_soundName != m_playingSoundName) {
        m_emitter->StopAllEvents();
        Play();
    }
}

void Emitter::Shutdown() {
    if (KAUD::System* system = Audio::SystemOf(*this)) system->RemoveEmitter(m_emitter);
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Emitter>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::Emitter, m_soundName);
}
KENG_REGISTER_ENGINE_TYPE(KENG::Emitter, "Emitter")
