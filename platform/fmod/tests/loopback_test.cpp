/*
 * Checks what the event system actually sounds like by rendering its loopback output and measuring
 * the samples. SetUp creates and initialises a system, loads the fixture project and places
 * listener 0. A test then starts events with Play, changes an event, category, parameter or
 * listener, and calls Hear, which updates the system, renders and returns the level of each
 * channel. Changes are judged only after a Hear, because that is where the update and the mixing
 * happen.
 */
#include <gtest/gtest.h>

#include <string>

#include "fmod/fmod_event.h"
#include "fmodtest/fixtures.h"
#include "testsupport/tempdir.h"

namespace {

// Upper bound for an RMS level that counts as silent. The audible checks mostly ask for more than
// 0.05, which is 500 times as much, so neither bound is close to the other.
constexpr double kSilence = 1e-4;

// The fixture project on the loopback device, one listener at the origin
// facing -z with +y up (right-handed: +x is its right).
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FMOD_EventSystem_Create(&m_system), FMOD_OK);
        ASSERT_EQ(m_system->init(64, FMOD_INIT_3D_RIGHTHANDED, nullptr, FMOD_EVENT_INIT_NORMAL), FMOD_OK);
        // Stops here when there is no device, since the checks for silence would say nothing
        // without one.
        ASSERT_TRUE(FMODLayer::GetInitRecord(m_system).hasDevice);
        const std::string project = fmodtest::WriteProject(m_folder.Root()).string();
        ASSERT_EQ(m_system->load(project.c_str(), &m_project), FMOD_OK);
        PlaceListener(0, {0, 0, 0});
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at a failed assertion, so the system may never
        // have been created.
        if (m_system) m_system->release();
    }
    void PlaceListener(int listener, FMOD_VECTOR position) {
        const FMOD_VECTOR forward{0, 0, -1};
        const FMOD_VECTOR up{0, 1, 0};
        ASSERT_EQ(m_system->set3DListenerAttributes(listener, &position, nullptr, &forward, &up), FMOD_OK);
    }
    // The default position is one unit straight ahead of the listener at the origin. That is the
    // minimum distance of "test/loop3d" and favours neither ear. The position is set before the
    // start, and the call is expected to succeed for 2-D events too.
    FMOD::Event* Play(const char* name, FMOD_VECTOR position = {0, 0, -1}) {
        FMOD::Event* event = nullptr;
        EXPECT_EQ(m_project->getEvent(name, FMOD_EVENT_DEFAULT, &event), FMOD_OK);
        if (!event) return nullptr;
        EXPECT_EQ(event->set3DAttributes(&position, nullptr), FMOD_OK);
        EXPECT_EQ(event->start(), FMOD_OK);
        return event;
    }
    // Updates, then mixes a fifth of a second after the mixer has taken the
    // new source settings (it does so a few milliseconds late).
    fmodtest::Levels Hear(std::vector<float>* samples = nullptr) {
        EXPECT_EQ(m_system->update(), FMOD_OK);
        fmodtest::Render(m_system, 0.05);
        std::vector<float> stereo = fmodtest::Render(m_system, 0.2);
        if (samples) *samples = stereo;
        return fmodtest::Measure(stereo);
    }
    FMOD::EventCategory* Category(const char* name) {
        FMOD::EventCategory* category = nullptr;
        EXPECT_EQ(m_system->getCategory(name, &category), FMOD_OK);
        return category;
    }

    testsupport::TempDir m_folder;
    fmodtest::ScopedOutput m_output{FMODLayer::Output::Loopback};
    FMOD::EventSystem* m_system = nullptr;
    FMOD::EventProject* m_project = nullptr;
};

TEST_F(LoopbackTest, APlayingLoopSoundsUntilStopped) {
    EXPECT_LT(Hear().left, kSilence);
    FMOD::Event* loop = Play("test/loop3d");
    const fmodtest::Levels playing = Hear();
    EXPECT_GT(playing.left, 0.05);
    EXPECT_GT(playing.right, 0.05);
    ASSERT_EQ(loop->stop(true), FMOD_OK);
    EXPECT_LT(Hear().left, kSilence);
}

TEST_F(LoopbackTest, ASourceFreedByAStoppedEventSoundsForTheNext) {
    FMOD::Event* first = Play("test/loop3d");
    // Lets the first event really sound before it is stopped, so its source has been in use when
    // the next event needs one.
    Hear();
    ASSERT_EQ(first->stop(true), FMOD_OK);
    Play("test/ranged");
    EXPECT_GT(Hear().left, 0.05);
}

TEST_F(LoopbackTest, EffectsSilencedOrPausedWhileMusicSounds) {
    Play("test/loop3d");
    FMOD::EventCategory* effects = Category("effects");
    FMOD::EventCategory* master = Category("master");
    ASSERT_EQ(effects->setVolume(0.0f), FMOD_OK);
    EXPECT_LT(Hear().left, kSilence);
    ASSERT_EQ(effects->setVolume(1.0f), FMOD_OK);
    // The volume is back at 1, so the silence that follows comes from the pause alone. The master
    // category is treated the same way below.
    ASSERT_EQ(effects->setPaused(true), FMOD_OK);
    EXPECT_LT(Hear().left, kSilence);
    Play("test/music");
    EXPECT_GT(Hear().left, 0.05);  // music goes on
    ASSERT_EQ(master->setVolume(0.0f), FMOD_OK);
    EXPECT_LT(Hear().left, kSilence);  // the master volume multiplies down
    ASSERT_EQ(master->setVolume(1.0f), FMOD_OK);
    ASSERT_EQ(master->setPaused(true), FMOD_OK);
    EXPECT_LT(Hear().left, kSilence);
    ASSERT_EQ(master->setPaused(false), FMOD_OK);
    ASSERT_EQ(effects->setPaused(false), FMOD_OK);
    EXPECT_GT(Hear().left, 0.05);
}

