/*
 * Drives the event system through its public calls and checks the result codes, event states and
 * recorded settings it gives back. Most tests call Open with no output device, start events from
 * the fixture project, move the manual clock and call update before reading the state again. No
 * real time passes, so the expected end of a sound follows from its length and the clock alone.
 * The driver test makes its own systems instead, one for each output mode.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fmod/fmod_event.h"
#include "fmodtest/fixtures.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

using FMODLayer::Output;

namespace {

// An initialised event system with the fixture project loaded.
class EventSystemTest : public ::testing::Test {
protected:
    // The output mode is set first because it applies to systems created while the ScopedOutput
    // lives. A failed ASSERT here leaves Open only, not the test that called it.
    void Open(Output output) {
        m_output = std::make_unique<fmodtest::ScopedOutput>(output);
        ASSERT_EQ(FMOD_EventSystem_Create(&m_system), FMOD_OK);
        ASSERT_EQ(m_system->init(64, FMOD_INIT_3D_RIGHTHANDED, nullptr, FMOD_EVENT_INIT_NORMAL), FMOD_OK);
        const std::string project = fmodtest::WriteProject(m_folder.Root()).string();
        ASSERT_EQ(m_system->load(project.c_str(), &m_project), FMOD_OK);
    }
    void TearDown() override {
        // Null in a test that never calls Open. TearDown runs before the members are destroyed, so
        // the system is released while the output mode, the clock and the folder are still in
        // place.
        if (m_system) m_system->release();
    }
    // Uses EXPECT because the ASSERT macros work only in functions returning void.
    FMOD::Event* Play(const char* name) {
        FMOD::Event* event = nullptr;
        EXPECT_EQ(m_project->getEvent(name, FMOD_EVENT_DEFAULT, &event), FMOD_OK);
        if (event) {
            EXPECT_EQ(event->start(), FMOD_OK);
        }
        return event;
    }
    static FMOD_EVENT_STATE State(FMOD::Event* event) {
        FMOD_EVENT_STATE state = 0;
        EXPECT_EQ(event->getState(&state), FMOD_OK);
        return state;
    }

    testsupport::TempDir m_folder;
    fmodtest::ManualClock m_clock;
    // Held by pointer since each test picks its mode in Open, after the fixture has been
    // constructed.
    std::unique_ptr<fmodtest::ScopedOutput> m_output;
    FMOD::EventSystem* m_system = nullptr;
    FMOD::EventProject* m_project = nullptr;
};

TEST_F(EventSystemTest, DriversFollowTheOutput) {
    struct Case {
        Output output;
        int drivers;
        bool hasDevice;
    };
    for (const Case& c : {Case{Output::None, 0, false}, Case{Output::Loopback, 1, true}}) {
        // Scoped to one pass of the loop, so the previous mode is back before the next case sets
        // its own.
        fmodtest::ScopedOutput output(c.output);
        FMOD::EventSystem* system = nullptr;
        ASSERT_EQ(FMOD_EventSystem_Create(&system), FMOD_OK);
        FMOD::System* lowLevel = nullptr;
        ASSERT_EQ(system->getSystemObject(&lowLevel), FMOD_OK);
        unsigned int version = 0;
        EXPECT_EQ(system->getVersion(&version), FMOD_OK);
        EXPECT_GE(version, 0x00044420u);
        // Starts at a value neither case expects, so a call that returned FMOD_OK without writing
        // the count would be noticed.
        int drivers = -1;
        EXPECT_EQ(lowLevel->getNumDrivers(&drivers), FMOD_OK);
        EXPECT_EQ(drivers, c.drivers);
        if (drivers > 0) {
            // Both values differ from the expected ones, so they must really be written. The null
            // in the call shows that the rate may be left out.
            FMOD_CAPS caps = 1;
            FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
            EXPECT_EQ(lowLevel->getDriverCaps(0, &caps, nullptr, &mode), FMOD_OK);
            EXPECT_EQ(caps, 0u);
            EXPECT_EQ(mode, FMOD_SPEAKERMODE_STEREO);
            char name[256] = "unset";
            EXPECT_EQ(lowLevel->getDriverInfo(0, name, sizeof name), FMOD_OK);
            EXPECT_STRNE(name, "unset");
        } else {
            EXPECT_EQ(lowLevel->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
        }
        EXPECT_EQ(system->init(100, FMOD_INIT_3D_RIGHTHANDED, nullptr, 0), FMOD_OK);
        // Init works once per system. After it the low-level format requests are refused as well,
        // as the next line checks with the same setOutput call that a case without drivers made
        // successfully before init.
        EXPECT_EQ(system->init(100, FMOD_INIT_3D_RIGHTHANDED, nullptr, 0), FMOD_ERR_INITIALIZED);
        EXPECT_EQ(lowLevel->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_ERR_INITIALIZED);
        const FMODLayer::InitRecord record = FMODLayer::GetInitRecord(system);
        EXPECT_EQ(record.maxChannels, 100);
        EXPECT_EQ(record.hasDevice, c.hasDevice);
        system->release();
    }
}

TEST_F(EventSystemTest, NoDeviceStillLoadsAndTimesPlayback) {
    Open(Output::None);
    EXPECT_FALSE(FMODLayer::GetInitRecord(m_system).hasDevice);
    FMOD::Event* shot = nullptr;
    ASSERT_EQ(m_project->getEvent("test/shot2d", FMOD_EVENT_DEFAULT, &shot), FMOD_OK);
    EXPECT_EQ(State(shot) & FMOD_EVENT_STATE_PLAYING, 0u);  // not started yet
    ASSERT_EQ(shot->start(), FMOD_OK);
    // Runs beside the one-shot as the counterpart that must not end by itself.
    FMOD::Event* loop = Play("test/ranged");
    EXPECT_NE(State(shot) & FMOD_EVENT_STATE_PLAYING, 0u);
    m_clock.Advance(0.2);
    ASSERT_EQ(m_system->update(), FMOD_OK);
    EXPECT_NE(State(shot) & FMOD_EVENT_STATE_PLAYING, 0u);  // 0.25 s long
    // 0.2 + 0.1 = 0.3 s have now passed, more than the 0.25 s of the one-shot, so this update ends
    // it.
    m_clock.Advance(0.1);
    ASSERT_EQ(m_system->update(), FMOD_OK);
    EXPECT_EQ(State(shot) & FMOD_EVENT_STATE_PLAYING, 0u);
    // The handle of a finished event still answers getState, as State has just checked, but
    // changes to it are refused.
    EXPECT_EQ(shot->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);
    // Thirty times the length of the loop's 1 s tone.
    m_clock.Advance(30.0);
    ASSERT_EQ(m_system->update(), FMOD_OK);
    EXPECT_NE(State(loop) & FMOD_EVENT_STATE_PLAYING, 0u);
    EXPECT_EQ(loop->stop(true), FMOD_OK);
    EXPECT_EQ(State(loop) & FMOD_EVENT_STATE_PLAYING, 0u);
    // The first stop ended the event, so a second finds the handle invalid.
    EXPECT_EQ(loop->stop(true), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(EventSystemTest, APausedCategoryHoldsAOneShotAndCurvesSetThePitch) {
    Open(Output::None);
    FMOD::EventCategory* effects = nullptr;
    ASSERT_EQ(m_system->getCategory("effects", &effects), FMOD_OK);
    FMOD::Event* shot = Play("test/shot2d");
    ASSERT_EQ(effects->setPaused(true), FMOD_OK);
    // Twenty times the 0.25 s of the shot, so it would be over by now if paused time counted.
    m_clock.Advance(5.0);
    ASSERT_EQ(m_system->update(), FMOD_OK);
    EXPECT_NE(State(shot) & FMOD_EVENT_STATE_PLAYING, 0u);  // paused: no time passes
    ASSERT_EQ(effects->setPaused(false), FMOD_OK);
    // Counted from the unpausing, 0.3 s is enough to finish the shot.
    m_clock.Advance(0.3);
    ASSERT_EQ(m_system->update(), FMOD_OK);
    EXPECT_EQ(State(shot) & FMOD_EVENT_STATE_PLAYING, 0u);

    FMOD::Event* engine = Play("test/loop3d");
    FMOD::EventParameter* rpm = nullptr;
    ASSERT_EQ(engine->getParameterByIndex(0, &rpm), FMOD_OK);
    char* name = nullptr;
    ASSERT_EQ(rpm->getInfo(nullptr, &name), FMOD_OK);
    EXPECT_STREQ(name, "rpm");
    // The range of "rpm" is 0 to 1, so 5 is stored as 1. Its pitch curve runs from 1 at 0 to 2 at
    // 1, which gives the pitch of 2 checked below.
    ASSERT_EQ(rpm->setValue(5.0f), FMOD_OK);  // clamped to the range
    float value = 0.0f;
    ASSERT_EQ(rpm->getValue(&value), FMOD_OK);
    EXPECT_EQ(value, 1.0f);
    // The finished shot is no longer listed, which leaves the engine as entry 0.
    ASSERT_EQ(FMODLayer::ListInstances(m_system).size(), 1u);
    EXPECT_FLOAT_EQ(FMODLayer::ListInstances(m_system)[0].pitch, 2.0f);
}

TEST_F(EventSystemTest, CategoriesAreFoundByExactName) {
    Open(Output::None);
    FMOD::EventCategory* category = nullptr;
    for (const char* name : {"master", "music", "effects"}) EXPECT_EQ(m_system->getCategory(name, &category), FMOD_OK);
    for (const char* name : {"Effects", "effect", ""}) {
        EXPECT_EQ(m_system->getCategory(name, &category), FMOD_ERR_EVENT_NOTFOUND) << name;
    }
    FMOD::Event* event = nullptr;
    EXPECT_EQ(m_project->getEvent("test/nothing", FMOD_EVENT_DEFAULT, &event), FMOD_ERR_EVENT_NOTFOUND);
    // An event is found by its path with the group, "test/loop3d", not by its bare name.
    EXPECT_EQ(m_project->getEvent("loop3d", FMOD_EVENT_DEFAULT, &event), FMOD_ERR_EVENT_NOTFOUND);
    FMOD::Event* info = nullptr;
    // An info-only event can be fetched like any other, but starting it is an error.
    ASSERT_EQ(m_project->getEvent("test/loop3d", FMOD_EVENT_INFOONLY, &info), FMOD_OK);
    EXPECT_EQ(info->start(), FMOD_ERR_EVENT_INFOONLY);
}

TEST_F(EventSystemTest, ListenersAreLimitedToFour) {
    Open(Output::None);
    const FMOD_VECTOR at{1, 2, 3};
    // Too high a count is cut to 4 and still answers FMOD_OK, while a negative one is refused. The
    // listener indexes therefore run from 0 to 3, and 4 is the first bad one.
    EXPECT_EQ(m_system->set3DNumListeners(6), FMOD_OK);
    EXPECT_EQ(FMODLayer::GetNumListeners(m_system), 4);
    // A null vector leaves that attribute unchanged, so only the position moves here.
    EXPECT_EQ(m_system->set3DListenerAttributes(3, &at, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(FMODLayer::GetListener(m_system, 3).position.z, 3.0f);
    EXPECT_EQ(FMODLayer::GetListener(m_system, 3).forward.z, 1.0f);  // left as it was
    EXPECT_EQ(m_system->set3DListenerAttributes(4, &at, nullptr, nullptr, nullptr), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(m_system->set3DNumListeners(-1), FMOD_ERR_INVALID_PARAM);
}

TEST_F(EventSystemTest, InjectedResultsAnswerTheChosenCalls) {
    Open(Output::None);
    // The count of 2 is used up by the first two updates, and the third reaches the real call.
    FMODLayer::InjectResult("EventSystem::update", FMOD_ERR_INTERNAL, 2);
    EXPECT_EQ(m_system->update(), FMOD_ERR_INTERNAL);
    EXPECT_EQ(m_system->update(), FMOD_ERR_INTERNAL);
    EXPECT_EQ(m_system->update(), FMOD_OK);
    // A count of -1 does not run out: the result is returned until it is cleared. Play is not
    // affected, since it calls getEvent and start but not getState.
    FMODLayer::InjectResult("Event::getState", FMOD_ERR_INVALID_HANDLE, -1);
    FMOD::Event* loop = Play("test/ranged");
    FMOD_EVENT_STATE state = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loop->getState(&state), FMOD_ERR_INVALID_HANDLE);
    FMODLayer::ClearInjectedResults();
    EXPECT_EQ(loop->getState(&state), FMOD_OK);
}

}  // namespace
