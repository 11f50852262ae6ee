/*
 * Drives the layer through SDL's virtual joysticks, and once through scripted pads. A virtual
 * pad's inputs reach the layer when a read makes SDL update, and its rumble comes back through a
 * callback into g_rumble. The layer's slots and settings are global and outlive each test, so pads
 * detach themselves when destroyed and tests undo the settings they change. The slot checks expect
 * a machine with no game controller of its own.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "xinput/padlayer.h"
#include "xinput/xinput.h"

namespace {

// Speeds that SDL passed to a virtual pad, oldest first, as low and high frequency; all virtual
// pads share it.
std::vector<std::pair<Uint16, Uint16>> g_rumble;

int SDLCALL RecordRumble(void*, Uint16 low, Uint16 high) {
    g_rumble.emplace_back(low, high);
    return 0;
}

// A virtual game controller of SDL's, driven through its joystick.
class VirtualPad {
public:
    // SDL's joystick subsystem must be running before this, which the fixture sees to. Axis and
    // button counts match the controller enums, so Button and Axis can pass an enum value straight
    // on as the joystick's index.
    VirtualPad() {
        SDL_VirtualJoystickDesc desc = {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual pad";
        desc.Rumble = &RecordRumble;
        m_device = SDL_JoystickAttachVirtualEx(&desc);
        if (m_device >= 0) {
            m_id = SDL_JoystickGetDeviceInstanceID(m_device);
            m_joystick = SDL_JoystickOpen(m_device);
        }
    }
    ~VirtualPad() { Detach(); }
    bool Ok() const { return m_joystick != nullptr; }
    // Runs once: the null joystick makes a later call, such as the destructor's after an explicit
    // Detach, do nothing. The device is searched for by instance id because its index may have
    // moved since it was attached.
    void Detach() {
        if (!m_joystick) return;
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == m_id) SDL_JoystickDetachVirtual(i);
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, value); }

private:
    int m_device = -1;
    SDL_JoystickID m_id = -1;
    SDL_Joystick* m_joystick = nullptr;
};

class XInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        XINPUT_STATE state;
        // The result does not matter here. Besides starting SDL on the first test, the call frees
        // slots whose virtual pads went away with the test before.
        XInputGetState(0, &state);  // starts the layer's controllers
        ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
        // Drops what earlier tests recorded, so that the rumble test can check the whole list.
        g_rumble.clear();
    }
    static DWORD Read(DWORD pad, XINPUT_STATE* state) { return XInputGetState(pad, state); }
};

TEST(XInputLayout, RecordsKeepTheirWindowsSizes) {
    EXPECT_EQ(sizeof(XINPUT_GAMEPAD), 12u);
    EXPECT_EQ(sizeof(XINPUT_STATE), 16u);
    EXPECT_EQ(sizeof(XINPUT_VIBRATION), 4u);
    XINPUT_STATE state;
    // Index 4 is turned down before SDL is touched, so this test needs no fixture.
    EXPECT_EQ(XInputGetState(4, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
}

TEST_F(XInputTest, ControllersTakeTheLowestFreeSlot) {
    XINPUT_STATE state;
    EXPECT_EQ(Read(0, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    VirtualPad first;
    ASSERT_TRUE(first.Ok()) << SDL_GetError();
    EXPECT_EQ(Read(0, &state), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Read(1, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    {
        VirtualPad second;
        ASSERT_TRUE(second.Ok());
        EXPECT_EQ(Read(1, &state), static_cast<DWORD>(ERROR_SUCCESS));
        first.Detach();
        EXPECT_EQ(Read(0, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
        // The second pad stays in slot 1 though slot 0 is now free: a controller keeps its slot
        // until it leaves.
        EXPECT_EQ(Read(1, &state), static_cast<DWORD>(ERROR_SUCCESS));
        VirtualPad third;  // fills the slot the first one left
        ASSERT_TRUE(third.Ok());
        EXPECT_EQ(Read(0, &state), static_cast<DWORD>(ERROR_SUCCESS));
    }
    // Leaving the block destroyed both remaining pads, so the next read finds every slot empty.
    EXPECT_EQ(Read(0, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(Read(1, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
}

TEST_F(XInputTest, ControllerValuesArriveInXInputForm) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok());
    XINPUT_STATE state;
    ASSERT_EQ(Read(0, &state), static_cast<DWORD>(ERROR_SUCCESS));  // the axes' resting values
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);  // a virtual trigger's axis spans the joystick's range
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -1200);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed fully up
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 20000);  // pushed down
    ASSERT_EQ(Read(0, &state), static_cast<DWORD>(ERROR_SUCCESS));
    // The three bits are 0x1000, 0x0010 and 0x0002, so wButtons is exactly 0x1012.
    EXPECT_EQ(state.Gamepad.wButtons, XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_START | XINPUT_GAMEPAD_DPAD_DOWN);
    EXPECT_EQ(state.Gamepad.bLeftTrigger, 255);
    // Raw 0 is the middle of -32768 to 32767. Mapped to a trigger's 0 to 32767 it lands just below
    // 16384, and the shift by 7 gives 127.
    EXPECT_EQ(state.Gamepad.bRightTrigger, 127);
    EXPECT_EQ(state.Gamepad.sThumbLX, -1200);
    EXPECT_EQ(state.Gamepad.sThumbLY, 32767);
    EXPECT_EQ(state.Gamepad.sThumbRX, 32767);
    // Y changes sign without clamping here, while the -32768 above had to become 32767.
    EXPECT_EQ(state.Gamepad.sThumbRY, -20000);
    ASSERT_EQ(Read(0, &state), static_cast<DWORD>(ERROR_SUCCESS));
    const DWORD packet = state.dwPacketNumber;
    ASSERT_EQ(Read(0, &state), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(state.dwPacketNumber, packet);  // nothing changed
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_EQ(Read(0, &state), static_cast<DWORD>(ERROR_SUCCESS));
    // Letting go of A alters the button bits, which is enough for Store to count a new packet.
    EXPECT_NE(state.dwPacketNumber, packet);
    EXPECT_EQ(state.Gamepad.wButtons, XINPUT_GAMEPAD_START | XINPUT_GAMEPAD_DPAD_DOWN);
}

TEST_F(XInputTest, RumbleHoldsUntilChangedAndStopsOnZero) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Ok());
    XINPUT_STATE state;
    ASSERT_EQ(Read(0, &state), static_cast<DWORD>(ERROR_SUCCESS));
    // Short enough for the test to outlast: renewal falls due after 50 ms.
    XInputLayer::SetRumbleDuration(100);
    XINPUT_VIBRATION vibration = {40000, 1000};  // left low frequency, right high
    ASSERT_EQ(XInputSetState(0, &vibration), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_FALSE(g_rumble.empty());
    EXPECT_EQ(g_rumble.back(), std::make_pair(Uint16(40000), Uint16(1000)));
    // Well past SDL's duration, polled as a game would, the motors still run.
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Read(0, &state);
    }
    // Had the rumble run out, SDL would have stopped the motors and left a (0, 0) in the list.
    for (const auto& sent : g_rumble) EXPECT_EQ(sent, std::make_pair(Uint16(40000), Uint16(1000)));
    vibration = {0, 0};
    ASSERT_EQ(XInputSetState(0, &vibration), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(g_rumble.back(), std::make_pair(Uint16(0), Uint16(0)));
    // Puts the default back, as the duration is global and would carry over into other tests.
    XInputLayer::SetRumbleDuration(1000);
    // Slot 2 is empty, so the call reports that; the speeds it leaves there are zero and start
    // nothing later.
    EXPECT_EQ(XInputSetState(2, &vibration), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
}

// Needs no fixture, since scripted mode leaves SDL alone. Pad 1 is missing until it is scripted as
// connected.
TEST(ScriptedPads, ReplaceTheControllersAndRecordTheSpeedsSent) {
    XInputLayer::UseScriptedPads(true);
    XINPUT_STATE state;
    EXPECT_EQ(XInputGetState(1, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    XINPUT_GAMEPAD gamepad = {};
    gamepad.wButtons = XINPUT_GAMEPAD_B;
    XInputLayer::SetScriptedPad(1, true, gamepad);
    ASSERT_EQ(XInputGetState(1, &state), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(state.Gamepad.wButtons, XINPUT_GAMEPAD_B);
    XINPUT_VIBRATION vibration = {5, 6};
    EXPECT_EQ(XInputSetState(1, &vibration), static_cast<DWORD>(ERROR_SUCCESS));
    // Pad 3 was not connected, so the sending is refused, though its speeds and log still take it;
    // switching back below clears the log.
    EXPECT_EQ(XInputSetState(3, &vibration), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(XInputLayer::GetMotorSpeeds(1).wRightMotorSpeed, 6);
    // The first call takes the single sending away, which is why the second finds nothing.
    ASSERT_EQ(XInputLayer::TakeMotorLog(1).size(), 1u);
    EXPECT_TRUE(XInputLayer::TakeMotorLog(1).empty());
    XInputLayer::UseScriptedPads(false);
}

}  // namespace
