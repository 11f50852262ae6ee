#include "systems/audio.h"

#include "engine/engine.h"

namespace KENG {

KUTL::MetaType* Audio::GetMeta() const { return KUTL::MetaOf<Audio>(); }

void Audio::Update(float dt) {
    (void)dt;
    Engine* engine = GetEngine();
    Game* game = engine ? engine->GetGame().Get() : nullptr;
    if (!game) return;
    m_musicCategoryVolume = m_hasFocus ? game->m_musicVolume : 0.0f;
    m_effectsCategoryVolume = m_hasFocus ? game->m_effectsVolume : 0.0f;
}

}  // namespace KENG

// Registered without a base record: Audio is not found as a kind of System.
template <>
void KUTL::RegisterMeta<KENG::Audio>(KUTL::MetaType&) {}
KENG_REGISTER_ENGINE_TYPE(KENG::Audio, "Audio")
