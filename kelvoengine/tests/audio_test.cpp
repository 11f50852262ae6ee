/*
 * Tests the audio components, the Audio system and the FMOD layer together by running a headless
 * engine frame by frame. Each test sets up entities or volumes, calls Update, and then looks at
 * the event instances, listeners or category volumes that result. Component changes need a frame
 * to be picked up and often a second one to reach FMOD, so the number of Update calls is part of
 * what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/emitter.h"
#include "components/listener.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "enginetest/audiofixture.h"
#include "enginetest/headlessengine.h"
#include "kaud/kemitter.h"
#include "kaud/ksystem.h"
#include "systems/audio.h"
#include "testroad/scriptedinput.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

using enginetest::HeadlessEngine;
using enginetest::HeadlessOptions;

namespace {

// A vector of floats can be compared and printed by EXPECT_EQ in one go.
std::vector<float> Xyz(const FMOD_VECTOR& v) { return {v.x, v.y, v.z}; }

class AudioTest : public ::testing::Test {
protected:
    // The sound system exists only while an engine is alive, so this and the helpers below must
    // not be used after the engine's scope has ended.
    KAUD::KSystem& Sound() const { return *KAUD::g_system; }
    FMOD::EventSystem* Fmod() const { return KAUD::g_system->m_eventSystem; }
    std::vector<std::string> Events(const KUTL::KelvoPointer<KENG::Emitter>& emitter) const {
        std::vector<std::string> names;
        // The cast to the concrete emitter gives access to its event list, which holds events even
        // before they have started.
        for (const auto& event : static_cast<KAUD::KEmitter&>(*emitter->m_emitter).m_events) {
            names.push_back(event->m_eventName);
        }
        return names;
    }
    std::pair<float, float> Volumes() const {
        // Starts from -1, which no test expects, so a failed read cannot pass for a real volume.
        std::pair<float, float> volumes{-1.0f, -1.0f};
        EXPECT_EQ(Sound().GetCategoryVolume("music", &volumes.first), 0);
        EXPECT_EQ(Sound().GetCategoryVolume("effects", &volumes.second), 0);
        return volumes;
    }

    enginetest::AudioFixture m_sound;
};

TEST_F(AudioTest, ABackgroundGameWindowSilencesBothCategoriesWithinAFrame) {
    HWND window = Platform::CreateHeadlessHandle(640, 480);
    Platform::ScriptedInput::Start(window);
    {
        HeadlessOptions options;
        // The window is set before the game is made, so the engine has it from the first frame on.
        options.beforeGame = [window](KENG::Engine& engine) { engine.m_windowHandle = window; };
        HeadlessEngine engine(options);
        KENG::Game& game = *engine->GetGame();
        game.m_musicVolume = 0.5f;
        game.m_effectsVolume = 0.75f;
        engine->Update(0.1f);
        // Both volumes have exact binary values and differ from each other, so exact comparison
        // works and swapped categories would show.
        EXPECT_EQ(Volumes(), std::make_pair(0.5f, 0.75f));
        Platform::ScriptedInput::SetFocus(false);
        engine->Update(0.1f);
        // Only the applied volumes drop to zero. The game's own settings stay, which is why the
        // next step can expect them back without setting them again.
        EXPECT_EQ(Volumes(), std::make_pair(0.0f, 0.0f));
        Platform::ScriptedInput::SetFocus(true);
        engine->Update(0.1f);
        EXPECT_EQ(Volumes(), std::make_pair(0.5f, 0.75f));

        // The level editor has no game window: its volumes always apply.
        engine->m_launchOptions.openEditor = true;
        Platform::ScriptedInput::SetFocus(false);
        engine->Update(0.1f);
        EXPECT_EQ(Volumes(), std::make_pair(0.5f, 0.75f));
    }
    // The inner scope has already destroyed the engine, so nothing still uses the window or the
    // scripted input when they go.
    Platform::ScriptedInput::Stop();
    DestroyWindow(window);
}

TEST_F(AudioTest, TheSharedEmitterPlaysAtTheOrigin) {
    HeadlessEngine engine;
    KUTL::KelvoPointer<KENG::Audio> audio = engine->GetSystem<KENG::Audio>();
    // Checked first, since the helpers read the global system and must look at the same one as the
    // engine.
    ASSERT_EQ(audio->system, KAUD::g_system);
    ASSERT_NE(audio->m_sharedEmitter.Get(), nullptr);
    EXPECT_EQ(audio->m_sharedEmitter->PlayEvent("test/music", 1.0f, false), 0);
    engine->Update(0.1f);
    // Instances are listed only after an update, because that is when the requested event starts.
    const auto instances = FMODLayer::ListInstances(Fmod());
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_TRUE(instances[0].started);
    EXPECT_EQ(Xyz(instances[0].position), (std::vector<float>{0, 0, 0}));
}

TEST_F(AudioTest, ANewSoundNameStopsEverythingAndPlaysAtTheNextPostUpdate) {
    HeadlessEngine engine;
    KUTL::KelvoPointer<KENG::Entity> entity = engine->CreateEntity("Speaker");
    KUTL::KelvoPointer<KENG::Emitter> emitter = entity->AddComponent<KENG::Emitter>();
    ASSERT_NE(emitter->m_emitter.Get(), nullptr);
    entity->GetComponent<KENG::Transform>()->SetTranslation(KMAT::Vector3(1, 2, 3));
    engine->Update(0.1f);
    // With no sound name set, the component must not play anything by itself.
    EXPECT_TRUE(Events(emitter).empty());
    // The emitter keeps engine coordinates; the change to FMOD's axes is seen only on the instance
    // below.
    EXPECT_EQ(emitter->m_emitter->GetPosition().z, 3.0f);

    emitter->m_emitter->PlayEvent("test/shot3d", 1.0f, false);  // another component's sound
    emitter->m_soundName = "test/loop3d";
    engine->Update(0.1f);
    // The shot started directly on the emitter must be gone too: a new name clears all its events,
    // not just the component's own.
    EXPECT_EQ(Events(emitter), (std::vector<std::string>{"test/loop3d"}));
    ASSERT_EQ(FMODLayer::ListInstances(Fmod()).size(), 1u);
    EXPECT_FALSE(FMODLayer::ListInstances(Fmod())[0].started);  // at the next audio update
    engine->Update(0.1f);
    ASSERT_EQ(FMODLayer::ListInstances(Fmod()).size(), 1u);
    EXPECT_TRUE(FMODLayer::ListInstances(Fmod())[0].started);
    // The engine's (x, y, z) becomes (x, z, -y) in FMOD: (1, 2, 3) gives (1, 3, -2).
    EXPECT_EQ(Xyz(FMODLayer::ListInstances(Fmod())[0].position), (std::vector<float>{1, 3, -2}));

    // The address is remembered, because the event's name alone could not tell a sound that kept
    // playing from one that was restarted.
    KAUD::KEvent* playing = static_cast<KAUD::KEmitter&>(*emitter->m_emitter).m_events[0].Get();
    // Assigns equal text from a newly built string, so the test fails if setting the name again
    // restarts the sound.
    emitter->m_soundName = std::string("test/") + "loop3d";  // the same text again
    engine->Update(0.1f);
    ASSERT_EQ(Events(emitter), (std::vector<std::string>{"test/loop3d"}));
    EXPECT_EQ(static_cast<KAUD::KEmitter&>(*emitter->m_emitter).m_events[0].Get(), playing);

    // An empty name stops the sound and starts no other.
    emitter->m_soundName = "";
    engine->Update(0.1f);
    EXPECT_TRUE(Events(emitter).empty());
    EXPECT_TRUE(FMODLayer::ListInstances(Fmod()).empty());
}

TEST_F(AudioTest, ListenersAreNumberedInCreationOrderAndCloseUpOnRemoval) {
    HeadlessEngine engine;
    for (const char* name : {"Ear0", "Ear1"}) {
        KUTL::KelvoPointer<KENG::Entity> entity = engine->CreateEntity(name);
        entity->AddComponent<KENG::Listener>();
        // The fourth character of the name picks the place: Ear0 stands at x = 10 and Ear1 at x =
        // 20, so the x value identifies the listener.
        entity->GetComponent<KENG::Transform>()->SetTranslation(KMAT::Vector3(name[3] == '0' ? 10.0f : 20.0f, 0, 0));
    }
    engine->Update(0.1f);  // the positions are taken in the post-update pass ...
    engine->Update(0.1f);  // ... and reach FMOD in the next update pass
    // The count is asserted first, so the reads by index below are not made for listeners that do
    // not exist.
    ASSERT_EQ(FMODLayer::GetNumListeners(Fmod()), 2);
    EXPECT_EQ(FMODLayer::GetListener(Fmod(), 0).position.x, 10.0f);
    EXPECT_EQ(FMODLayer::GetListener(Fmod(), 1).position.x, 20.0f);
    // By the same axis change, the engine's +Y (0, 1, 0) becomes (0, 0, -1) and +Z (0, 0, 1)
    // becomes (0, 1, 0): an unrotated listener looks along +Y with +Z up.
    EXPECT_EQ(Xyz(FMODLayer::GetListener(Fmod(), 0).forward), (std::vector<float>{0, 0, -1}));
    EXPECT_EQ(Xyz(FMODLayer::GetListener(Fmod(), 0).up), (std::vector<float>{0, 1, 0}));
    engine->RemoveEntity("Ear0");
    engine->Update(0.1f);
    engine->Update(0.1f);
    ASSERT_EQ(FMODLayer::GetNumListeners(Fmod()), 1);
    // Ear1 has moved down to number 0, as its x of 20 shows.
    EXPECT_EQ(FMODLayer::GetListener(Fmod(), 0).position.x, 20.0f);
}

TEST_F(AudioTest, ShutdownWithEmittersAliveIsClean) {
    // Both pointers are declared outside the engine's scope, so they can be examined after
    // shutdown. They are tracked pointers and read as null once their object is gone.
    KUTL::KelvoPointer<KAUD::Emitter> kept;
    KUTL::KelvoPointer<KAUD::Emitter> shared;
    {
        HeadlessEngine engine;
        KUTL::KelvoPointer<KENG::Entity> entity = engine->CreateEntity("Speaker");
        KUTL::KelvoPointer<KENG::Emitter> emitter = entity->AddComponent<KENG::Emitter>();
        emitter->m_soundName = "test/loop3d";
        engine->Update(0.1f);
        // The second update gets the looping sound started, so shutdown meets a playing event and
        // not just a waiting one.
        engine->Update(0.1f);
        kept = emitter->m_emitter;
        shared = engine->GetSystem<KENG::Audio>()->m_sharedEmitter;
        shared->PlayEvent("test/music", 1.0f, false);
        engine->Update(0.1f);
    }
    EXPECT_EQ(KAUD::g_system, nullptr);
    EXPECT_EQ(kept.Get(), nullptr);    // removed by its component's shutdown
    EXPECT_EQ(shared.Get(), nullptr);  // removed before the system went
}

}  // namespace
