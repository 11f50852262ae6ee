// The intro, the title menu and the results screen on the test road: fixed
// steps, keys and pads from the scripted source.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "fmod/fmodlayer.h"
#include "gametest/fixturetree.h"
#include "kaud/emitter.h"
#include "kaud/ksystem.h"
#include "racetest/racetest.h"
#include "scene/sprite.h"
#include "testsupport/capture.h"

#include "engine/entity.h"
#include "framework/controller.h"
#include "game/frontend.h"
#include "game/intro.h"
#include "game/resultsmenu.h"
#include "game/veymenu.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Runs a front-end mode next to the game instead of as its current mode. The fixture therefore
// owns the mode, updates it after each engine step and must shut it down itself.
class FrontEndTest : public racetest::RaceTrackTest {
protected:
    void PrepareTree(const std::filesystem::path& resources) override {
        gametest::FixtureTree tree(resources.parent_path().string());
        ASSERT_TRUE(tree.LinkGameSoundProject());
        ASSERT_TRUE(tree.WritePicture("Textures\\UI\\t_ui_victory.png", 64, 32, 0x090909FFu));
        // The winner picture is 128 x 64, the size the quarter cells in the winner test are
        // computed for.
        ASSERT_TRUE(tree.WritePicture("Textures\\UI\\t_ui_victory_player.png", 128, 64, 0x090909FFu));
    }
    // Frame numbers count from the load, so 1 is the next Frame.
    void Keys(const std::string& script) { ASSERT_TRUE(m_engine->LoadScript(script)); }
    // A mode made by the factory and set up as a level's would be, run by
    // Frame (an engine step, then the mode's own update).
    template <typename T>
    T& Open(const char* name) {
        m_mode = Engine().m_factory.Create(name).DynamicCast<KENG::GameMode>();
        T* mode = dynamic_cast<T*>(m_mode.Get());
        EXPECT_NE(mode, nullptr) << name;
        // Keeps what Initialize prints out of the test log.
        testsupport::CaptureStdout quiet;
        mode->Initialize();
        return *mode;
    }
    void Frame(float dt = kStep) {
        // The engine step comes first so that the mode sees this frame's input and not that of the
        // frame before.
        Step(dt);
        m_mode->Update(dt);
    }
    void TearDown() override {
        // The mode is shut down and released while the engine still exists; the base TearDown
        // comes last.
        if (m_mode.Get()) m_mode->Shutdown();
        m_mode = KUTL::KelvoPointer<KENG::GameMode>();
        RaceTrackTest::TearDown();
    }
    // A hand-over needs both parts, the mode and the level; either one alone does not count.
    bool LobbyRequested() { return Game().m_requestedGameMode == "Lobby" && Game().m_pendingLevel == "Hangar"; }
    void ClearRequest() {
        Game().m_requestedGameMode.clear();
        Game().m_pendingLevel.clear();
    }
    static const KelvoGFX::Sprite& Drawn(const KUTL::KelvoPointer<KelvoGFX::iSprite>& sprite) {
        return *dynamic_cast<const KelvoGFX::Sprite*>(sprite.Get());
    }

    KUTL::KelvoPointer<KENG::GameMode> m_mode;
};

TEST_F(FrontEndTest, IntroSkipsToTheLobbyOnAPressMadeWithinIt) {
    VRN::Player& player = AddPlayer(0);
    // Nonzero values, so that the reset by the intro can be seen.
    player.m_score = 3;
    player.m_checkPointsReached = 7;
    VRN::Intro& intro = Open<VRN::Intro>("Intro");
    Keys("1 key down 0x0D\n");  // Enter in the first frame
    Frame();
    EXPECT_TRUE(LobbyRequested());
    EXPECT_EQ(player.m_score, 0);
    EXPECT_EQ(player.m_checkPointsReached, 0);
    // The frame that takes the press still counts towards the clock.
    EXPECT_NEAR(intro.m_elapsed, kStep, 1e-6f);
}

// The intro takes over the music: the race's stops, the menu's plays (once,
// however often it is asked for).
TEST_F(FrontEndTest, TheIntroStopsTheRaceMusicAndPlaysTheMenuMusic) {
    Step(kStep);
    ASSERT_NE(KAUD::g_system, nullptr);
    KAUD::Emitter* music = VRN::SharedEmitter(Game());
    ASSERT_NE(music, nullptr);
    music->PlayEvent("mus/mus_race", 1.0f, false);
    // The menu music already plays before the intro opens, so a second instance would show up in
    // the count of 1 below.
    music->PlayEvent("mus/mus_menu", 1.0f, true);
    Step(kStep);
    // Counts the live instances of one event, which tells a stopped event (0) from one started
    // twice (2).
    auto playing = [](const char* event) {
        int count = 0;
        for (const FMODLayer::InstanceView& instance : FMODLayer::ListInstances(KAUD::g_system->m_eventSystem))
            if (instance.name == event) ++count;
        return count;
    };
    ASSERT_EQ(playing("mus/mus_race"), 1);
    Open<VRN::Intro>("Intro");
    Frame();
    Frame();
    EXPECT_EQ(playing("mus/mus_race"), 0);
    EXPECT_EQ(playing("mus/mus_menu"), 1);
}

