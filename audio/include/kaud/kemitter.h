#pragma once
// The emitter of the audio system: its events in play order.

#include <memory>
#include <vector>

#include "kaud/emitter.h"
#include "kaud/kevent.h"
#include "kelvopointer.h"

namespace KAUD {

class KSystem;

class KEmitter : public Emitter {
public:
    explicit KEmitter(KSystem* system);
    // Stops its events (nothing when its system is gone).
    ~KEmitter() override;

    void SetPosition(const KMAT::Vector3& position) override { m_position = position; }
    KMAT::Vector3 GetPosition() override { return m_position; }
    int PlayEvent(const char* name, float volume, bool reuse) override;
    int StopEvent(const char* name) override;
    int StopAllEvents() override;
    int SetEventVolume(const char* name, float volume) override;
    int SetEventParameter(const char* event, const char* parameter, float value) override;
    int GetEventParameter(const char* event, const char* parameter, float* value) override;
    int IsEventPlaying(const char* name, bool* playing) override;

    // Hands its position and velocity to every event, starts the new ones and
    // drops those that no longer play. kFmodFailed when a call fails.
    int Update(float dt);

    std::vector<KUTL::KelvoPointer<KEvent>> m_events;
    bool m_firstUpdate = true;
    KMAT::Vector3 m_position;
    KMAT::Vector3 m_previousPosition;
    KSystem* m_system;

private:
    // The index of the first event of that name, -1 when none.
    int Find(const char* name) const;
    // Releases the event at the index (it stops) and moves the last one there.
    void Drop(size_t index);
    bool SystemAlive() const { return m_systemAlive && *m_systemAlive; }

    std::shared_ptr<const bool> m_systemAlive;
};

}  // namespace KAUD
