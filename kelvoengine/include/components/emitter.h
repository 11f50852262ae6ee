#pragma once
// Plays sound events at its entity: the audio emitter follows the entity's
// translation, and the event named by m_soundName is kept playing on it.
// Other components of the entity play their own events on m_emitter.

#include <string>

#include "engine/component.h"
#include "kaud/emitter.h"

namespace KENG {

class Emitter : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Creates the audio emitter at the entity and plays m_soundName.
    void Initialize() override;
    // Follows the translation; a changed m_soundName stops every event on the
    // emitter and plays the new one.
    void PostUpdate(float dt) override;
    void Shutdown() override;

    KUTL::KelvoPointer<KAUD::Emitter> m_emitter;
    std::string m_soundName;
    std::string m_playingSoundName;

private:
    void Play();
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Emitter)

KENG_RUNTIME_INCLUDE_FILE()
