/*
 * Checks the ticker that drives the editor from idle events, using a counter the tests set by
 * hand. While it runs, each idle event asks for another, and once a sixtieth of a second has
 * passed the frame, the engine and the frame's post step are called in that order. The time scale,
 * the restart after a stop and the FPS text are checked through the recorded calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frameticker.h"

namespace {

// Records each call of a tick in order.
struct Recorder : KEDT::TickTarget {
    void TickFrame(float dt) override { calls.push_back("frame " + Text(dt)); }
    void TickEngine(float dt) override { calls.push_back("engine " + Text(dt)); }
    void TickFramePost(float dt) override { calls.push_back("post " + Text(dt)); }
    void ShowTickRate(const wxString& text) override { shown.push_back(text.ToStdString()); }
    // Rounds to whole milliseconds so that float error in a step cannot break a text comparison.
    static std::string Text(float dt) { return std::to_string(static_cast<int>(dt * 1000.0f + 0.5f)) + "ms"; }
    std::vector<std::string> calls;
    std::vector<std::string> shown;
};

class FrameTickerTest : public ::testing::Test {
protected:
    // At 1000 counts a second the counter reads milliseconds. The lambda reads m_nowMs at each
    // call, so changing the member moves the ticker's clock.
    FrameTickerTest() { m_ticker.SetCounter([this] { return m_nowMs; }, 1000); }

    // An idle event at the given time; true when it asked for more.
    bool IdleAt(uint64_t ms) {
        m_nowMs = ms;
        wxIdleEvent idle;
        m_source.ProcessEvent(idle);
        return idle.MoreRequested();
    }
    std::vector<std::string> Take() { return std::exchange(m_target.calls, {}); }

    // The target and the source come before the ticker, which is built on them and is destroyed
    // first.
    Recorder m_target;
    wxEvtHandler m_source;
    KEDT::FrameTicker m_ticker{m_target, m_source};
    uint64_t m_nowMs = 1000;
};

TEST_F(FrameTickerTest, TicksAtMostSixtyTimesASecondWithTheWholeGap) {
    m_ticker.SetRunning(true);
    // Ten milliseconds are less than the 16.7 of a sixtieth, so nothing ticks, but the idle events
    // have to keep coming.
    EXPECT_TRUE(IdleAt(1010));
    EXPECT_TRUE(Take().empty());
    // The first tick runs with a step of 0.
    EXPECT_TRUE(IdleAt(1020));
    EXPECT_EQ(Take(), (std::vector<std::string>{"frame 0ms", "engine 0ms", "post 0ms"}));
    EXPECT_TRUE(IdleAt(1030));
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(IdleAt(1045));
    // The event at 1030 did not tick, and its 10 ms are not lost: the step is 1045 - 1020 = 25.
    EXPECT_EQ(Take(), (std::vector<std::string>{"frame 25ms", "engine 25ms", "post 25ms"}));
    EXPECT_TRUE(IdleAt(1062));
    EXPECT_EQ(Take().size(), 3u);
}

TEST_F(FrameTickerTest, TimeScaleScalesOnlyTheEnginesStep) {
    m_ticker.SetRunning(true);
    IdleAt(1020);
    Take();
    m_ticker.SetTimeScale(0.5f);
    IdleAt(1060);
    EXPECT_EQ(Take(), (std::vector<std::string>{"frame 40ms", "engine 20ms", "post 40ms"}));
}

TEST_F(FrameTickerTest, StoppedTickerLeavesIdleEventsAloneAndRestartsItsTimeFromNow) {
    m_ticker.SetRunning(true);
    IdleAt(1020);
    Take();
    m_ticker.SetRunning(false);
    EXPECT_FALSE(m_ticker.IsRunning());
    EXPECT_FALSE(IdleAt(5000));
    EXPECT_TRUE(Take().empty());
    m_nowMs = 6000;
    // The time restarts at 6000, so the next step is 30 ms and leaves out the pause. It is not 0
    // either; the zero step belongs to the ticker's very first tick.
    m_ticker.SetRunning(true);
    m_ticker.SetRunning(true);  // once bound, not twice
    IdleAt(6030);
    EXPECT_EQ(Take(), (std::vector<std::string>{"frame 30ms", "engine 30ms", "post 30ms"}));
}

TEST_F(FrameTickerTest, FpsTextAtTheFirstTickAfterSevenTenthsOfASecondAndEmptiedWhenHidden) {
    m_ticker.SetRunning(true);
    IdleAt(1020);  // step 0; the FPS time starts at -2 s
    m_ticker.ToggleFps();
    uint64_t now = 1020;
    for (int tick = 0; tick < 5; ++tick) IdleAt(now += 500);  // -2 + 2.5 s
    EXPECT_TRUE(m_target.shown.empty());
    IdleAt(now += 100);  // 0.6 s
    EXPECT_TRUE(m_target.shown.empty());
    IdleAt(now += 100);  // 0.7 s: the rate of this tick
    // The text shows the rate of this one tick, 1 / 0.1 s = 10, and not an average over the 2.7
    // seconds.
    EXPECT_EQ(m_target.shown, std::vector<std::string>{"FPS: 10.00"});
    IdleAt(now += 40);
    EXPECT_EQ(m_target.shown.size(), 1u);
    m_ticker.ToggleFps();
    // Hiding writes one empty text, and the 40 hidden ticks after it write nothing.
    EXPECT_EQ(m_target.shown.back(), "");
    for (int tick = 0; tick < 40; ++tick) IdleAt(now += 50);
    EXPECT_EQ(m_target.shown.size(), 2u);
    // Hidden, the time kept growing: shown again, the next tick writes.
    m_ticker.ToggleFps();
    // Twenty milliseconds are enough for a tick, and 1 / 0.02 s gives 50.
    IdleAt(now += 20);
    EXPECT_EQ(m_target.shown.back(), "FPS: 50.00");
}

}  // namespace
