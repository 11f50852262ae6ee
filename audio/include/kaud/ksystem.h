#pragma once
// The audio system over the FMOD event layer. One exists per process,
// reachable through g_system.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kaud/kemitter.h"
#include "kaud/klistener.h"
#include "kaud/ksound.h"
#include "kaud/system.h"

namespace FMOD {
class EventSystem;
class EventProject;
}  // namespace FMOD

namespace KAUD {

class KSystem;

// Emitters and listeners in creation order (a removal moves the last one into
// the gap); a listener's place is its FMOD listener number.
struct Manager3D {
    std::vector<KUTL::KelvoPointer<KEmitter>> m_emitters;
    std::vector<KUTL::KelvoPointer<KListener>> m_listeners;
    KSystem* m_system = nullptr;

    void Update(float dt);
};

class KSystem : public System {
public:
    // mediaPath: the folder of "SUNDREL_AUDIO.fev"; maxChannels: the channel
    // count of the second start-up attempt in stereo.
    KSystem(const KUTL::Path& mediaPath, int maxChannels);
    // Stops every event and releases the project, the event system and the
    // sound device. Objects still held elsewhere then do nothing.
    ~KSystem() override;

    int RemoveEmitter(KUTL::KelvoPointer<Emitter> emitter) override;
    int RemoveListener(KUTL::KelvoPointer<Listener> listener) override;
    // Starts FMOD and loads the project: kFmodFailed when a call fails,
    // kMissing for an FMOD older than 4.44.20, kFailed when called again.
    int Initialize() override;
    int GetStatus() override;
    // kMissing unless loaded; kFailed when FMOD's update fails.
    int Update(float dt) override;
    KUTL::Path GetMediaPath() override { return m_mediaPath; }
    // kNotFound without a file of that name in the media folder; otherwise the
    // result of loading the sound, which is kept when it loaded.
    int LoadSound(const char* name) override;
    int CreateListener(KUTL::KelvoPointer<Listener>* listener) override;
    int CreateEmitter(KUTL::KelvoPointer<Emitter>* emitter) override;
    int SetCategoryVolume(const char* category, float volume) override;
    int GetCategoryVolume(const char* category, float* volume) override;
    int SetCategoryPlaying(const char* category, bool playing) override;
    int IsCategoryPlaying(const char* category, bool* playing) override;

    // True while the system has not been destroyed; shared with its objects.
    std::shared_ptr<const bool> AliveFlag() const { return m_alive; }

    FMOD::EventSystem* m_eventSystem = nullptr;
    FMOD::EventProject* m_project = nullptr;
    int m_speakerMode = 0;
    unsigned int m_driverCaps = 0;
    int m_maxChannels;
    bool m_loaded = false;
    KUTL::Path m_mediaPath;
    std::map<std::string, KUTL::KelvoPointer<KSound>> m_sounds;
    Manager3D m_manager;

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The process-wide system; null when there is none.
extern KSystem* g_system;

}  // namespace KAUD
