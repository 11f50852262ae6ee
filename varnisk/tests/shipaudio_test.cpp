/*
 * Checks which sounds a ship makes by setting its state by hand and reading back the events on its
 * emitter. Each test spawns a ship, changes energy, velocity, flags or contacts, and calls the
 * audio component's update or collision handler directly; the events, volumes and parameters that
 * follow are the result. Continuous sounds follow the state at each update, while impact sounds
 * come from contacts and share a cool-down that only an update runs down. The last test swaps the
 * emitter for a recorder to check the exact calls and their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kaud/emitter.h"
#include "racetest/shiptest.h"

namespace {

using racetest::SpawnedShip;

const char* const kEngine = "sfx_ship_engine/sfx_ship_engine";
const char* const kAlarm = "sfx_ship/sfx_ship_alarm";
const char* const kScrape = "sfx_ship/sfx_ship_scrape";
const char* const kDirt = "sfx_ship/sfx_ship_impact_dirt";
const char* const kMetal = "sfx_ship/sfx_ship_impact_metal";

// The audio layer keeps a parameter just inside its range: 0..1 reads back
// as 0..0.99.
float Stored(float value) { return std::clamp(value, 0.0f, 1.0f) * 0.99f; }

class ShipAudioTest : public racetest::ShipTest {
protected:
    // Every emitter's pending events started, as the Audio system's update does.
    void StartEvents(SpawnedShip& s) { s.sound->Update(0.0f); }
    // Uses EXPECT because gtest's ASSERT cannot return from a function with a result. The value
    // starts at -1, outside the stored range, so a failed read cannot pass for a real 0.
    float Parameter(SpawnedShip& s, const char* event, const char* name) {
        float value = -1.0f;
        EXPECT_EQ(s.sound->GetEventParameter(event, name, &value), 0) << event << " " << name;
        return value;
    }
    // Counts whole-name matches, so a sound that was started twice shows up as 2, which looking up
    // a single event would hide.
    int Count(const SpawnedShip& s, const std::string& name) {
        int count = 0;
        for (const std::string& event : Events(*s.sound)) count += event == name;
        return count;
    }
};

TEST_F(ShipAudioTest, EngineRpmAndLoadAtRestAfterAJumpToFullSpeedAndAfterBraking) {
    SpawnedShip s = Spawn(0);
    ASSERT_NE(s.sound, nullptr);
    s.audio->Update(0.1f);
    EXPECT_EQ(Events(*s.sound), std::vector<std::string>{kEngine});
    StartEvents(s);

    // At rest the load decays toward 0 ("load" 1) from the start value.
    s.audio->Update(0.1f);
    EXPECT_EQ(Count(s, kEngine), 1);  // started once
    EXPECT_FLOAT_EQ(Parameter(s, kEngine, "rpm"), 0.0f);
    // Two updates have run by now: (0.5 - 0.25) * 0.97 * 0.97 is about 0.235. The parameter is
    // (load + 0.5) * 2, here about 1.47, which clamps to 1 and is stored as 0.99.
    EXPECT_NEAR(s.audio->m_engineLoad, (0.5f - 2.5f * 0.1f) * 0.97f * 0.97f, 1e-4f);
    EXPECT_FLOAT_EQ(Parameter(s, kEngine, "load"), Stored((s.audio->m_engineLoad + 0.5f) * 2.0f));

    // A jump to top speed within one update drives the load to its upper limit of 0.5, and the
    // full stop below drives it to -0.5, where the parameter reaches 0.
    s.rigid->m_velocity = s.Forward() * s.rigid->m_maxLinearSpeed;
    s.audio->Update(0.1f);
    EXPECT_FLOAT_EQ(s.audio->m_engineLoad, 0.5f);
    EXPECT_FLOAT_EQ(Parameter(s, kEngine, "rpm"), Stored(1.0f));
    EXPECT_FLOAT_EQ(Parameter(s, kEngine, "load"), Stored(2.0f));

    s.rigid->m_velocity = KMAT::Vector3(0, 0, 0);
    s.audio->Update(0.1f);
    EXPECT_FLOAT_EQ(s.audio->m_engineLoad, -0.5f);
    EXPECT_FLOAT_EQ(Parameter(s, kEngine, "rpm"), 0.0f);
    EXPECT_FLOAT_EQ(Parameter(s, kEngine, "load"), 0.0f);
}

TEST_F(ShipAudioTest, TheAlarmGrowsFromHalfEnergyAndStopsWhenEmpty) {
    SpawnedShip s = Spawn(0);
    struct Case {
        float energy;
        float volume;  // < 0: no alarm
    };
    // The volume is 1 - energy / 50, so 25 gives 0.5 and 1 gives 0.98. At exactly 50 the alarm
    // already exists but is silent, and at 0 it is gone. The energies fall on one ship, so the
    // later rows also show that the running event is updated in place.
    for (const Case& c : {Case{60.0f, -1.0f}, Case{50.0f, 0.0f}, Case{25.0f, 0.5f}, Case{1.0f, 0.98f},
                          Case{0.0f, -1.0f}}) {
        s.energy->m_energy = c.energy;
        s.audio->Update(0.1f);
        const KAUD::KEvent* alarm = Event(*s.sound, kAlarm);
        if (c.volume < 0.0f) {
            EXPECT_EQ(alarm, nullptr) << c.energy;
            continue;
        }
        ASSERT_NE(alarm, nullptr) << c.energy;
        EXPECT_NEAR(alarm->m_volume, c.volume, 1e-4f) << c.energy;
        EXPECT_NEAR(Parameter(s, kAlarm, "param00"), Stored(c.volume), 1e-4f) << c.energy;
        EXPECT_EQ(Count(s, kAlarm), 1) << c.energy;  // refreshed, not restarted
    }
}

TEST_F(ShipAudioTest, TheScrapePlaysOnlyWhileDisabledGroundedAndFasterThanTwenty) {
    SpawnedShip s = Spawn(0);
    struct Case {
        bool disabled;
        bool grounded;
        float speed;
        bool scrape;
    };
    // The order matters: the second row must not start a second scrape, the third must stop the
    // running one, and the last must start it again after the stops. 19 and 21 bracket the speed
    // limit.
    for (const Case& c : {Case{true, true, 21.0f, true}, Case{true, true, 30.0f, true}, Case{true, true, 19.0f, false},
                          Case{true, false, 30.0f, false}, Case{false, true, 30.0f, false},
                          Case{true, true, 30.0f, true}}) {
        s.ship->m_isDisabled = c.disabled;
        s.movement->m_isGrounded = c.grounded;
        s.rigid->m_velocity = KMAT::Vector3(c.speed, 0, 0);
        s.audio->Update(0.1f);
        EXPECT_EQ(Count(s, kScrape), c.scrape ? 1 : 0) << c.disabled << c.grounded << c.speed;
    }
}

TEST_F(ShipAudioTest, LandingsWaitForTheCooldownUnlessHardAndHardHitsFlashTheShield) {
    SpawnedShip s = Spawn(0);
    const KMAT::Vector3 up(0, 0, 1);
    KUTL::KelvoPointer<KENG::Body> rock = LevelPiece("Models\\m_rock_ground.kmb");

    s.audio->OnCollisionEnter(Contact(rock, up, 20.0f));
    EXPECT_EQ(Count(s, kDirt), 1);
    // A speed of 20 gives 20/500 + 0.2 = 0.24, so even a light landing is audible.
    EXPECT_NEAR(Event(*s.sound, kDirt)->m_volume, 20.0f / 500.0f + 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(s.audio->m_impactCooldown, 0.25f);
    EXPECT_EQ(s.effects->m_shieldTimer, 0.0f);

    // Leaves 0.15 s of the cool-down. A landing at 40 is swallowed by it, while one at 46 counts
    // as hard and gets through.
    s.audio->Update(0.1f);
    s.audio->OnCollisionEnter(Contact(rock, up, 40.0f));  // within the cool-down, not hard
    EXPECT_EQ(Count(s, kDirt), 1);
    s.audio->OnCollisionEnter(Contact(rock, up, 46.0f));  // hard
    EXPECT_EQ(Count(s, kDirt), 2);
    EXPECT_FLOAT_EQ(s.effects->m_shieldTimer, 0.2f);

    s.audio->Update(0.2f);
    // The hard hit did not restart the cool-down: 0.15 - 0.2 stops at 0, whereas a restart to 0.25
    // would have left 0.05.
    EXPECT_EQ(s.audio->m_impactCooldown, 0.0f);
    s.audio->OnCollisionEnter(Contact(rock, up, 9.0f));  // too soft to land
    // The sideways normal makes this a wall hit. 30 would be enough for a landing, but a wall
    // needs a hard hit, and a contact that makes no sound must not start the cool-down either.
    s.audio->OnCollisionEnter(Contact(rock, KMAT::Vector3(0, -1, 0), 30.0f));  // a soft wall hit
    EXPECT_EQ(Count(s, kDirt), 2);
    EXPECT_EQ(s.audio->m_impactCooldown, 0.0f);
    s.audio->OnCollisionEnter(Contact(rock, KMAT::Vector3(0, -1, 0), 600.0f));  // a hard wall hit, full volume
    EXPECT_EQ(Count(s, kDirt), 3);
    // 600/500 + 0.2 would be 1.4, so the volume is capped at 1. The newest event is at the back,
    // behind the earlier dirt impacts of the same name.
    EXPECT_EQ(s.sound->m_events.back()->m_volume, 1.0f);
}

TEST_F(ShipAudioTest, MaterialsComeFromTheOtherModelsNameInAnyCase) {
    struct Case {
        const char* model;
        int kind;
        int dirt;
        int metal;
    };
    const int level = KPHY::RigidBody::KIND_LEVEL;
    // A name containing both materials plays both sounds, and one with neither plays none. The
    // last row has a matching name but is a dynamic body, which must stay silent.
    const Case cases[] = {
        {"Models\\M_ROCK_cliff.kmb", level, 1, 0}, {"Models\\m_Metal_bridge.kmb", level, 0, 1},
        {"Models\\m_rock_and_m_metal.kmb", level, 1, 1}, {"Models\\track_slab.kmb", level, 0, 0},
        {"", level, 0, 0},  // no Model
        {"Models\\m_rock.kmb", KPHY::RigidBody::KIND_DYNAMIC, 0, 0},
    };
    SpawnedShip s = Spawn(0);
    for (const Case& c : cases) {
        // Clears what the previous row left behind. The cool-down has to go too, because 30 is a
        // landing but not a hard one and would be swallowed.
        s.sound->StopAllEvents();
        s.audio->m_impactCooldown = 0.0f;
        s.audio->OnCollisionEnter(Contact(LevelPiece(c.model, c.kind), KMAT::Vector3(0, 0, 1), 30.0f));
        EXPECT_EQ(Count(s, kDirt), c.dirt) << c.model;
        EXPECT_EQ(Count(s, kMetal), c.metal) << c.model;
    }
}

// Records the calls made on it.
class RecordingEmitter : public KAUD::Emitter {
public:
    void SetPosition(const KMAT::Vector3&) override {}
    KMAT::Vector3 GetPosition() override { return KMAT::Vector3(); }
    int PlayEvent(const char* name, float volume, bool reuse) override {
        // std::to_string prints six decimals, so 0.5 appears as "0.500000" in the expected list.
        m_calls.push_back(std::string("play ") + name + " " + std::to_string(volume) + (reuse ? " reuse" : " new"));
        return 0;
    }
    int StopEvent(const char* name) override {
        m_calls.push_back(std::string("stop ") + name);
        return 0;
    }
    // Leaves no entry, so a shutdown that used this in place of the named stops would fail the
    // comparison.
    int StopAllEvents() override { return 0; }
    int SetEventVolume(const char*, float) override { return 0; }
    int SetEventParameter(const char*, const char*, float) override { return 0; }
    int GetEventParameter(const char*, const char*, float*) override { return -1; }
    int IsEventPlaying(const char*, bool* playing) override {
        *playing = false;
        return 0;
    }
    std::vector<std::string> m_calls;
};

TEST_F(ShipAudioTest, ShutdownStopsTheShipsEventsInOrderAndTheRequestsPlayOnce) {
    SpawnedShip s = Spawn(0);
    KENG::Emitter* component = s.entity->GetComponent<KENG::Emitter>().Get();
    // The component's pointer takes over the recorder; the raw pointer is kept just to read the
    // calls and is not deleted here.
    auto* recording = new RecordingEmitter();
    component->m_emitter = KUTL::KelvoPointer<KAUD::Emitter>(recording);
    s.audio->PlayEmp();
    s.audio->PlayJump();
    s.audio->Shutdown();
    // The whole list is compared, so an extra, absent or reordered call fails. The stops are sent
    // by name whether or not the sound was playing: the engine was never started on this recorder.
    const std::vector<std::string> expected = {
        "play sfx_ship/sfx_ship_emp 0.500000 new",
        "play sfx_ship/sfx_ship_jump 1.000000 new",
        "stop sfx_ship_engine/sfx_ship_engine",
        "stop sfx_ship/sfx_ship_alarm",
        "stop sfx_ship/sfx_ship_boost_supersonic",
        "stop sfx_ship/sfx_ship_explosion",
        "stop sfx_ship/sfx_ship_boost_off",
        "stop sfx_ship/sfx_ship_respawn",
        "stop sfx_ship/sfx_ship_impact_dirt",
        "stop sfx_ship/sfx_ship_impact_metal",
        "stop sfx_ship/sfx_ship_shape",
        "stop sfx_ship/sfx_ship_jump",
    };
    EXPECT_EQ(recording->m_calls, expected);
}

}  // namespace
