/*
 * Checks how a race opens: a white cover that fades, a camera ride along the start rails, and a
 * timer that brings the countdown, the start and the change from menu music to race music. The
 * timer waits for the ride to end, while the fade keeps a timer of its own. Most tests add a
 * player, load the race and step the whole engine; the one on the timer calls the sequence and the
 * audio system directly, to look between them. The rest cover a zero step, missing rails and the
 * editor, where the race starts without a countdown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "device/dxdevice.h"
#include "kaud/kemitter.h"
#include "kaud/system.h"
#include "scene/sprite.h"

#include "components/splinecamera.h"
#include "menus/menumanager.h"
#include "racetest/raceinterface.h"
#include "racetest/shiptest.h"
#include "systems/audio.h"

namespace {

const char* const kCountdown = "sfx_ui/sfx_ui_countdown";
const char* const kRaceMusic = "mus/mus_race";
const char* const kMenuMusic = "mus/mus_menu";

class StartSequenceTest : public racetest::ShipTest {
protected:
    KAUD::KEmitter& Music() {
        return *dynamic_cast<KAUD::KEmitter*>(Engine().GetSystem<KENG::Audio>()->m_sharedEmitter.Get());
    }
    // Null when the shared emitter holds no event of that name, which the tests take as not
    // playing.
    const KAUD::KEvent* Playing(const char* name) { return Event(Music(), name); }
    KelvoGFX::Sprite& Fade() { return *dynamic_cast<KelvoGFX::Sprite*>(Race().m_fadeSprite.Get()); }
    KAUD::System& Sound() { return *Engine().GetSystem<KENG::Audio>()->system; }
    float Master() {
        // Starts at a value no test expects, so a query that writes nothing cannot pass for a real
        // volume.
        float volume = -1.0f;
        Sound().GetCategoryVolume("master", &volume);
        return volume;
    }
    // Steps until the start camera's ride is over; false when it does not
    // end within the limit.
    bool RideToTheEnd(float dt, int limit = 2000) {
        // The check comes before the step, so no step is taken past the one that ended the ride.
        // The rail test relies on this to find the timer still at zero.
        for (int i = 0; i < limit; ++i) {
            if (Race().IsStartRideFinished()) return true;
            Step(dt);
        }
        return Race().IsStartRideFinished();
    }
    // The rail entities gone from the level, as if it had none.
    void RemoveRails() {
        for (const char* name : {"start_seq_mesa_0", "start_seq_mesa_1", "start_seq_mesa_look_at_0",
                                 "start_seq_mesa_look_at_1"})
            Engine().RemoveEntity(name);
    }
};

TEST_F(StartSequenceTest, TheRaceCoversTheViewWithWhiteKeepsTheMasterVolumeAndDropsMotionBlurForTwo) {
    AddPlayer(0);
    VRN::GrandPrix& race = LoadRace();
    KelvoGFX::DXDevice& device = *m_engine->GetDevice();
    ASSERT_NE(race.m_fadeSprite.Get(), nullptr);
    EXPECT_TRUE(Fade().IsVisible());
    EXPECT_EQ(Fade().GetColor(), KelvoGFX::Color(1, 1, 1, 1));
    const KMAT::Matrix3& rect = Fade().GetTransform();
    EXPECT_EQ(rect(0, 0), 2048.0f);
    EXPECT_EQ(rect(1, 1), 2048.0f);
    EXPECT_EQ(rect(0, 2), 0.0f);
    // A throwaway sprite with both alignments set to 4 supplies the expected anchors, so the test
    // need not spell out their numbers.
    KUTL::KelvoPointer<KelvoGFX::iSprite> centre = device.CreateSprite("__WHITE__.png");
    centre->SetScreenAlignment(4);
    centre->SetSpriteAlignment(4);
    auto* c = dynamic_cast<KelvoGFX::Sprite*>(centre.Get());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Fade().GetScreenAnchor()[i], c->GetScreenAnchor()[i]);
        EXPECT_EQ(Fade().GetSpriteAnchor()[i], c->GetSpriteAnchor()[i]);
    }
    device.DestroySprite(centre);

    // The volume is lowered by hand twice: a running step must put it back to 1, a paused one must
    // leave it at 0.25.
    Sound().SetCategoryVolume("master", 0.25f);
    Step();
    EXPECT_FLOAT_EQ(Master(), 1.0f);
    Engine().m_paused = true;
    Sound().SetCategoryVolume("master", 0.25f);
    Step();
    EXPECT_FLOAT_EQ(Master(), 0.25f);
    Engine().m_paused = false;

    device.SetMotionBlurEnabled(1);
    Step();
    EXPECT_EQ(device.GetMotionBlurEnabled(), 1);  // one player keeps it
    AddPlayer(1);
    Step();
    EXPECT_EQ(device.GetMotionBlurEnabled(), 0);

    // The race's shutdown takes the fade off the device.
    KelvoGFX::iSprite* fade = race.m_fadeSprite.Get();
    Game().m_pendingLevel = racetest::kMenuLevel;
    Step();
    for (const auto& sprite : device.GetSceneManager()->GetSprites()) EXPECT_NE(sprite.Get(), fade);
}

TEST_F(StartSequenceTest, TheWhiteHoldsForThreeFramesAndASecondThenClearsWithinTheNext) {
    AddPlayer(0);
    LoadRace();
    EXPECT_EQ(Fade().GetColor().a, 1.0f);  // the first frame
    // These steps add up to 1.5 s, longer than the one-second hold, yet the white stays full: the
    // first frames are left out of the count, so long loading frames cannot eat up the hold.
    for (int i = 0; i < 3; ++i) {
        Step(0.5f);
        EXPECT_EQ(Fade().GetColor().a, 1.0f) << i;
    }
    Steps(4, 0.25f);
    EXPECT_EQ(Fade().GetColor().a, 1.0f);  // 1 s counted
    // Half a second into the one-second fade leaves an alpha of 0.5; two more steps bring it to 0,
    // and a further one must not push it below.
    Steps(2, 0.25f);
    EXPECT_FLOAT_EQ(Fade().GetColor().a, 0.5f);
    Steps(2, 0.25f);
    EXPECT_FLOAT_EQ(Fade().GetColor().a, 0.0f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(Fade().GetColor().a, 0.0f);
}

TEST_F(StartSequenceTest, TheStartCameraRidesTheStartRailsAndTheTimerWaitsForItsEnd) {
    AddPlayer(0);
    VRN::GrandPrix& race = LoadRace();
    const float dt = 0.05f;
    Step(dt);
    KENG::Entity* camera = Engine().FindEntity("StartCamera").Get();
    ASSERT_NE(camera, nullptr);
    KENG::SplineCamera* ride = camera->GetComponent<KENG::SplineCamera>().Get();
    ASSERT_NE(ride, nullptr);
    EXPECT_EQ(ride->mountedRailName, racetest::kStartRail);
    EXPECT_EQ(ride->lookAtRailName, racetest::kStartLookAtRail);
    EXPECT_TRUE(ride->started);
    EXPECT_EQ(ride->translationSpeed, 400.0f);
    EXPECT_EQ(ride->lookAtSpeed, 400.0f);

    Step(dt);
    Step(dt);
    EXPECT_FALSE(race.IsStartRideFinished());  // riding: the rails are there
    ASSERT_TRUE(RideToTheEnd(dt));
    // The step that ends the ride does not count towards the timer; the next one is the first to
    // add its time.
    EXPECT_EQ(race.m_startTimer, 0.0f);
    EXPECT_TRUE(race.m_waitingToStart);
    EXPECT_EQ(Playing(kRaceMusic), nullptr);
    Step(dt);
    EXPECT_FLOAT_EQ(race.m_startTimer, dt);
    // The race music is requested from the first counted step, though its volume stays 0 until 7.6
    // s.
    EXPECT_NE(Playing(kRaceMusic), nullptr);
}

// The sequence's steps driven one by one (steps of 1/64 s add up exactly),
// each followed by the audio system's update; the emitter is read between
// the two, where a requested sound is held even when it ends at once.
TEST_F(StartSequenceTest, TheCountdownTheStartAndTheMusicFollowTheTimer) {
    AddPlayer(0);
    VRN::GrandPrix& race = LoadRace();
    KENG::Audio& audio = *Engine().GetSystem<KENG::Audio>().Get();
    // The lobby's music runs on into the race.
    Music().PlayEvent(kMenuMusic, 1.0f, true);
    // Lets the audio system start the menu music before the loop, which then expects to find it
    // never waiting to be started.
    audio.Update(0.0f);
    const float dt = 1.0f / 64.0f;
    // Negative means not seen yet, as the timer itself does not go below zero.
    float countdownAt = -1.0f;
    float startAt = -1.0f;
    float endAt = -1.0f;
    // Instances of the countdown requested anew (a held one only gets its
    // volume again).
    int countdownStarts = 0;
    int raceMusicStarts = 0;
    // The sequence should end near 15.6 s; the limit of 30 only keeps a sequence that never ends
    // from hanging the test.
    while (race.m_startSequenceRunning && race.m_startTimer < 30.0f) {
        race.UpdateStartSequence(dt);
        const float t = race.m_startTimer;
        const KAUD::KEvent* countdown = Playing(kCountdown);
        if (countdown && countdownAt < 0.0f) countdownAt = t;
        if (countdown && countdown->m_needsStart) ++countdownStarts;
        if (countdown) {
            EXPECT_EQ(countdown->m_volume, 1.0f);
        }
        if (!race.m_waitingToStart && startAt < 0.0f) startAt = t;
        // A countdown already sounding may ring on past the start, but no new instance may be
        // requested.
        if (!race.m_waitingToStart && countdownAt >= 0.0f) {
            EXPECT_TRUE(!countdown || countdown->m_needsStart == false) << t;  // none requested after the start
        }
        const KAUD::KEvent* menu = Playing(kMenuMusic);
        if (race.m_startSequenceRunning) {
            ASSERT_NE(menu, nullptr) << t;
            EXPECT_FALSE(menu->m_needsStart) << t;  // the lobby's instance, kept
            // Half volume at 1.5 s and silent from 3 s on, yet the event must stay held at volume
            // 0 until the sequence ends.
            EXPECT_NEAR(menu->m_volume, std::max(0.0f, 1.0f - t / 3.0f), 1e-5f) << t;
        }
        const KAUD::KEvent* music = Playing(kRaceMusic);
        ASSERT_NE(music, nullptr) << t;
        if (music->m_needsStart) ++raceMusicStarts;
        // The volume is 0 up to 7.6 s, 0.5 at 11.6 s and would reach 1 at 15.6 s.
        EXPECT_NEAR(music->m_volume, std::clamp((t - 7.6f) / 8.0f, 0.0f, 1.0f), 1e-5f) << t;
        if (!race.m_startSequenceRunning) endAt = t;
        audio.Update(dt);
    }
    EXPECT_GT(countdownAt, 3.0f);
    // Exactly 3 s, 192 steps, is not enough: the countdown comes with step 193, at 3.015625 s,
    // which is the upper bound itself.
    EXPECT_LE(countdownAt, 3.0f + dt);
    EXPECT_GT(countdownStarts, 1);  // started anew once it had ended
    EXPECT_EQ(raceMusicStarts, 1);   // the race music plays on
    EXPECT_GT(startAt, 7.6f);
    // 7.6 s falls between two steps, so the start is seen at step 487, at 7.609375 s.
    EXPECT_LE(startAt, 7.6f + dt);
    ASSERT_GT(endAt, 0.0f);
    EXPECT_LT(endAt - startAt, 8.0f);  // just under 8 s after the start
    // Both times are whole numbers of steps, so the two bounds leave only a gap of 511 steps,
    // which puts the end at 15.59375 s.
    EXPECT_GT(endAt - startAt, 8.0f - 2.0f * dt);
    EXPECT_EQ(Playing(kMenuMusic), nullptr);  // stopped at the end
}

TEST_F(StartSequenceTest, AStepOfZeroMovesNothing) {
    AddPlayer(0);
    VRN::GrandPrix& race = LoadRace();
    RemoveRails();
    Steps(4);
    // The ride must be over first; otherwise the timer would stand still because of the ride and
    // the zero steps would prove nothing.
    ASSERT_TRUE(race.IsStartRideFinished());
    const float timer = race.m_startTimer;
    const float fade = race.m_fadeTimer;
    // Escape is held down through the zero steps, so a pause check would have a key to react to.
    Platform::ScriptedInput::SetKey(27, true);
    Steps(5, 0.0f);
    EXPECT_EQ(race.m_startTimer, timer);
    EXPECT_EQ(race.m_fadeTimer, fade);
    EXPECT_TRUE(Game().m_menuManager->m_overlayMenus.empty());  // no pause check either
}

TEST_F(StartSequenceTest, ALevelWithoutTheStartRailsStarts) {
    AddPlayer(0);
    VRN::GrandPrix& race = LoadRace();
    RemoveRails();
    Steps(4, 0.1f);
    EXPECT_TRUE(race.IsStartRideFinished());
    // Eight more seconds take the timer past the start at 7.6 s.
    Steps(80, 0.1f);
    EXPECT_FALSE(race.m_waitingToStart);
}

TEST_F(StartSequenceTest, ACameraThatCannotFindItsRailCountsAsDone) {
    AddPlayer(0);
    VRN::GrandPrix& race = LoadRace();
    Step();
    // The rails are in the level here, but the camera is given a wrong name before it has looked
    // its rail up. Were the failed lookup not taken as a finished ride, the timer would wait for
    // ever.
    Engine().FindEntity("StartCamera")->GetComponent<KENG::SplineCamera>()->mountedRailName = "no_such_rail";
    EXPECT_FALSE(race.IsStartRideFinished());  // not looked up yet
    Step();
    Step();
    EXPECT_TRUE(race.IsStartRideFinished());
}

TEST_F(StartSequenceTest, InTheEditorTheRaceStartsAtOnce) {
    AddPlayer(0);
    // Has to be set before the race loads, since its effect is checked straight after loading.
    Engine().m_launchOptions.openEditor = true;
    Music().PlayEvent(kMenuMusic, 1.0f, true);
    // This step comes before the race loads, so the menu music is already under way and the race
    // has something to stop.
    Step();
    VRN::GrandPrix& race = LoadRace();
    EXPECT_FALSE(race.m_waitingToStart);
    EXPECT_FALSE(Fade().IsVisible());
    EXPECT_EQ(Playing(kMenuMusic), nullptr);
    Steps(5);
    EXPECT_EQ(race.m_startTimer, 0.0f);  // no countdown
    EXPECT_EQ(Playing(kRaceMusic), nullptr);
    // The flag stays set although the race is no longer waiting, so it does not tell by itself
    // whether the race has started.
    EXPECT_TRUE(race.m_startSequenceRunning);
}

}  // namespace
