/*
 * Drives the main loop: waiting window messages go first, and the update callback gets the elapsed
 * seconds when none is left. MessagePump carries the system calls as functions, so the loop can
 * run on substitutes.
 */
#include "testroad/testroad.h"
#include "win32/clock.h"

#include "game/startup.h"

namespace VRN {

MessagePump MessagePump::System() {
    MessagePump pump;
    pump.peek = [](MSG& message) { return PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE; };
    pump.dispatch = [](const MSG& message) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    };
    pump.clock = GetProcessMilliseconds;
    return pump;
}

void RunMessageLoop(const std::function<void(float)>& update, const MessagePump& pump, Platform::TestRoad* road) {
    MSG message = {};
    uint32_t previous = 0;
    do {
        if (pump.peek(message)) {
            pump.dispatch(message);
            // In a do-while this jumps to the condition, so WM_QUIT ends the loop without another
            // update.
            continue;
        }
        const uint32_t now = pump.clock();
        // Unsigned subtraction stays correct when the millisecond counter wraps.
        float step = static_cast<float>(now - previous) / 1000.0f;
        if (road) step = road->BeforeUpdate(step);
        update(step);
        previous = now;
        if (road) road->AfterUpdate();
    } while (message.message != WM_QUIT);
}

}  // namespace VRN
