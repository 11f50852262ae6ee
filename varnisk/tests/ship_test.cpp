// The ship agent and the player controller on the race fixture's track.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "racetest/shiptest.h"
#include "testroad/scriptedinput.h"
#include "testsupport/capture.h"

#include "components/destructible.h"
#include "components/follow.h"
#include "components/shipenergy.h"
#include "engine/collisioninfo.h"
#include "systems/graphics.h"
#include "systems/inputsystem.h"

namespace {

using KMAT::Vector3;
using KUTL::KelvoPointer;

// One frame at 60 Hz. The disable test depends on this length: two frames are about 0.033 s and
// three are 0.05 s, on either side of its 0.04 s.
constexpr float kDt = 1.0f / 60.0f;

class ShipAgentTest : public racetest::ShipTest {
protected:
    KENG::Input& Input() { return *Engine().GetSystem<KENG::Input>().Get(); }
    float Health(int n = 0) { return ShipEntity(n).GetComponent<KENG::Destructible>()->m_health; }
    // Fills in just the other body, so these contacts carry no meaningful normal or speed. A
    // checkpoint contact has to be recognised from that body alone.
    static KENG::CollisionInfo Touch(const KelvoPointer<VRN::VeyCheckPoint>& point) {
        KENG::CollisionInfo info;
        info.m_other = point->GetOwner()->GetBody();
        return info;
    }
    // Runs the input system's sampling alone, so the ship reads this frame's keys.
    void Sample() { Input().Update(kDt); }
};

// Walks the chain finish, first, second. The size checks come before the indexing, so a changed
// track fails here instead of reading past the end of a list.
TEST_F(ShipAgentTest, CheckPointContactsFollowTheChain) {
    SpawnShips();
    VRN::TrackManager& track = Track();
    KelvoPointer<VRN::VeyCheckPoint> finish = track.GetFinishLine();
    ASSERT_NE(finish.Get(), nullptr);
    ASSERT_EQ(finish->m_nextCheckPoints.size(), 1u);
    KelvoPointer<VRN::VeyCheckPoint> first = finish->m_nextCheckPoints[0].DynamicCast<VRN::VeyCheckPoint>();
    ASSERT_EQ(first->m_nextCheckPoints.size(), 1u);
    KelvoPointer<VRN::VeyCheckPoint> second = first->m_nextCheckPoints[0].DynamicCast<VRN::VeyCheckPoint>();
    VRN::Player& player = PlayerOf();
    ASSERT_EQ(player.GetCurrentCheckPoint().Get(), finish.Get());
    VRN::Ship& ship = ShipOf();

    struct Case {
        const char* name;
        KelvoPointer<VRN::VeyCheckPoint> touched;
        std::string printed;
        VRN::VeyCheckPoint* current;  // afterwards
    };
    // The rows share one player and depend on their order. The first touches the checkpoint two
    // steps ahead and must leave the finish line current; the second moves on to "first"; the
    // third touches "first" again, which is now current and no longer a next one.
    const Case cases[] = {
        {"not a next one", second, "Enter checkpoint\nNot next checkpoint\n", finish.Get()},
        {"a next one", first, "Enter checkpoint\nCheckpoint set!\nCheckpoint arrive!\n", first.Get()},
        {"the current one again", first, "Enter checkpoint\nNot next checkpoint\n", first.Get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::CaptureStdout out;
        ship.OnCollisionEnter(Touch(c.touched));
        EXPECT_EQ(out.Text(), c.printed);
        EXPECT_EQ(player.GetCurrentCheckPoint().Get(), c.current);
        // The last checkpoint follows every touch in the table, including the rejected ones, while
        // the current one moves only on an accepted touch.
        EXPECT_EQ(player.GetLastCheckPoint().Get(), c.touched.Get());
    }
    EXPECT_EQ(player.m_score, 0);

    // Without a current checkpoint any checkpoint counts, and scores its value.
    player.m_currentCheckPoint = KelvoPointer<KENG::CheckPoint>();
    {
        testsupport::CaptureStdout out;
        // The finish line is accepted here although no predecessor leads to it, and the score
        // going from 0 to 1 is what adds "LAP!" to the output.
        ship.OnCollisionEnter(Touch(finish));
        EXPECT_EQ(out.Text(), "Enter checkpoint\nCheckpoint set!\nCheckpoint arrive!\nLAP!\n");
    }
    EXPECT_EQ(player.GetCurrentCheckPoint().Get(), finish.Get());
    EXPECT_EQ(player.m_score, 1);

    // A body without a checkpoint is not one.
    testsupport::CaptureStdout out;
    KENG::CollisionInfo wall;
    wall.m_other = Engine().FindEntity("TrackWall")->GetBody();
    ship.OnCollisionEnter(wall);
    EXPECT_EQ(out.Text(), "");
}

TEST_F(ShipAgentTest, SelfDestructAndFallingOutOfTheWorld) {
    SpawnShips(2);
    struct Case {
        const char* name;
        // Index of the player who owns the keyboard, matched against the ship's player.
        int keyboard;
        bool debug;
        bool destroyed0;
    };
    const Case cases[] = {
        {"'K' without debug mode", 0, false, false},
        {"'K' of the keyboard player in debug mode", 0, true, true},
        {"'K' while another player has the keyboard", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both healths are refilled for each row, since a destroyed ship would otherwise stay at 0
        // and make the next row's result meaningless.
        ShipEntity(0).GetComponent<KENG::Destructible>()->m_health = 100.0f;
        ShipEntity(1).GetComponent<KENG::Destructible>()->m_health = 100.0f;
        Game().m_keyboardController = c.keyboard;
        PlayerOf(0).m_debugMode = c.debug;
        PlayerOf(1).m_debugMode = false;
        // 0x4B is the virtual key code of 'K'. A key change reaches the ships only after a sample,
        // so the press is sampled before the updates and the release after them, which leaves the
        // key up for the next row.
        Platform::ScriptedInput::SetKey(0x4B, true);
        Sample();
        ShipOf(0).Update(kDt);
        ShipOf(1).Update(kDt);
        Platform::ScriptedInput::SetKey(0x4B, false);
        Sample();
        EXPECT_EQ(Health(0), c.destroyed0 ? 0.0f : 100.0f);
        // Ship 1 survives every row: in the last one its player does have the keyboard, but not
        // debug mode.
        EXPECT_EQ(Health(1), 100.0f);
    }
    // Back on the ship's own pad, in debug mode.
    PlayerOf(1).m_debugMode = true;
    // The pad is sampled once with nothing pressed before the button goes down, so the press shows
    // up as a change. 0x0020 is XInput's Back button. 'K' is already up, so the pad alone can
    // destroy the ship.
    Platform::ScriptedInput::SetPadConnected(1, true);
    Sample();
    Platform::ScriptedInput::SetPadButtons(1, 0x0020, true);
    Sample();
    ShipOf(1).Update(kDt);
    EXPECT_EQ(Health(1), 0.0f);

    // Below z = -60000 always, and not at -60000 itself.
    PlayerOf(0).m_debugMode = false;
    // Debug mode is off to show that the fall check does not need it. A float near 60000 has steps
    // of 1/256, so both heights are exact and the pair pins down a strict comparison.
    for (float z : {-60000.0f, -60001.0f}) {
        SCOPED_TRACE(z);
        ShipEntity(0).GetComponent<KENG::Destructible>()->m_health = 100.0f;
        ShipEntity(0).GetTransform()->StoreTranslation(Vector3(0, 0, z));
        ShipOf(0).Update(kDt);
        EXPECT_EQ(Health(0), z < -60000.0f ? 0.0f : 100.0f);
    }
}

TEST_F(ShipAgentTest, DisabledShipsRumbleShakeAndRecoverRefilled) {
    SpawnShips();
    VRN::Ship& ship = ShipOf();
    // 0.04 s lies between two and three frames, so the ship must still be disabled after the
    // second update and recover in the third.
    ship.Disable(0.04f);
    ship.Disable(5.0f);  // already disabled: the first time holds
    EXPECT_TRUE(ship.m_isDisabled);
    EXPECT_EQ(ship.m_disableTime, 0.04f);

    VRN::ShipEnergy& energy = *ShipEntity().GetComponent<VRN::ShipEnergy>().Get();
    energy.m_energy = 0.0f;
    energy.m_timeSinceUse = 0.0f;
    // An unusual delay, set by hand so that finding 1.25 in the time since use later can only mean
    // the delay was copied there. The camera's shake values below likewise start away from the 50
    // and 0.5 expected after one update.
    energy.m_regenerationDelay = 1.25f;
    VRN::Follow& follow = *Engine().FindEntity("Camera0")->GetComponent<VRN::Follow>().Get();
    follow.m_shakeFrequency = 10.0f;
    follow.m_shakeStrength = 0.0f;
    Rigid().m_velocity = Vector3(0, 100, 0);
    // Taking the log also empties it, so anything sent during the spawn does not count towards the
    // four commands expected below.
    Platform::ScriptedInput::TakeMotorLog(0);

    ship.Update(kDt);
    EXPECT_TRUE(ship.m_isDisabled);
    // 65535 is the largest value of XInput's 16-bit motor speed, which means full rumble on both
    // sides.
    EXPECT_EQ(Input().m_leftMotorSpeed[0], 65535);
    EXPECT_EQ(Input().m_rightMotorSpeed[0], 65535);
    EXPECT_EQ(follow.m_shakeFrequency, 50.0f);
    EXPECT_FLOAT_EQ(follow.m_shakeStrength, 0.5f);
    // The refill belongs to the recovery: a disabled frame must leave the energy at 0.
    EXPECT_EQ(energy.m_energy, 0.0f);

    ship.Update(kDt);
    EXPECT_TRUE(ship.m_isDisabled);
    ship.Update(kDt);  // 3/60 s > 0.04 s
    EXPECT_FALSE(ship.m_isDisabled);
    EXPECT_EQ(energy.m_energy, 100.0f);
    EXPECT_EQ(energy.m_timeSinceUse, 1.25f);
    const std::vector<XINPUT_VIBRATION> sent = Platform::ScriptedInput::TakeMotorLog(0);
    // Three updates give four commands: the recovering frame still sends full rumble and then a
    // stop. The stop matters because an XInput motor keeps its last speed until told otherwise.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].wLeftMotorSpeed, 65535);
    EXPECT_EQ(sent[2].wRightMotorSpeed, 65535);
    EXPECT_EQ(sent[3].wLeftMotorSpeed, 0);
    EXPECT_EQ(sent[3].wRightMotorSpeed, 0);

    // Once recovered, the ship must not repeat the stop each frame.
    ship.Update(kDt);
    EXPECT_TRUE(Platform::ScriptedInput::TakeMotorLog(0).empty());
}

// Controller number -1 stands for no pad. It must never be used as an index into the four-entry
// motor arrays or sent as a pad number, neither while disabled nor while racing.
TEST_F(ShipAgentTest, AShipWithoutAPadSendsNothing) {
    AddPlayer(-1);
    LoadRace();
    DropPlayerZero();
    Step();
    // The entity is looked up by name because the controller number is part of it, here giving
    // "Ship-1".
    KENG::Entity* entity = Engine().FindEntity("Ship-1").Get();
    ASSERT_NE(entity, nullptr);
    VRN::Ship& ship = *entity->GetComponent<VRN::Ship>().Get();
    EXPECT_EQ(ship.GetControllerNumber(), -1);
    for (int pad = 0; pad < 4; ++pad) Platform::ScriptedInput::TakeMotorLog(pad);
    // 0.01 s is shorter than one frame, so the two updates cover the whole path from rumble to
    // recovery.
    ship.Disable(0.01f);
    ship.Update(kDt);
    ship.Update(kDt);
    EXPECT_FALSE(ship.m_isDisabled);
    // With the start wait over, the steps and the direct movement update also exercise the driving
    // code, which could send rumble of its own.
    Race().m_waitingToStart = false;
    Steps(3);
    entity->GetComponent<VRN::ShipMovement>()->Update(0.0f);
    for (int pad = 0; pad < 4; ++pad) {
        EXPECT_TRUE(Platform::ScriptedInput::TakeMotorLog(pad).empty());
        // The stored speeds are checked as well as the log, since a speed could be written to a
        // pad's slot without being sent.
        EXPECT_EQ(Input().m_leftMotorSpeed[pad], 0);
    }
}

class PlayerTest : public ShipAgentTest {
protected:
    // The control values the player writes this frame, read back after its
    // update (the agent clears them at the end of every frame).
    KENG::Agent& Drive(int n = 0) {
        Sample();
        KENG::Agent& agent = ShipOf(n);
        // Clearing comes after the sample and before the player's update. Thrust from several
        // sources is added up, so without it the values of an earlier call would leak into this
        // one.
        agent.PostUpdate(kDt);
        PlayerOf(n).Update(kDt);
        return agent;
    }
};

TEST_F(PlayerTest, PadTriggersSticksAndButtons) {
    SpawnShips();
    Platform::ScriptedInput::SetPadConnected(0, true);
    // Not the keyboard's player, so only the pad counts.
    Game().m_keyboardController = 3;
    struct Case {
        const char* name;
        int rt, lt, lx, ly;
        bool a;
        float thrust, brake, steer, vertical;
    };
    // Expected stick response: scaled to -1..1, squared with the sign kept, then negated. For
    // example 16384 gives 0.5 and so -0.25, while -8690 gives about +0.070. Squaring makes small
    // movements gentler.
    auto sq = [](int v) {
        const float x = static_cast<float>(v) / 32768.0f;
        return -x * std::abs(x);
    };
    // Each threshold is tested on its last rejected and first accepted value. Accepted values are
    // not rescaled from the threshold: a trigger at 31 gives 31/255, about 0.12, not a value near
    // 0. The dead zone covers the stick as a whole, so a large y also lets a small x of 1000
    // through.
    const Case cases[] = {
        {"triggers at 30", 30, 30, 0, 0, false, 0.0f, 0.0f, 0.0f, 0.0f},
        {"triggers at 31", 31, 31, 0, 0, false, 31.0f / 255.0f, 31.0f / 255.0f, 0.0f, 0.0f},
        {"stick x at 7849", 0, 0, 7849, 0, false, 0.0f, 0.0f, 0.0f, 0.0f},
        {"stick x at 7850", 0, 0, 7850, 0, false, 0.0f, 0.0f, sq(7850), 0.0f},
        {"stick x at -8689", 0, 0, -8689, 0, false, 0.0f, 0.0f, 0.0f, 0.0f},
        {"stick x at -8690", 0, 0, -8690, 0, false, 0.0f, 0.0f, sq(-8690), 0.0f},
        {"x 1000 with y 20000: both pass", 0, 0, 1000, 20000, false, 0.0f, 0.0f, sq(1000), sq(20000)},
        {"A boosts", 255, 0, 0, 0, true, 1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Trigger index 1 is the right one, for thrust, and 0 the left one, for braking. Every
        // input is set again in each row, so nothing carries over.
        Platform::ScriptedInput::SetPadTrigger(0, 1, c.rt);
        Platform::ScriptedInput::SetPadTrigger(0, 0, c.lt);
        Platform::ScriptedInput::SetPadStick(0, 0, c.lx, c.ly);
        Platform::ScriptedInput::SetPadButtons(0, 0x1000, c.a);
        KENG::Agent& agent = Drive();
        EXPECT_FLOAT_EQ(agent.m_thrust, c.thrust);
        EXPECT_FLOAT_EQ(agent.m_brake, c.brake);
        EXPECT_FLOAT_EQ(agent.m_steer, c.steer);
        EXPECT_FLOAT_EQ(agent.m_vertical, c.vertical);
        EXPECT_EQ(agent.m_boost, c.a);
    }
    // A disconnected pad gives nothing.
    Platform::ScriptedInput::SetPadTrigger(0, 1, 255);
    // The trigger is fully pressed when the pad goes away, so a thrust of 0 can come only from the
    // disconnection.
    Platform::ScriptedInput::SetPadConnected(0, false);
    Sample();
    EXPECT_EQ(Drive().m_thrust, 0.0f);
}

TEST_F(PlayerTest, KeyboardOnlyForTheChosenPlayerInTheGameView) {
    SpawnShips(2);
    // Virtual key codes of W, Space, A, D, R and F. They stay down for the whole test, so opposite
    // keys compete and each row changes only who may use them.
    for (int key : {0x57, 0x20, 0x41, 0x44, 0x52, 0x46}) Platform::ScriptedInput::SetKey(key, true);
    struct Case {
        const char* name;
        int keyboard;
        int viewMode;
        bool drives0;
    };
    const Case cases[] = {
        {"player 0 has the keyboard", 0, 0, true},
        {"player 1 has the keyboard", 1, 0, false},
        {"the editor view", 0, 1, false},
        {"both views", 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().m_keyboardController = c.keyboard;
        Engine().GetSystem<KENG::Graphics>()->m_viewMode = c.viewMode;
        // Player 0 is driven in every row, even when the keyboard belongs to player 1, so the
        // second row shows that foreign keys are ignored.
        KENG::Agent& agent = Drive(0);
        EXPECT_EQ(agent.m_thrust, c.drives0 ? 1.0f : 0.0f);
        EXPECT_EQ(agent.m_boost, c.drives0);
        // 'D' wins over 'A', 'F' over 'R'.
        EXPECT_EQ(agent.m_steer, c.drives0 ? -1.0f : 0.0f);
        EXPECT_EQ(agent.m_vertical, c.drives0 ? 1.0f : 0.0f);
    }
    Engine().GetSystem<KENG::Graphics>()->m_viewMode = 0;
    // Brake keys and the pad's thrust add to the keyboard's.
    Game().m_keyboardController = 0;
    // 0xA0 is the left Shift key. The six keys from the start are still held.
    Platform::ScriptedInput::SetKey(0xA0, true);
    Platform::ScriptedInput::SetPadConnected(0, true);
    Platform::ScriptedInput::SetPadTrigger(0, 1, 255);
    KENG::Agent& agent = Drive(0);
    EXPECT_EQ(agent.m_brake, 1.0f);
    // 1 from the keyboard plus 255/255 from the trigger: the sum is not clamped to 1 at this
    // stage.
    EXPECT_FLOAT_EQ(agent.m_thrust, 2.0f);
}

TEST_F(PlayerTest, DebugLapAnnouncesOnlyARisingScore) {
    SpawnShips();
    VRN::Player& player = PlayerOf();
    player.m_debugMode = true;
    Race().m_scoreToWin = 0;  // keep the race going between the cases
    struct Case {
        const char* name;
        int before;
        const char* printed;
    };
    // The debug lap sets the score to 1 instead of adding to it. From 0 that is a rise and is
    // announced; from 2 it is a drop and stays silent, yet both rows end at 1.
    const Case cases[] = {{"from 0", 0, "LAP!\n"}, {"from 2", 2, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.m_score = c.before;
        Platform::ScriptedInput::SetKey(0x5A, true);
        testsupport::CaptureStdout out;
        Drive();
        Platform::ScriptedInput::SetKey(0x5A, false);
        // Samples the release, so the next row's 'Z' (0x5A) is a new press.
        Sample();
        EXPECT_EQ(out.Text(), c.printed);
        EXPECT_EQ(player.m_score, 1);
    }
    // Without debug mode 'Z' does nothing; pad 0's Y counts for every player.
    player.m_debugMode = false;
    player.m_score = 0;
    Platform::ScriptedInput::SetKey(0x5A, true);
    Drive();
    Platform::ScriptedInput::SetKey(0x5A, false);
    EXPECT_EQ(player.m_score, 0);
    player.m_debugMode = true;
    Platform::ScriptedInput::SetPadConnected(0, true);
    // Records the connected pad with Y (0x8000) still up before the press that follows.
    Sample();
    Platform::ScriptedInput::SetPadButtons(0, 0x8000, true);
    Drive();
    EXPECT_EQ(player.m_score, 1);
    // With the score to win 1 a lap ends the race.
    Race().m_scoreToWin = 1;
    player.m_score = 0;
    // Y is still down from the previous step. Its release must be sampled before it is pressed
    // again, or the input system would see no change.
    Platform::ScriptedInput::SetPadButtons(0, 0x8000, false);
    Sample();
    Platform::ScriptedInput::SetPadButtons(0, 0x8000, true);
    Drive();
    // The menu is only pending at this point: no engine step has run since the lap, so the race
    // objects can still be read.
    EXPECT_EQ(Game().m_pendingLevel, racetest::kMenuLevel);
    EXPECT_FLOAT_EQ(PlayerOf().m_respawnDelay, 0.2f);
}

}  // namespace
