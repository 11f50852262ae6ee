#pragma once
// Sound: makes the process-wide audio system, keeps the shared 2-D emitter
// for music and interface sounds, and every frame sets the "music" and
// "effects" category volumes from the game (both 0 while the game window is
// in the background) before it updates the audio system.

#include "engine/system.h"
#include "kaud/emitter.h"
#include "kaud/system.h"

namespace KENG {

class Audio : public System {
public:
    // Releases the shared emitter (nothing when its system is gone).
    ~Audio() override;
    // Creates the audio system when there is none, with the media path
    // "..\..\Resources\Audio" and 2000 channels, starts it (the result is not
    // looked at: a failed start leaves a system that answers "not loaded")
    // and creates the shared emitter.
    void Initialize() override;
    void Update(float dt) override;
    KUTL::MetaType* GetMeta() const override;
    // Removes the shared emitter, deletes the audio system and clears the
    // process-wide pointer.
    void Shutdown() override;

    // The game window: the engine's window outside the level editor, which
    // has none. True when there is one and another window has the focus.
    bool IsInBackground() const;
    // The audio system of the object's engine, null when there is none.
    static KAUD::System* SystemOf(const ReferenceObject& object);

    KAUD::System* system = nullptr;
    KUTL::KelvoPointer<KAUD::Emitter> m_sharedEmitter;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Audio)

KENG_RUNTIME_INCLUDE_FILE()
