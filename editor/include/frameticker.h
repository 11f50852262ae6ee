#pragma once
// The editor's clock: bound to the frame's idle events, it ticks the frame
// and the engine at most 60 times a second with the time since the last tick
// that ran (the first tick gets 0), the engine's step scaled by the time
// warp, and writes the rate of a tick into the status bar every 0.7 s while
// the FPS display is on.

#include <cstdint>
#include <functional>

#include <wx/event.h>
#include <wx/string.h>

namespace KEDT {

// What a tick drives, in this order: the frame's update, the engine's frame,
// the frame's post-update; and where the FPS text goes.
class TickTarget {
public:
    virtual ~TickTarget() = default;
    virtual void TickFrame(float dt) = 0;
    virtual void TickEngine(float dt) = 0;
    virtual void TickFramePost(float dt) = 0;
    virtual void ShowTickRate(const wxString& text) = 0;
};

class FrameTicker {
public:
    // Ticks target from the idle events of source, reading the process's
    // performance counter with its frequency.
    FrameTicker(TickTarget& target, wxEvtHandler& source);
    ~FrameTicker();
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;

    // Test seam: another counter and its counts per second.
    void SetCounter(std::function<uint64_t()> counter, uint64_t frequency);

    // True binds the idle handler and starts the time from now (nothing when
    // already running); false unbinds it.
    void SetRunning(bool running);
    bool IsRunning() const { return m_running != 0; }
    // Shows the FPS text from the next tick on, or hides it (field emptied).
    void ToggleFps();
    void SetTimeScale(float scale) { m_timeScale = scale; }
    float GetTimeScale() const { return m_timeScale; }

    // Asks for more idle events, then ticks while running.
    void OnIdle(wxIdleEvent& event);
    // One tick, unless less than 1/60 s has passed since the last one.
    void Tick();

private:
    TickTarget& m_target;
    wxEvtHandler& m_source;
    std::function<uint64_t()> m_counter;
    uint64_t m_frequency = 1;

    uint8_t m_running = 0;
    uint8_t m_showFps = 0;
    uint8_t m_restart = 1;
    uint64_t m_lastCounter = 0;
    float m_fpsTime = -2.0f;
    float m_timeScale = 1.0f;
};

}  // namespace KEDT