TEST_F(LoopbackTest, ASourceOnTheLeftIsLouderOnTheLeft) {
    // The listener faces -z, so a source at -x is directly to its left.
    Play("test/loop3d", {-5, 0, 0});
    const fmodtest::Levels levels = Hear();
    EXPECT_GT(levels.left, 2.0 * levels.right);
}

TEST_F(LoopbackTest, TheNearestListenerHearsASource) {
    ASSERT_EQ(m_system->set3DNumListeners(2), FMOD_OK);
    PlaceListener(1, {500, 0, 0});
    // Right of listener 0 but left of listener 1, which is nearer.
    Play("test/loop3d", {495, 0, 0});
    const fmodtest::Levels levels = Hear();
    EXPECT_GT(levels.left, 2.0 * levels.right);
    EXPECT_GT(levels.left, 0.01);  // heard from 5 units, not from 495
}

TEST_F(LoopbackTest, RpmRaisesThePitch) {
    FMOD::Event* engine = Play("test/loop3d");
    std::vector<float> samples;
    Hear(&samples);
    // No value has been set for "rpm" yet. The 440 Hz expected below is the plain tone, so the
    // parameter must start at 0, where the pitch curve gives 1.
    const double low = fmodtest::Frequency(samples, FMODLayer::kLoopbackRate);
    FMOD::EventParameter* rpm = nullptr;
    ASSERT_EQ(engine->getParameterByIndex(0, &rpm), FMOD_OK);
    ASSERT_EQ(rpm->setValue(1.0f), FMOD_OK);
    Hear(&samples);
    const double high = fmodtest::Frequency(samples, FMODLayer::kLoopbackRate);
    // Frequency counts whole cycles. The 0.2 s that are measured hold about 88 cycles at 440 Hz,
    // and one more or less shifts the result by 5 Hz. The tolerance of 20 Hz thus allows about
    // four cycles, and the 40 Hz for the higher tone about eight.
    EXPECT_NEAR(low, 440.0, 20.0);
    EXPECT_NEAR(high, 880.0, 40.0);
}

TEST_F(LoopbackTest, ALayerCurveSetsItsLayersVolume) {
    FMOD::Event* music = Play("test/music");
    // "bass" starts at 1, so both layers play at full volume. They use the same bank, so their
    // samples add up to twice the amplitude of one. At 0 the curve mutes the bass layer, and half
    // the level is left.
    const double both = Hear().left;
    FMOD::EventParameter* bass = nullptr;
    ASSERT_EQ(music->getParameterByIndex(0, &bass), FMOD_OK);
    ASSERT_EQ(bass->setValue(0.0f), FMOD_OK);
    const double padOnly = Hear().left;
    EXPECT_NEAR(padOnly / both, 0.5, 0.1);  // two equal layers in phase
}

TEST_F(LoopbackTest, InstancesBeyondTheSourcesAreVirtual) {
    FMOD::EventSystem* small = nullptr;
    ASSERT_EQ(FMOD_EventSystem_Create(&small), FMOD_OK);
    // With room for two channels, the third of the equal events started below gets no source.
    ASSERT_EQ(small->init(2, FMOD_INIT_3D_RIGHTHANDED, nullptr, 0), FMOD_OK);
    FMOD::EventProject* project = nullptr;
    // Loads the project file that SetUp has already written to the folder.
    ASSERT_EQ(small->load((m_folder.Root() / "SUNDREL_AUDIO.fev").c_str(), &project), FMOD_OK);
    FMOD::Event* events[3] = {};
    for (FMOD::Event*& event : events) {
        ASSERT_EQ(project->getEvent("test/loop3d", FMOD_EVENT_DEFAULT, &event), FMOD_OK);
        ASSERT_EQ(event->start(), FMOD_OK);
    }
    FMOD_EVENT_STATE state = 0;
    ASSERT_EQ(events[2]->getState(&state), FMOD_OK);
    // A virtual event still counts as playing. The whole state is compared, so no other flag may
    // be set.
    EXPECT_EQ(state, static_cast<FMOD_EVENT_STATE>(FMOD_EVENT_STATE_PLAYING | FMOD_EVENT_STATE_VIRTUAL));
    ASSERT_EQ(events[0]->stop(true), FMOD_OK);
    ASSERT_EQ(small->update(), FMOD_OK);  // the freed source goes to the virtual one
    ASSERT_EQ(events[2]->getState(&state), FMOD_OK);
    EXPECT_EQ(state, static_cast<FMOD_EVENT_STATE>(FMOD_EVENT_STATE_PLAYING));
    // TearDown releases only m_system, so this second system has to be released here.
    small->release();
}

}  // namespace
