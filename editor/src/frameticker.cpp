/*
 * Turns the toolkit's idle events into frame ticks of more than about 1/60 second. While running,
 * OnIdle keeps asking for further idle events and Tick measures the time since the last accepted
 * tick.
 */
#include "frameticker.h"

#include <cstdio>

#include "performancecounter.h"

namespace KEDT {

FrameTicker::FrameTicker(TickTarget& target, wxEvtHandler& source)
    : m_target(target),
      m_source(source),
      m_counter([] { return static_cast<uint64_t>(KUTL::Performance::ReadCounter()); }),
      m_frequency(static_cast<uint64_t>(KUTL::Performance::GetCounterFrequency())) {
    // Tick divides by the frequency, so it must not be 0.
    if (m_frequency == 0) m_frequency = 1;
}

FrameTicker::~FrameTicker() { SetRunning(false); }

void FrameTicker::SetCounter(std::function<uint64_t()> counter, uint64_t frequency) {
    m_counter = std::move(counter);
    m_frequency = frequency > 0 ? frequency : 1;
}

void FrameTicker::SetRunning(bool running) {
    if (running) {
        if (m_running) return;
        m_source.Bind(wxEVT_IDLE, &FrameTicker::OnIdle, this);
        m_running = 1;
        // Time spent stopped is left out of the first tick.
        m_lastCounter = m_counter();
        return;
    }
    if (!m_running) return;
    m_source.Unbind(wxEVT_IDLE, &FrameTicker::OnIdle, this);
    m_running = 0;
}

void FrameTicker::ToggleFps() {
    if (m_showFps) {
        m_showFps = 0;
        m_target.ShowTickRate("");
        return;
    }
    m_showFps = 1;
}

void FrameTicker::OnIdle(wxIdleEvent& event) {
    // Without this, idle events would pause until other events arrive.
    event.RequestMore();
    if (m_running) Tick();
}

void FrameTicker::Tick() {
    const uint64_t now = m_counter();
    float dt = static_cast<float>(static_cast<double>(now - m_lastCounter) / static_cast<double>(m_frequency));
    // An early call leaves m_lastCounter alone, so time adds up: calls 10 ms and 20 ms after a
    // tick give one tick of 0.02.
    if (!(dt > 0.0166667f)) return;
    if (m_restart) {
        m_restart = 0;
        dt = 0.0f;
    }
    m_lastCounter = now;
    m_target.TickFrame(dt);
    // The time scale affects the engine alone; the frame calls get real time.
    m_target.TickEngine(dt * m_timeScale);
    m_target.TickFramePost(dt);
    m_fpsTime += dt;
    if (m_showFps && m_fpsTime >= 0.7f) {
        char text[255];
        // The rate of this one tick, not an average: 0.02 shows 50.00.
        std::snprintf(text, sizeof text, "FPS: %.2f", 1.0 / static_cast<double>(dt));
        m_target.ShowTickRate(text);
        m_fpsTime = 0.0f;
    }
}

}  // namespace KEDT
