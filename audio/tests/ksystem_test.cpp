/*
 * Drives KSystem through its calls and checks the result codes against what FMODLayer recorded or
 * the system holds. A test takes a system from Make, or an initialised one from Started, sets up
 * any error or file before the call it should affect, then reads the outcome back. For Update,
 * kMissing means that the system never loaded, while kFailed means that a loaded one had its FMOD
 * update fail. The reference from Make or Started dies at the next Make or Destroy.
 */
#include <gtest/gtest.h>

#include <string>

#include "fmod/fmod_event.h"
#include "kaud/results.h"
#include "support.h"

using audiotest::SystemTest;
using FMODLayer::Output;

namespace {

// One row of the start-up failure table: call is the name handed to InjectResult, output is what
// the fixture is built with before Initialize runs.
struct FailedStep {
    const char* call;
    Output output;  // the drivers decide which steps run
};

class InitializeFailure : public SystemTest, public ::testing::WithParamInterface<FailedStep> {
protected:
    InitializeFailure() : SystemTest(GetParam().output) {}
};

TEST_P(InitializeFailure, AFailedCallLeavesTheSystemUnloaded) {
    KAUD::KSystem& system = Make();
    FMODLayer::InjectResult(GetParam().call, FMOD_ERR_INTERNAL);
    EXPECT_EQ(system.Initialize(), KAUD::kFmodFailed);
    EXPECT_FALSE(system.m_loaded);
    EXPECT_EQ(system.Update(0.1f), KAUD::kMissing);
    EXPECT_EQ(system.GetStatus(), KAUD::kMissing);
}

// Rows about driver capabilities, speaker mode and driver info need Loopback, since they are
// skipped when there is no driver. A row whose output never reaches its call would leave the error
// unused, and Initialize would return kSuccess as it does in Started.
INSTANTIATE_TEST_SUITE_P(EveryStep, InitializeFailure,
                         ::testing::Values(FailedStep{"FMOD_EventSystem_Create", Output::None},
                                           FailedStep{"EventSystem::getSystemObject", Output::None},
                                           FailedStep{"EventSystem::getVersion", Output::None},
                                           FailedStep{"System::getNumDrivers", Output::None},
                                           FailedStep{"System::setOutput", Output::None},
                                           FailedStep{"System::getDriverCaps", Output::Loopback},
                                           FailedStep{"System::setSpeakerMode", Output::Loopback},
                                           FailedStep{"System::getDriverInfo", Output::Loopback},
                                           FailedStep{"EventSystem::init", Output::Loopback},
                                           FailedStep{"EventSystem::load", Output::None}));

class KSystemTest : public SystemTest {};

TEST_F(KSystemTest, AnFmodTooOldLeavesItUnloaded) {
    // A version that is too old gives kMissing, unlike a failing getVersion call, which gives
    // kFmodFailed in the table above.
    FMODLayer::SetVersion(0x00044419);
    KAUD::KSystem& system = Make();
    EXPECT_EQ(system.Initialize(), KAUD::kMissing);
    EXPECT_EQ(system.Update(0.1f), KAUD::kMissing);
}

TEST_F(KSystemTest, WithoutADriverTheProjectStillLoads) {
    KAUD::KSystem& system = Started();
    EXPECT_TRUE(system.m_loaded);
    // Initialize succeeded, yet the status is kFailed: being loaded and having a sound driver are
    // separate states.
    EXPECT_EQ(system.GetStatus(), KAUD::kFailed);
    const FMODLayer::InitRecord record = FMODLayer::GetInitRecord(system.m_eventSystem);
    EXPECT_EQ(record.output, FMOD_OUTPUTTYPE_NOSOUND);
    // Make asked for 2000 channels; without a driver init is given 100.
    EXPECT_EQ(record.maxChannels, 100);
    EXPECT_EQ(record.flags, static_cast<FMOD_INITFLAGS>(FMOD_INIT_3D_RIGHTHANDED));
    EXPECT_EQ(system.Update(0.1f), KAUD::kSuccess);
    EXPECT_EQ(system.Initialize(), KAUD::kFailed);  // once only
}

TEST_F(KSystemTest, ABufferFailureRetriesInStereoWithAllChannels) {
    KAUD::KSystem& system = Make();
    // The first init uses up the single injected error, so the retry goes through. It asks for the
    // full 2000 channels instead of the 100 used without a driver, and initCalls is 1 because the
    // refused call is not recorded.
    FMODLayer::InjectResult("EventSystem::init", FMOD_ERR_OUTPUT_CREATEBUFFER);
    EXPECT_EQ(system.Initialize(), KAUD::kSuccess);
    const FMODLayer::InitRecord record = FMODLayer::GetInitRecord(system.m_eventSystem);
    EXPECT_EQ(record.initCalls, 1);
    EXPECT_EQ(record.maxChannels, 2000);
    EXPECT_EQ(record.speakerMode, FMOD_SPEAKERMODE_STEREO);

    // Make destroys the first system, so the earlier reference dangles from here on. Two injected
    // errors defeat the retry as well.
    KAUD::KSystem& again = Make();
    FMODLayer::InjectResult("EventSystem::init", FMOD_ERR_OUTPUT_CREATEBUFFER, 2);
    EXPECT_EQ(again.Initialize(), KAUD::kFmodFailed);
}

TEST_F(KSystemTest, AFailedFmodUpdateAnswersFailed) {
    KAUD::KSystem& system = Started();
    FMODLayer::InjectResult("EventSystem::update", FMOD_ERR_INTERNAL);
    // The error costs one update and does not unload the system, so the next call succeeds.
    EXPECT_EQ(system.Update(0.1f), KAUD::kFailed);
    EXPECT_EQ(system.Update(0.1f), KAUD::kSuccess);
}

// LoadSound needs both a file in the project folder and an event of the same name. A refused name
// leaves no entry behind, so three calls end with one sound.
TEST_F(KSystemTest, LoadSoundKeepsOnlyWhatLoaded) {
    KAUD::KSystem& system = Started();
    m_folder.Write("test/shot2d", "");  // a file named like an event
    EXPECT_EQ(system.LoadSound("missing.fsb"), KAUD::kNotFound);
    EXPECT_EQ(system.LoadSound("tone440.fsb"), KAUD::kNotFound);  // a file, but no such event
    EXPECT_EQ(system.LoadSound("test/shot2d"), KAUD::kSuccess);
    EXPECT_EQ(system.m_sounds.size(), 1u);
    EXPECT_EQ(system.m_sounds.count("test/shot2d"), 1u);
    // Indexing comes after the size and count checks because operator[] on a map inserts an entry
    // for an absent key.
    EXPECT_EQ(system.m_sounds["test/shot2d"]->Stop(), KAUD::kFailed);
}

TEST_F(KSystemTest, MissingArgumentsAndNames) {
    KAUD::KSystem& system = Started();
    KUTL::KelvoPointer<KAUD::Emitter> emitter = NewEmitter();
    // Makes test/loop3d the one event this emitter holds, so the parameter cases below get past
    // the event lookup.
    ASSERT_EQ(emitter->PlayEvent("test/loop3d", 1.0f, false), KAUD::kSuccess);
    float value = 0.0f;
    bool flag = false;
    struct Case {
        const char* what;
        int result;
        int expected;
    };
    // The calls run here, top to bottom, while the array is built; the loop afterwards only
    // compares. The codes differ by call: an event not held gives kMissing for its volume but
    // kFmodFailed for a stop.
    const Case cases[] = {
        {"no category name", system.SetCategoryVolume(nullptr, 1.0f), KAUD::kMissing},
        {"category of another case", system.SetCategoryVolume("Effects", 1.0f), KAUD::kMissing},
        {"no volume out", system.GetCategoryVolume("music", nullptr), KAUD::kMissing},
        {"unknown category paused", system.SetCategoryPlaying("sfx", false), KAUD::kMissing},
        {"no playing out", system.IsCategoryPlaying("music", nullptr), KAUD::kMissing},
        {"no emitter out", system.CreateEmitter(nullptr), KAUD::kMissing},
        {"no listener out", system.CreateListener(nullptr), KAUD::kMissing},
        {"no event name", emitter->PlayEvent(nullptr, 1.0f, false), KAUD::kMissing},
        {"unknown event played", emitter->PlayEvent("test/none", 1.0f, false), KAUD::kFmodFailed},
        {"volume of an event not held", emitter->SetEventVolume("test/shot2d", 1.0f), KAUD::kMissing},
        {"parameter of an event not held", emitter->SetEventParameter("test/music", "bass", 1.0f), KAUD::kMissing},
        {"unknown parameter", emitter->SetEventParameter("test/loop3d", "speed", 1.0f), KAUD::kMissing},
        {"unknown parameter read", emitter->GetEventParameter("test/loop3d", "speed", &value), KAUD::kMissing},
        {"no parameter out", emitter->GetEventParameter("test/loop3d", "rpm", nullptr), KAUD::kMissing},
        {"stop of an event not held", emitter->StopEvent("test/shot2d"), KAUD::kFmodFailed},
        {"no playing out for an event", emitter->IsEventPlaying("test/loop3d", nullptr), KAUD::kFmodFailed},
        {"an event not held is not playing", emitter->IsEventPlaying("test/music", &flag), KAUD::kSuccess},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_FALSE(flag);
}

TEST_F(KSystemTest, CategoriesByExactName) {
    KAUD::KSystem& system = Started();
    ASSERT_EQ(system.SetCategoryVolume("music", 0.25f), KAUD::kSuccess);
    float volume = 0.0f;
    ASSERT_EQ(system.GetCategoryVolume("music", &volume), KAUD::kSuccess);
    EXPECT_EQ(volume, 0.25f);
    bool playing = false;
    ASSERT_EQ(system.SetCategoryPlaying("effects", false), KAUD::kSuccess);
    ASSERT_EQ(system.IsCategoryPlaying("effects", &playing), KAUD::kSuccess);
    EXPECT_FALSE(playing);
    // Pausing effects leaves master playing. The variable was false, so true shows that this call
    // wrote it.
    ASSERT_EQ(system.IsCategoryPlaying("master", &playing), KAUD::kSuccess);
    EXPECT_TRUE(playing);
}

TEST_F(KSystemTest, RemovingWhatWasNeverCreated) {
    KAUD::KSystem& system = Started();
    // The returned pointer is dropped at once, yet the manager still counts one emitter at the
    // end, because it keeps its own reference.
    NewEmitter();
    KUTL::KelvoPointer<KAUD::Listener> listener;
    ASSERT_EQ(system.CreateListener(&listener), KAUD::kSuccess);
    EXPECT_EQ(system.RemoveEmitter(KUTL::KelvoPointer<KAUD::Emitter>(new KAUD::KEmitter(&system))),
              KAUD::kNotRegistered);
    EXPECT_EQ(system.RemoveListener(KUTL::KelvoPointer<KAUD::Listener>(new KAUD::KListener())), KAUD::kNotRegistered);
    EXPECT_EQ(system.RemoveEmitter(KUTL::KelvoPointer<KAUD::Emitter>()), KAUD::kNotRegistered);
    EXPECT_EQ(system.m_manager.m_emitters.size(), 1u);
    EXPECT_EQ(system.m_manager.m_listeners.size(), 1u);
}

TEST_F(KSystemTest, ARemovedEmitterReadsEmptyEverywhereAndItsEventsStop) {
    KAUD::KSystem& system = Started();
    KUTL::KelvoPointer<KAUD::Emitter> emitter = NewEmitter();
    // Removal empties each pointer to the removed emitter, including this copy that is not passed
    // in, while the other emitter is untouched.
    KUTL::KelvoPointer<KAUD::Emitter> copy = emitter;
    KUTL::KelvoPointer<KAUD::Emitter> other = NewEmitter();
    ASSERT_EQ(emitter->PlayEvent("test/loop3d", 1.0f, false), KAUD::kSuccess);
    ASSERT_EQ(system.Update(0.1f), KAUD::kSuccess);
    ASSERT_EQ(Instances().size(), 1u);
    EXPECT_EQ(system.RemoveEmitter(emitter), KAUD::kSuccess);
    EXPECT_EQ(emitter.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_NE(other.Get(), nullptr);
    // No Update comes between, so the removal itself stops the instance.
    EXPECT_TRUE(Instances().empty());
    EXPECT_EQ(system.RemoveEmitter(copy), KAUD::kNotRegistered);
}

TEST_F(KSystemTest, ListenersAreNumberedByTheirPlaceAfterASwapRemove) {
    KAUD::KSystem& system = Started();
    KUTL::KelvoPointer<KAUD::Listener> listeners[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(system.CreateListener(&listeners[i]), KAUD::kSuccess);
        listeners[i]->SetPosition(KMAT::Vector3(static_cast<float>(i + 1), 0, 0));
    }
    ASSERT_EQ(system.Update(0.1f), KAUD::kSuccess);
    ASSERT_EQ(FMODLayer::GetNumListeners(system.m_eventSystem), 3);
    EXPECT_EQ(FMODLayer::GetListener(system.m_eventSystem, 2).position.x, 3.0f);
    // Removing the first of x = 1, 2, 3 moves the last into its place, giving 3, 2. FMOD's
    // listener numbers follow these places, so removing one listener can renumber another.
    ASSERT_EQ(system.RemoveListener(listeners[0]), KAUD::kSuccess);
    ASSERT_EQ(system.Update(0.1f), KAUD::kSuccess);
    ASSERT_EQ(FMODLayer::GetNumListeners(system.m_eventSystem), 2);
    EXPECT_EQ(FMODLayer::GetListener(system.m_eventSystem, 0).position.x, 3.0f);
    EXPECT_EQ(FMODLayer::GetListener(system.m_eventSystem, 1).position.x, 2.0f);
}

TEST_F(KSystemTest, AListenerReachesFmodMappedWithItsVelocity) {
    KAUD::KSystem& system = Started();
    KUTL::KelvoPointer<KAUD::Listener> listener;
    ASSERT_EQ(system.CreateListener(&listener), KAUD::kSuccess);
    listener->SetPosition(KMAT::Vector3(1, 2, 3));
    listener->SetForward(KMAT::Vector3(0, 1, 0));
    listener->SetUp(KMAT::Vector3(0, 0, 1));
    ASSERT_EQ(system.Update(0.5f), KAUD::kSuccess);
    FMODLayer::ListenerView view = FMODLayer::GetListener(system.m_eventSystem, 0);
    // Positions and directions are mapped from (x, y, z) to (x, z, -y): (1, 2, 3) becomes (1, 3,
    // -2), and forward (0, 1, 0) becomes (0, 0, -1).
    EXPECT_EQ((std::vector<float>{view.position.x, view.position.y, view.position.z}), (std::vector<float>{1, 3, -2}));
    EXPECT_EQ((std::vector<float>{view.forward.x, view.forward.y, view.forward.z}), (std::vector<float>{0, 0, -1}));
    // A negated zero is -0.0, which still compares equal to 0.
    EXPECT_EQ((std::vector<float>{view.up.x, view.up.y, view.up.z}), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(view.velocity.z, 0.0f);  // the first update has no previous position
    listener->SetPosition(KMAT::Vector3(1, 4, 3));
    ASSERT_EQ(system.Update(0.5f), KAUD::kSuccess);
    view = FMODLayer::GetListener(system.m_eventSystem, 0);
    // y went from 2 to 4 in 0.5 seconds, a speed of 4, and y maps to -z.
    EXPECT_EQ(view.velocity.z, -4.0f);
}

TEST_F(KSystemTest, ObjectsThatOutliveTheirSystemDoNothing) {
    KAUD::KSystem& system = Started();
    KUTL::KelvoPointer<KAUD::Emitter> emitter = NewEmitter();
    ASSERT_EQ(emitter->PlayEvent("test/loop3d", 1.0f, false), KAUD::kSuccess);
    ASSERT_EQ(system.Update(0.1f), KAUD::kSuccess);
    Destroy();
    // Destroy only resets m_system, so it is the end of the KSystem that clears the global
    // pointer.
    EXPECT_EQ(KAUD::g_system, nullptr);
    // Unlike RemoveEmitter, the end of the system leaves held pointers filled, so calls on the
    // emitter must cope without a system.
    ASSERT_NE(emitter.Get(), nullptr);
    EXPECT_EQ(emitter->PlayEvent("test/loop3d", 1.0f, false), KAUD::kMissing);
    EXPECT_EQ(emitter->StopAllEvents(), KAUD::kSuccess);
    emitter = KUTL::KelvoPointer<KAUD::Emitter>();  // its destructor runs here
}

}  // namespace
