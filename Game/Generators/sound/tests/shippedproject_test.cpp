/*
 * Runs the generated banks and the sound project through the FMOD event interface as a whole. One
 * test writes the banks to a temporary folder, puts the project beside them, loads it and compares
 * the events it lists with the table kEvents. It then starts the engine event and measures the
 * rendered output, so a project that loads but stays silent fails too.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <filesystem>

#include "fmod/fmod_event.h"
#include "fmodtest/fixtures.h"
#include "soundbanks.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace {

// `name` is the event's group and name joined by a slash. `parameters` is compared as a whole
// vector, so the order counts.
struct Expected {
    const char* name;
    bool is3D;
    bool loop;
    std::vector<std::string> parameters;
};

// Every event the game plays: music on "music", everything else on "effects".
const Expected kEvents[] = {
    {"mus/mus_menu", false, true, {"baseVolume"}},
    {"mus/mus_race", false, true, {}},
    {"sfx_ui/sfx_ui_menu_move", false, false, {}},
    {"sfx_ui/sfx_ui_menu_select", false, false, {}},
    {"sfx_ui/sfx_ui_menu_back", false, false, {}},
    {"sfx_ui/sfx_ui_countdown", false, false, {}},
    {"sfx_ui/sfx_ui_lap", false, false, {}},
    {"sfx_ambient/sfx_ambient_light_on", false, false, {}},
    {"sfx_ambient/sfx_ambient_light_off", false, false, {}},
    {"sfx_ship_engine/sfx_ship_engine", true, true, {"rpm", "load"}},
    {"sfx_ship/sfx_ship_alarm", true, true, {"param00"}},
    {"sfx_ship/sfx_ship_scrape", true, true, {}},
    {"sfx_ship/sfx_ship_missile_flight", true, true, {}},
    {"sfx_ship/sfx_ship_boost_supersonic", true, true, {}},
    {"sfx_ship_engine/sfx_ship_engine_start", true, false, {}},
    {"sfx_ship/sfx_ship_impact_dirt", true, false, {}},
    {"sfx_ship/sfx_ship_impact_metal", true, false, {}},
    {"sfx_ship/sfx_ship_emp", true, false, {}},
    {"sfx_ship/sfx_ship_jump", true, false, {}},
    {"sfx_ship/sfx_ship_explosion", true, false, {}},
    {"sfx_ship/sfx_ship_missile_launch", true, false, {}},
    {"sfx_ship/sfx_ship_missile_preexplosion", true, false, {}},
    {"sfx_ship/sfx_ship_missile_explosion_close", true, false, {}},
    {"sfx_ship/sfx_ship_missile_explosion_far", true, false, {}},
    {"sfx_turret/sfx_turret_flak_ricochet", true, false, {}},
    {"sfx_ship/sfx_ship_boost_off", true, false, {}},
    {"sfx_ship/sfx_ship_respawn", true, false, {}},
    {"sfx_ship/sfx_ship_shape", true, false, {}},
};

// The project beside the banks the generator writes, as the converter copies
// them, loaded on the loopback device (so every bank is also handed to OpenAL).
TEST(ShippedProject, DefinesEveryEventTheGamePlaysAndLoadsWithoutAComplaint) {
    testsupport::TempDir folder;
    std::string error;
    ASSERT_TRUE(soundbanks::WriteAll(folder.Str(), &error)) << error;
    std::filesystem::copy_file(KELVO_SOUND_PROJECT, folder / "SUNDREL_AUDIO.fev");
    // Chosen before the event system is created, and alive until the test ends.
    fmodtest::ScopedOutput output(FMODLayer::Output::Loopback);
    FMOD::EventSystem* system = nullptr;
    ASSERT_EQ(FMOD_EventSystem_Create(&system), FMOD_OK);
    ASSERT_EQ(system->init(100, FMOD_INIT_3D_RIGHTHANDED, nullptr, 0), FMOD_OK);
    FMOD::EventProject* project = nullptr;
    // Starts after init, so only what is printed from here on counts. The load must both return
    // FMOD_OK and leave stderr empty.
    testsupport::CaptureStderr capture;
    ASSERT_EQ(system->load((folder / "SUNDREL_AUDIO.fev").c_str(), &project), FMOD_OK);
    EXPECT_EQ(capture.Text(), "");

    std::map<std::string, FMODLayer::EventInfo> events;
    for (const FMODLayer::EventInfo& info : FMODLayer::ListEvents(system)) events[info.name] = info;
    // With the lookup of each name below, equal counts mean that the project has no event beyond
    // the table. A mismatch does not stop the test, so the loop can still name the missing event.
    EXPECT_EQ(events.size(), std::size(kEvents));
    for (const Expected& expected : kEvents) {
        SCOPED_TRACE(expected.name);
        // Stops here if the event is missing, since operator[] below would insert an empty entry.
        ASSERT_EQ(events.count(expected.name), 1u);
        const FMODLayer::EventInfo& info = events[expected.name];
        // rfind with position 0 tests for a prefix: "mus/mus_race" belongs to music,
        // "sfx_ui/sfx_ui_lap" to effects.
        EXPECT_EQ(info.category, std::string(expected.name).rfind("mus/", 0) == 0 ? "music" : "effects");
        EXPECT_EQ(info.is3D, expected.is3D);
        EXPECT_EQ(info.loop, expected.loop);
        EXPECT_EQ(info.parameters, expected.parameters);
    }
    for (const char* category : {"master", "music", "effects"}) {
        FMOD::EventCategory* found = nullptr;
        EXPECT_EQ(system->getCategory(category, &found), FMOD_OK) << category;
    }

    // The engine loop is heard from 300 units ahead of the listener.
    const FMOD_VECTOR ahead{0, 0, -300};
    // In right-handed coordinates with y up, looking along -z puts the event straight ahead, so
    // the left channel must carry it as well.
    const FMOD_VECTOR forward{0, 0, -1};
    const FMOD_VECTOR up{0, 1, 0};
    ASSERT_EQ(system->set3DListenerAttributes(0, nullptr, nullptr, &forward, &up), FMOD_OK);
    FMOD::Event* engine = nullptr;
    ASSERT_EQ(project->getEvent("sfx_ship_engine/sfx_ship_engine", FMOD_EVENT_DEFAULT, &engine), FMOD_OK);
    // The position is set before the start, so the event never plays from another place.
    ASSERT_EQ(engine->set3DAttributes(&ahead, nullptr), FMOD_OK);
    ASSERT_EQ(engine->start(), FMOD_OK);
    ASSERT_EQ(system->update(), FMOD_OK);
    // The first 0.05 seconds are rendered and dropped; the next half second is measured. The limit
    // of 0.01 asks only for audible sound, not for a certain level.
    fmodtest::Render(system, 0.05);
    EXPECT_GT(fmodtest::Measure(fmodtest::Render(system, 0.5)).left, 0.01);
    system->release();
}

}  // namespace
