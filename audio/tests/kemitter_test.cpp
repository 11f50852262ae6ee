/*
 * Checks emitters and events against an FMOD layer that exposes its instances and can be told to
 * fail. KEmitterTest starts a system with one emitter, and most cases play an event, update the
 * system and compare the emitter's list with FMOD's instances. An injected result applies to the
 * next call of the named function, so it is set right before the call under test. The loopback
 * fixture measures rendered sound instead.
 */
#include <gtest/gtest.h>

#include "fmod/fmod_event.h"
#include "kaud/results.h"
#include "support.h"

namespace {

class KEmitterTest : public audiotest::SystemTest {
protected:
    void SetUp() override {
        // The system has to run before an emitter is created on it.
        Started();
        m_emitter = NewEmitter();
    }
    // Reaches m_events and Update, which the Emitter interface does not offer.
    KAUD::KEmitter& Emitter() { return static_cast<KAUD::KEmitter&>(*m_emitter); }

    KUTL::KelvoPointer<KAUD::Emitter> m_emitter;
};

TEST_F(KEmitterTest, ReuseOffPlaysTwoInstancesReuseOnOnlySetsTheVolume) {
    ASSERT_EQ(m_emitter->PlayEvent("test/loop3d", 1.0f, false), KAUD::kSuccess);
    ASSERT_EQ(m_emitter->PlayEvent("test/loop3d", 1.0f, false), KAUD::kSuccess);
    ASSERT_EQ(m_system->Update(0.1f), KAUD::kSuccess);
    ASSERT_EQ(Instances().size(), 2u);
    // Clamped to 1.0. Both reuse calls hit index 0, the first event of that name, so index 1 keeps
    // its 1.0 while index 0 ends at 0.25.
    ASSERT_EQ(m_emitter->PlayEvent("test/loop3d", 1.5f, true), KAUD::kSuccess);
    ASSERT_EQ(m_emitter->PlayEvent("test/loop3d", 0.25f, true), KAUD::kSuccess);
    ASSERT_EQ(Emitter().m_events.size(), 2u);
    EXPECT_EQ(Emitter().m_events[0]->m_volume, 0.25f);
    EXPECT_EQ(Emitter().m_events[1]->m_volume, 1.0f);
    const auto instances = Instances();
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_EQ(instances[0].volume, 0.25f);
    EXPECT_TRUE(instances[0].started);  // not restarted
}

TEST_F(KEmitterTest, ParametersSpanNinetyNinePercentOfTheRange) {
    ASSERT_EQ(m_emitter->PlayEvent("test/ranged", 1.0f, false), KAUD::kSuccess);
    // The raw FMOD handle shows the mapped value itself, apart from what GetEventParameter makes
    // of it.
    FMOD::EventParameter* range = Emitter().m_events[0]->m_parameters.at("range").parameter;
    struct Case {
        float set;
        float fmod;
        float read;
    };
    // The range is 0 to 10. Inputs of 4 and -1 are clamped to 1 and 0, and the value read back
    // keeps the factor: 4.95 / 10 is 0.495.
    for (const Case& c : {Case{1.0f, 9.9f, 0.99f}, Case{4.0f, 9.9f, 0.99f}, Case{0.5f, 4.95f, 0.495f},
                          Case{-1.0f, 0.0f, 0.0f}}) {
        ASSERT_EQ(m_emitter->SetEventParameter("test/ranged", "range", c.set), KAUD::kSuccess);
        float value = -1.0f;
        ASSERT_EQ(range->getValue(&value), FMOD_OK);
        EXPECT_FLOAT_EQ(value, c.fmod) << c.set;
        ASSERT_EQ(m_emitter->GetEventParameter("test/ranged", "range", &value), KAUD::kSuccess);
        EXPECT_FLOAT_EQ(value, c.read) << c.set;
    }
}

TEST_F(KEmitterTest, PositionsReachFmodMappedWithTheVelocityOfTheChange) {
    m_emitter->SetPosition(KMAT::Vector3(1, 2, 3));
    ASSERT_EQ(m_emitter->PlayEvent("test/loop3d", 1.0f, false), KAUD::kSuccess);
    // The first update takes the current position as the previous one, so the velocity is zero
    // although the emitter is away from the origin. The position (1, 2, 3) becomes (1, 3, -2).
    ASSERT_EQ(m_system->Update(0.5f), KAUD::kSuccess);
    auto instance = Instances().at(0);
    EXPECT_EQ((std::vector<float>{instance.position.x, instance.position.y, instance.position.z}),
              (std::vector<float>{1, 3, -2}));
    EXPECT_EQ((std::vector<float>{instance.velocity.x, instance.velocity.y, instance.velocity.z}),
              (std::vector<float>{0, 0, 0}));
    m_emitter->SetPosition(KMAT::Vector3(2, 4, 3));
    // A move of (1, 2, 0) in 0.5 s is a velocity of (2, 4, 0), which maps to (2, 0, -4).
    ASSERT_EQ(m_system->Update(0.5f), KAUD::kSuccess);
    instance = Instances().at(0);
    EXPECT_EQ((std::vector<float>{instance.velocity.x, instance.velocity.y, instance.velocity.z}),
              (std::vector<float>{2, 0, -4}));
    ASSERT_EQ(m_system->Update(0.0f), KAUD::kSuccess);  // no time: no velocity
    EXPECT_EQ(Instances().at(0).velocity.x, 0.0f);
}

TEST_F(KEmitterTest, AnEventStartsAtTheNextUpdate) {
    ASSERT_EQ(m_emitter->PlayEvent("test/shot2d", 1.0f, false), KAUD::kSuccess);
    // Begins as true so that the false below must have been written by the call.
    bool playing = true;
    ASSERT_EQ(m_emitter->IsEventPlaying("test/shot2d", &playing), KAUD::kSuccess);
    EXPECT_FALSE(playing);
    EXPECT_FALSE(Instances().at(0).started);
    ASSERT_EQ(m_system->Update(0.1f), KAUD::kSuccess);
    ASSERT_EQ(m_emitter->IsEventPlaying("test/shot2d", &playing), KAUD::kSuccess);
    EXPECT_TRUE(playing);
}

TEST_F(KEmitterTest, AFinishedOneShotIsDroppedWhileALoopStays) {
    ASSERT_EQ(m_emitter->PlayEvent("test/shot2d", 1.0f, false), KAUD::kSuccess);
    ASSERT_EQ(m_emitter->PlayEvent("test/ranged", 1.0f, false), KAUD::kSuccess);
    ASSERT_EQ(m_system->Update(0.1f), KAUD::kSuccess);
    m_clock.Advance(0.3);  // the one-shot is 0.25 s long
    ASSERT_EQ(m_system->Update(0.3f), KAUD::kSuccess);
    // Emitters read their states before FMOD's own update, so this second pass sees the states
    // left by the first one.
    ASSERT_EQ(m_system->Update(0.1f), KAUD::kSuccess);
    ASSERT_EQ(Emitter().m_events.size(), 1u);
    // The one-shot was at index 0; dropping it moved the loop into its place.
    EXPECT_EQ(Emitter().m_events[0]->m_eventName, "test/ranged");
    bool playing = true;
    ASSERT_EQ(m_emitter->IsEventPlaying("test/shot2d", &playing), KAUD::kSuccess);
    EXPECT_FALSE(playing);
}

TEST_F(KEmitterTest, AGoneInstanceCountsAsDone) {
    ASSERT_EQ(m_emitter->PlayEvent("test/ranged", 1.0f, false), KAUD::kSuccess);
    ASSERT_EQ(m_emitter->PlayEvent("test/loop3d", 1.0f, false), KAUD::kSuccess);
    ASSERT_EQ(m_system->Update(0.1f), KAUD::kSuccess);
    FMODLayer::InjectResult("Event::setVolume", FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(m_emitter->SetEventVolume("test/ranged", 0.5f), KAUD::kSuccess);
    // Only the first event meets this result. The event moved into its place is handled in the
    // same pass with a normal result and stays.
    FMODLayer::InjectResult("Event::set3DAttributes", FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(m_system->Update(0.1f), KAUD::kSuccess);
    ASSERT_EQ(Emitter().m_events.size(), 1u);  // the first was dropped, the last moved into its place
    EXPECT_EQ(Emitter().m_events[0]->m_eventName, "test/loop3d");
    FMODLayer::InjectResult("Event::getState", FMOD_ERR_INVALID_HANDLE);
    bool playing = true;
    EXPECT_EQ(m_emitter->IsEventPlaying("test/loop3d", &playing), KAUD::kSuccess);
    EXPECT_FALSE(playing);
    // An error other than an invalid handle is not taken as done.
    FMODLayer::InjectResult("Event::setVolume", FMOD_ERR_INTERNAL);
    EXPECT_EQ(m_emitter->SetEventVolume("test/loop3d", 0.5f), KAUD::kFmodFailed);
    FMODLayer::InjectResult("Event::start", FMOD_ERR_INTERNAL);
    ASSERT_EQ(m_emitter->PlayEvent("test/shot2d", 1.0f, false), KAUD::kSuccess);
    // Called on the emitter itself, because KSystem::Update does not pass on an emitter's result.
    // The loop at index 0 has started already, so the failing start hits the new one-shot.
    EXPECT_EQ(Emitter().Update(0.1f), KAUD::kFmodFailed);
}

TEST_F(KEmitterTest, LoadingAnEvent) {
    KAUD::KEvent event;
    EXPECT_EQ(event.Load("test/none"), KAUD::kNotFound);
    // The name exists in the project, so kNotFound can come only from the injected result.
    FMODLayer::InjectResult("EventProject::getEvent", FMOD_ERR_EVENT_NOTFOUND);
    EXPECT_EQ(event.Load("test/loop3d"), KAUD::kNotFound);
    FMODLayer::InjectResult("EventProject::getEvent", FMOD_ERR_INTERNAL);
    EXPECT_EQ(event.Load("test/loop3d"), KAUD::kFmodFailed);
    FMODLayer::InjectResult("Event::getParameterByIndex", FMOD_ERR_INTERNAL);
    EXPECT_EQ(event.Load("test/loop3d"), KAUD::kFmodFailed);
    KAUD::KEvent loaded;
    ASSERT_EQ(loaded.Load("test/loop3d"), KAUD::kSuccess);
    EXPECT_EQ(loaded.m_parameters.size(), 2u);
    EXPECT_EQ(loaded.m_parameters.at("rpm").maximum, 1.0f);
    // The two parameters stored by the first load make the second one fail.
    EXPECT_EQ(loaded.Load("test/loop3d"), KAUD::kFailed);
    // Stopping an instance that is gone succeeds, while the internal error injected next is
    // reported.
    FMODLayer::InjectResult("Event::stop", FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(loaded.Stop(), KAUD::kSuccess);
    FMODLayer::InjectResult("Event::stop", FMOD_ERR_INTERNAL);
    EXPECT_EQ(loaded.Stop(), KAUD::kFmodFailed);
}

TEST_F(KEmitterTest, StoppingReleasesTheInstances) {
    ASSERT_EQ(m_emitter->PlayEvent("test/ranged", 1.0f, false), KAUD::kSuccess);
    ASSERT_EQ(m_emitter->PlayEvent("test/loop3d", 1.0f, false), KAUD::kSuccess);
    ASSERT_EQ(m_emitter->PlayEvent("test/music", 1.0f, false), KAUD::kSuccess);
    ASSERT_EQ(m_system->Update(0.1f), KAUD::kSuccess);
    EXPECT_EQ(m_emitter->StopEvent("test/ranged"), KAUD::kSuccess);
    ASSERT_EQ(Emitter().m_events.size(), 2u);
    // The last of three events fills the gap at index 0, which leaves test/music before
    // test/loop3d.
    EXPECT_EQ(Emitter().m_events[0]->m_eventName, "test/music");
    // No update ran in between: dropping an event stops its instance at once.
    EXPECT_EQ(Instances().size(), 2u);
    EXPECT_EQ(m_emitter->StopAllEvents(), KAUD::kSuccess);
    EXPECT_TRUE(Emitter().m_events.empty());
    EXPECT_TRUE(Instances().empty());
}

class KEmitterLoopbackTest : public audiotest::SystemTest {
protected:
    // Selects an output whose sound can be rendered and measured.
    KEmitterLoopbackTest() : SystemTest(FMODLayer::Output::Loopback) {}
};

TEST_F(KEmitterLoopbackTest, AnEmitterIsHeard) {
    KAUD::KSystem& system = Started();
    ASSERT_TRUE(FMODLayer::GetInitRecord(system.m_eventSystem).hasDevice);
    KUTL::KelvoPointer<KAUD::Listener> listener;
    ASSERT_EQ(system.CreateListener(&listener), KAUD::kSuccess);
    // Facing +y with +z up puts +x on the right, so an emitter at x = -3 must be louder on the
    // left.
    listener->SetForward(KMAT::Vector3(0, 1, 0));
    listener->SetUp(KMAT::Vector3(0, 0, 1));
    KUTL::KelvoPointer<KAUD::Emitter> emitter = NewEmitter();
    emitter->SetPosition(KMAT::Vector3(-3, 1, 0));  // ahead and to the left
    ASSERT_EQ(emitter->PlayEvent("test/loop3d", 1.0f, false), KAUD::kSuccess);
    ASSERT_EQ(system.Update(0.1f), KAUD::kSuccess);
    // The first 0.05 s are rendered and thrown away, so the start of the sound stays out of the
    // measurement.
    fmodtest::Render(system.m_eventSystem, 0.05);
    const fmodtest::Levels levels = fmodtest::Measure(fmodtest::Render(system.m_eventSystem, 0.2));
    // The ratio below would also hold for a faint trace on the left; this floor shows that the
    // event is really heard.
    EXPECT_GT(levels.left, 0.01);
    EXPECT_GT(levels.left, 1.5 * levels.right);
}

}  // namespace
