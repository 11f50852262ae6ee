// The Input system on the engine fixture: a device over the recording
// Direct3D stand-in, input from the scripted source.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "delegate.h"
#include "enginetest/headlessengine.h"
#include "systems/inputsystem.h"
#include "testroad/scriptedinput.h"
#include "testsupport/capture.h"
#include "win32/keyboard.h"
#include "xmlserializer.h"
#include "window/winuser.h"

namespace {

namespace scripted = Platform::ScriptedInput;
using Speeds = std::vector<std::pair<int, int>>;

// Each test sets keys, pads, mouse or focus in the scripted source, runs a step in which Input
// reads them, and then asks m_input or looks at what was sent to the motors. Nothing set in the
// script reaches Input before that step, while motor speeds go out as soon as they are set. This
// list collects the connection events from the two functions below once a test has connected them
// to the signals, and SetUp empties it.
std::vector<std::string> g_padEvents;
void Connected(unsigned pad) { g_padEvents.push_back("connected " + std::to_string(pad)); }
void Disconnected(unsigned pad) { g_padEvents.push_back("disconnected " + std::to_string(pad)); }

class InputTest : public ::testing::Test {
protected:
    // With every last result set to success, the first step finds four pads missing and reports
    // each as a change. The connection test relies on that.
    void SetUp() override {
        // Each test case runs in a process of its own; the table is the
        // process's.
        for (DWORD& result : KENG::Input::s_lastResults) result = ERROR_SUCCESS;
        g_padEvents.clear();
        enginetest::HeadlessOptions options;
        options.device = enginetest::Device::Recording;
        testsupport::CaptureStdout quiet;
        m_engine = std::make_unique<enginetest::HeadlessEngine>(options);
        m_input = (*m_engine)->GetSystem<KENG::Input>().Get();
    }
    void TearDown() override {
        testsupport::CaptureStdout quiet;
        m_engine.reset();
    }
    // An eighth of a second is exact in binary, so sums of steps have no rounding error: four of
    // them make exactly 0.5.
    void Step(float dt = 0.125f) { m_engine->Step(dt); }
    // Gives the left and right speeds in the order they were sent. Reading also empties the pad's
    // log, so each check sees only what came after the one before, and a call whose result is
    // dropped just clears it.
    static Speeds Sent(int pad) {
        Speeds speeds;
        for (const XINPUT_VIBRATION& v : scripted::TakeMotorLog(pad))
            speeds.emplace_back(v.wLeftMotorSpeed, v.wRightMotorSpeed);
        return speeds;
    }

    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
    KENG::Input* m_input = nullptr;
};

TEST_F(InputTest, DeadZonesByAxis) {
    struct Case {
        int axis;
        int value;
        bool active;
    };
    // The limit itself still counts as rest. The left stick, axes 0 and 1, has two limits: 7850 is
    // active on the positive side, but the negative side needs -8690. The right stick needs 8690
    // both ways, so 7850 is not enough there, and the triggers need 31.
    const Case cases[] = {
        {0, -8690, true}, {0, 7850, true},  {0, 7849, false}, {0, -8689, false},
        {1, -8690, true}, {1, 7850, true},  {1, 7849, false}, {1, -8689, false},
        {2, 8690, true},  {2, -8690, true}, {2, 8689, false}, {2, -8689, false},
        {3, 8690, true},  {3, -8690, true}, {3, 8689, false}, {3, 7850, false},
        {4, 31, true},    {4, 30, false},   {5, 31, true},    {5, 30, false},
        {9, 7850, true},  {-1, 7849, false},  // any other axis reads as axis 0
    };
    // Pad 1 is used so that pad 0 can show that the pad number is respected.
    scripted::SetPadConnected(1, true);
    for (const Case& c : cases) {
        // Starts from all zeros in every round, so only the axis under test is moved.
        XINPUT_GAMEPAD gamepad = {};
        switch (c.axis) {
        case 1: gamepad.sThumbLY = static_cast<SHORT>(c.value); break;
        case 2: gamepad.sThumbRX = static_cast<SHORT>(c.value); break;
        case 3: gamepad.sThumbRY = static_cast<SHORT>(c.value); break;
        case 4: gamepad.bLeftTrigger = static_cast<BYTE>(c.value); break;
        case 5: gamepad.bRightTrigger = static_cast<BYTE>(c.value); break;
        default: gamepad.sThumbLX = static_cast<SHORT>(c.value); break;
        }
        scripted::SetPadState(1, true, gamepad);
        Step();
        EXPECT_EQ(m_input->IsAxisActive(1, c.axis), c.active) << "axis " << c.axis << " at " << c.value;
        EXPECT_FALSE(m_input->IsAxisActive(0, c.axis)) << "pad 0 is not connected";
    }
}

TEST_F(InputTest, RumbleStopsEachMotorOnceItsTimeHasPassed) {
    Step();  // the first focused update stops every motor once
    // Each pad gets two entries because the two motors are stopped by separate sends, and each
    // send carries both speeds.
    for (int pad = 0; pad < 4; ++pad) EXPECT_EQ(Sent(pad), (Speeds{{0, 0}, {0, 0}})) << pad;
    m_input->SetLeftMotor(0, 65535, 0.5f);
    m_input->SetRightMotor(0, 30000, 0.2f);
    EXPECT_EQ(Sent(0), (Speeds{{65535, 0}, {65535, 30000}}));
    // The right motor's 0.2 s have passed at the second step, at 0.25 s, and the left motor's
    // speed is sent along unchanged. The left motor's 0.5 s are used up exactly at the fourth
    // step, but the stop goes out in the fifth: a motor still runs in the step that just reaches
    // its time.
    const Speeds expected[] = {{}, {{65535, 0}}, {}, {}, {{0, 0}}, {}, {}};
    for (const Speeds& frame : expected) {
        Step(0.125f);
        EXPECT_EQ(Sent(0), frame);
    }
    for (int pad = 1; pad < 4; ++pad) EXPECT_TRUE(Sent(pad).empty()) << "stopped once only";
}

TEST_F(InputTest, AKeyTappedBetweenFramesReadsDownOnce) {
    Step();
    // The key is up again by the time the step runs, so a plain look at its current state would
    // miss the tap.
    scripted::SetKey('T', true);
    scripted::SetKey('T', false);
    Step();
    EXPECT_TRUE(m_input->IsDown('T'));
    EXPECT_TRUE(m_input->IsTriggered('T'));
    Step();
    EXPECT_FALSE(m_input->IsDown('T'));
}

TEST_F(InputTest, FocusLossClearsKeysAndPadsWhileRumbleRunsOn) {
    scripted::SetPadConnected(0, true);
    scripted::SetPadButtons(0, XINPUT_GAMEPAD_A, true);
    scripted::SetKey('A', true);
    Step();
    // Throws away the stops sent by the first update.
    Sent(0);
    m_input->SetLeftMotor(0, 40000, 0.25f);
    EXPECT_EQ(Sent(0), (Speeds{{40000, 0}}));
    EXPECT_TRUE(m_input->IsDown('A'));
    EXPECT_EQ(m_input->m_xinputStateArray[0].Gamepad.wButtons, XINPUT_GAMEPAD_A);

    scripted::SetFocus(false);
    // Four steps make 0.5 s, twice the time the motor was given. No stop is sent, so its time does
    // not run while the focus is away.
    for (int frame = 0; frame < 4; ++frame) {
        Step();
        EXPECT_FALSE(m_input->HasFocus());
        EXPECT_FALSE(m_input->IsDown('A'));
        EXPECT_EQ(m_input->m_xinputStateArray[0].Gamepad.wButtons, 0);
    }
    EXPECT_TRUE(Sent(0).empty()) << "the motor keeps running while the focus is away";
    EXPECT_EQ(scripted::GetMotorSpeeds(0).wLeftMotorSpeed, 40000);

    scripted::SetFocus(true);
    Step();
    // The script never released the key. It counts as new because the updates without focus had
    // cleared it.
    EXPECT_TRUE(m_input->IsTriggered('A')) << "held throughout: newly pressed when the focus returns";
    EXPECT_EQ(Sent(0), (Speeds{})) << "0.125 s of the 0.25 s have run";
    Step();
    Step();
    EXPECT_EQ(Sent(0), (Speeds{{0, 0}}));
}

TEST_F(InputTest, ClicksOutsideTheTopOrLeftNeverTrigger) {
    struct Case {
        int x, y;
        bool triggered;
        bool inside;
    };
    // A click left of or above the window is down but not triggered. One beyond the right or
    // bottom edge does trigger, yet the mouse position keeps its old value as well; 639, 479 is
    // the last point inside.
    const Case cases[] = {
        {-5, 100, false, false}, {100, -1, false, false}, {-1, -1, false, false},
        {700, 100, true, false}, {100, 500, true, false}, {639, 479, true, true}, {0, 0, true, true},
    };
    Step();
    for (const Case& c : cases) {
        // Copied before the step, since a point outside must leave this position as it was.
        const POINT before = m_input->m_mousePosition;
        scripted::SetMouse(c.x, c.y);
        scripted::SetKey(VK_LBUTTON, true);
        Step();
        EXPECT_TRUE(m_input->IsDown(VK_LBUTTON));
        EXPECT_EQ(m_input->IsTriggered(VK_LBUTTON), c.triggered) << c.x << "," << c.y;
        EXPECT_EQ(m_input->m_rawMousePosition.x, c.x);
        EXPECT_EQ(m_input->m_rawMousePosition.y, c.y);
        EXPECT_EQ(m_input->m_mousePosition.x, c.inside ? c.x : before.x);
        EXPECT_EQ(m_input->m_mousePosition.y, c.inside ? c.y : before.y);
        // The release needs a step of its own, or the next case would see a button held down
        // instead of a new press.
        scripted::SetKey(VK_LBUTTON, false);
        Step();
    }
}

TEST_F(InputTest, PadsSignalTheirConnectionChanges) {
    m_input->m_padConnected.Connect(KUTL::MakeDelegate(&Connected));
    m_input->m_padDisconnected.Connect(KUTL::MakeDelegate(&Disconnected));
    Step();
    EXPECT_EQ(g_padEvents, (std::vector<std::string>{"disconnected 0", "disconnected 1", "disconnected 2",
                                                     "disconnected 3"}));
    g_padEvents.clear();
    scripted::SetPadConnected(2, true);
    // The second step with the pad still connected adds no event: only a change is signalled.
    Step();
    Step();
    scripted::SetPadConnected(2, false);
    Step();
    EXPECT_EQ(g_padEvents, (std::vector<std::string>{"connected 2", "disconnected 2"}));
}

TEST_F(InputTest, KeysAndPadsOutOfRangeAreRefused) {
    scripted::SetPadConnected(0, true);
    scripted::SetPadStick(0, 0, 30000, 30000);
    Step();
    for (int pad = 0; pad < 4; ++pad) Sent(pad);
    for (int key : {-1, 256, 1000}) {
        EXPECT_FALSE(m_input->IsDown(key));
        EXPECT_FALSE(m_input->IsTriggered(key));
    }
    // Shows that the stick is past its limit, so the refusals below come from the pad number and
    // not from a stick at rest.
    EXPECT_TRUE(m_input->IsAxisActive(0, 0));
    for (int pad : {-1, 4}) {
        EXPECT_FALSE(m_input->IsAxisActive(pad, 0));
        m_input->SetLeftMotor(pad, 100, 1.0f);
        m_input->SetRightMotor(pad, 100, 1.0f);
    }
    for (int pad = 0; pad < 4; ++pad) EXPECT_TRUE(Sent(pad).empty());
    // Speeds are held to the range 0 to 65535. Cutting them to 16 bits would instead turn 70000
    // into 4464 and -5 into 65531.
    m_input->SetLeftMotor(0, 70000, 1.0f);
    m_input->SetRightMotor(0, -5, 1.0f);
    EXPECT_EQ(Sent(0), (Speeds{{65535, 0}, {65535, 0}}));
}

TEST_F(InputTest, FocusIsTheEngineWindowOrTheEditorOverride) {
    EXPECT_EQ(GetForegroundWindow(), m_engine->Window());
    EXPECT_TRUE(m_input->HasFocus());
    scripted::SetFocus(false);
    EXPECT_FALSE(m_input->HasFocus());
    // The scripted focus is still away here, so the override alone is enough.
    m_input->m_editorInputOverride = true;
    EXPECT_TRUE(m_input->HasFocus());
}

TEST(InputMetadata, KeySetsAreEmptyArraysAndThePadRecordsAreNotWritten) {
    const KUTL::MetaType* meta = KUTL::MetaOf<KENG::Input>();
    std::vector<std::string> names;
    for (const auto& entry : meta->GetMembers()) names.push_back(entry.second->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"m_bitSetArray", "m_lastBitSetArray", "m_xinputStateArray",
                                               "m_lastxinputStateArray", "m_editorInputOverride"}));
    EXPECT_EQ(meta->FindMember("m_xinputStateArray")->m_typeName, "_XINPUT_STATE*");

    testsupport::CaptureStdout quiet;
    enginetest::HeadlessEngine engine;
    KENG::Input& input = *engine->GetSystem<KENG::Input>();
    // Sets a key in one of the sets, so that an array written without elements shows that the
    // contents are left out, not that there were none.
    input.m_bitSetArray[1].set(3);
    KUTL::XMLSerializer document("", "unused", false);
    KUTL::XMLSerializer::iterator writer = document.GetIterator();
    writer.BeginGroup("Input", "Input", nullptr, &input);
    meta->Serialize(&input, writer);
    writer.EndGroup();
    const std::string text = document.ToString();
    // The closing tag follows the count directly: four sets are counted and none is written. The
    // line break and the indentation are part of the match, so a change in the serializer's layout
    // fails here too.
    const std::string emptyArray = "<unsigned name=\"count\">4</unsigned>\n        </Array>";
    EXPECT_NE(text.find("<Array name=\"m_bitSetArray\">\n            " + emptyArray), std::string::npos) << text;
    EXPECT_NE(text.find("<Array name=\"m_lastBitSetArray\">"), std::string::npos) << text;
    // The pad records are listed among the members above and are still missing from the output.
    EXPECT_EQ(text.find("m_xinputStateArray"), std::string::npos) << text;
    EXPECT_NE(text.find("<bool name=\"m_editorInputOverride\">"), std::string::npos) << text;
}

TEST(InputWithoutWindow, HasNoFocus) {
    testsupport::CaptureStdout quiet;
    enginetest::HeadlessEngine engine;
    KENG::Input* input = engine->GetSystem<KENG::Input>().Get();
    EXPECT_EQ(engine->m_windowHandle, nullptr);
    EXPECT_FALSE(input->HasFocus());
    // The key is held during the step, but without a window there is no focus, so it is not taken
    // over.
    Platform::ScriptedInput::SetKey('K', true);
    engine.Step(0.1f);
    EXPECT_FALSE(input->IsDown('K'));
}

}  // namespace
