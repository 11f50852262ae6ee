/*
 * Runs the sound system's life and passes it the game's volumes. Initialize must come first: it
 * takes or creates the global system and the shared emitter. Update then sets the volumes before
 * advancing the system, and Shutdown deletes it and nulls the pointer, so later calls to either do
 * nothing.
 */
#include "systems/audio.h"

#include "engine/engine.h"
#include "kaud/ksystem.h"
#include "window/winuser.h"

namespace KENG {

namespace {

constexpr int kChannels = 2000;
const char* const kMediaPath = "..\\..\\Resources\\Audio";

}  // namespace

KUTL::MetaType* Audio::GetMeta() const { return KUTL::MetaOf<Audio>(); }

Audio::~Audio() { m_sharedEmitter = KUTL::KelvoPointer<KAUD::Emitter>(); }

void Audio::Initialize() {
    // An existing global system is reused, and the path and channel count here then have no
    // effect.
    if (!KAUD::g_system) KAUD::g_system = new KAUD::KSystem(KUTL::Path(kMediaPath), kChannels);
    system = KAUD::g_system;
    system->Initialize();
    system->CreateEmitter(&m_sharedEmitter);
}

KAUD::System* Audio::SystemOf(const ReferenceObject& object) {
    KUTL::KelvoPointer<Audio> audio = object.GetSystem<Audio>();
    return audio ? audio->system : nullptr;
}

bool Audio::IsInBackground() const {
    Engine* engine = GetEngine();
    // With the editor open or no window, sound keeps playing regardless of focus.
    if (!engine || engine->m_launchOptions.openEditor || !engine->m_windowHandle) return false;
    return GetFocus() != static_cast<HWND>(engine->m_windowHandle);
}

void Audio::Update(float dt) {
    if (!system) return;
    Engine* engine = GetEngine();
    if (Game* game = engine ? engine->GetGame().Get() : nullptr) {
        const bool background = IsInBackground();
        // The game's own values stay untouched, so regaining focus restores them.
        system->SetCategoryVolume("music", background ? 0.0f : game->m_musicVolume);
        system->SetCategoryVolume("effects", background ? 0.0f : game->m_effectsVolume);
    }
    system->Update(dt);
}

void Audio::Shutdown() {
    if (!system) return;
    // The emitter goes while its system still exists, and the global is cleared before the delete.
    system->RemoveEmitter(m_sharedEmitter);
    if (KAUD::g_system == system) KAUD::g_system = nullptr;
    delete system;
    system = nullptr;
}

}  // namespace KENG

// Registered without a base record: Audio is not found as a kind of System.
template <>
void KUTL::RegisterMeta<KENG::Audio>(KUTL::MetaType& meta) {
    KUTL_META_MEMBER(meta, KENG::Audio, system);
    meta.FindMember("system")->m_serializable = false;
}
KENG_REGISTER_ENGINE_TYPE(KENG::Audio, "Audio")