TEST_F(FrontEndTest, IntroIgnoresALongFrameAHeldKeyAndAClickWithoutAMousePosition) {
    VRN::Intro& intro = Open<VRN::Intro>("Intro");
    Keys("1 key down 0x20\n");  // Space, in a frame of 0.25 s
    Frame(0.25f);
    EXPECT_FALSE(LobbyRequested());
    // A frame of 0.25 s is skipped whole: it neither advances the clock nor takes the press made
    // in it.
    EXPECT_EQ(intro.m_elapsed, 0.0f);
    Frame();  // still held: not a press
    EXPECT_FALSE(LobbyRequested());
    // Space is let go first. The click then comes with the mouse at x = -5, outside the window,
    // and is not taken as a press.
    Keys("1 key up 0x20\n2 mouse move -5 10\n3 mouse down left\n");
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_FALSE(LobbyRequested());
    // Pad 2 connects in the first frame and presses in the second, so a pad other than the first
    // can skip the intro too.
    Keys("1 pad 2 connect\n2 pad 2 down b\n");
    Frame();
    Frame();
    EXPECT_TRUE(LobbyRequested());
}

TEST_F(FrontEndTest, IntroStatesFollowTheClock) {
    VRN::Intro& intro = Open<VRN::Intro>("Intro");
    // The pairs straddle the limits: state 1 still holds at 6.0 and is gone one step later, and
    // state 2 still holds at 12.5 and is gone at 12.625.
    struct Case {
        float until;
        int state;
    };
    // 0.125 adds up exactly in floats.
    for (const Case& c : {Case{6.0f, 1}, Case{6.125f, 0}, Case{6.625f, 2}, Case{12.5f, 2}, Case{12.625f, 0}}) {
        while (intro.m_elapsed < c.until) Frame(0.125f);
        EXPECT_EQ(intro.m_state, c.state) << c.until;
    }
    EXPECT_FALSE(Drawn(intro.m_schoolLogo).IsVisible());
    EXPECT_FALSE(Drawn(intro.m_teamTitle).IsVisible());
}

TEST_F(FrontEndTest, TheTitleWaitsTwoSecondsThenWashesWhiteAndHandsOverHalfASecondLater) {
    VRN::VeyMenu& title = Open<VRN::VeyMenu>("VeyMenu");
    // Held for three seconds, well past the wait, the key still does nothing: the title wants a
    // new press, not a key that is down.
    Keys("1 key down 0x0D\n");  // held from the start
    for (int i = 0; i < 60 * 3; ++i) Frame();
    EXPECT_FALSE(title.m_pressed);
    // Release and press lie in separate frames, hence two Frame calls before the check.
    Keys("1 key up 0x0D\n2 key down 0x0D\n");
    Frame();
    Frame();
    ASSERT_TRUE(title.m_pressed);
    int frames = 0;
    while (!LobbyRequested() && frames < 120) {
        Frame();
        ++frames;
    }
    // Half a second is 30 frames; the tolerance allows about two frames either way for where the
    // press and the request fall.
    EXPECT_NEAR(frames * kStep, 0.5f, 2.5f * kStep);
    EXPECT_FLOAT_EQ(Drawn(title.m_fadeOut).GetColor().a, 1.0f);
}

TEST_F(FrontEndTest, TheTitleIgnoresPressesUpToTwoSeconds) {
    VRN::VeyMenu& title = Open<VRN::VeyMenu>("VeyMenu");
    std::string script;
    // Taps of two frames down and two up, the last press at frame 117, all before the 120 frames
    // that make two seconds.
    for (int frame = 1; frame < 118; frame += 4)
        script += std::to_string(frame) + " key down 0x20\n" + std::to_string(frame + 2) + " key up 0x20\n";
    Keys(script);
    for (int i = 0; i < 119; ++i) Frame();  // just short of two seconds
    EXPECT_FALSE(title.m_pressed);
}

// The picture is a grid of two by two cells given as x, y, width, height. The column is the
// winner's number modulo 2 and the row is the number divided by 2, so 3 gives (64, 32). With no
// winner, -1, the first cell is used.
TEST(ResultsWinner, TheHighestScoreWinsTheLowerNumberOnATieAndItsQuarterShows) {
    struct Cell {
        int winner;
        std::array<float, 4> cell;
    };
    for (const Cell& c : {Cell{0, {0, 0, 64, 32}}, Cell{1, {64, 0, 64, 32}}, Cell{2, {0, 32, 64, 32}},
                          Cell{3, {64, 32, 64, 32}}, Cell{-1, {0, 0, 64, 32}}})
        EXPECT_EQ(VRN::VictoryCell(c.winner, 128, 64), c.cell) << c.winner;
}

TEST_F(FrontEndTest, TheResultsPickTheWinnerBeforeClearingTheScoresAndHandOverOnTheFirstFrame) {
    // Players 1 and 2 tie at 4 and 1 wins; in the third case 2 is added before 1, so the order of
    // joining must not decide a tie. Without players the answer is -1.
    struct Case {
        std::vector<std::pair<int, int>> scores;  // number, score
        int winner;
    };
    for (const Case& c : {Case{{{0, 1}, {1, 4}, {2, 4}}, 1}, Case{{{0, 0}, {3, 2}}, 3}, Case{{{2, 0}, {1, 0}}, 1},
                          Case{{}, -1}}) {
        Game().m_controllers.clear();
        for (const auto& [number, score] : c.scores) AddPlayer(number).m_score = score;
        // Must be asked before Open: Initialize clears the scores, after which every player would
        // be tied at 0.
        EXPECT_EQ(VRN::PickWinner(Game()), c.winner);
        Open<VRN::ResultsMenu>("ResultsMenu");
        for (const auto& [number, controller] : Game().m_controllers) EXPECT_EQ(controller->m_score, 0) << number;
        // Drops the request left by the case before, which would otherwise pass the check below.
        ClearRequest();
        Keys("1 key down 0x1B\n2 key up 0x1B\n");  // Escape in the first frame
        Frame();
        EXPECT_TRUE(LobbyRequested()) << c.winner;
        // Plays the key's release, so that Escape is a new press in the next case.
        Frame();
        // Open replaces m_mode without shutting the old one down, so each case ends its own.
        m_mode->Shutdown();
    }
}

}  // namespace
