#pragma once
// The test road of every program that runs the engine on a window, set only
// by environment variables (without them the program runs as it always does):
//   KELVO_FRAME_LIMIT   after that many engine updates the program's loop
//                       posts the quit (PostQuitMessage);
//   KELVO_FIXED_STEP    every update gets that time step in seconds instead
//                       of the clock's;
//   KELVO_INPUT_SCRIPT  an input script (testroad/inputscript.h) replayed
//                       into the scripted source in place of the devices;
//                       the window has the focus unless the script takes it
//                       away.
// The program's loop calls BeforeUpdate and AfterUpdate around each engine
// update; the message pump sees no updates.

#include <string>

#include "testroad/inputscript.h"
#include "window/windowtypes.h"

namespace Platform {

class TestRoad {
public:
    ~TestRoad();

    // Reads the variables and loads the script (input becomes scripted on
    // window). False, with a message naming the variable or the script's
    // file and line, for a value that does not parse; nothing changes then.
    bool Start(HWND window, std::string* error);
    // Gives input back to the devices.
    void Stop();

    // Plays the script's next frame; the step to use (the fixed one, or dt).
    float BeforeUpdate(float dt);
    // Counts the update; posts the quit when the limit is reached.
    void AfterUpdate();

    long GetFrameLimit() const { return m_frameLimit; }
    bool HasFixedStep() const { return m_fixedStep >= 0.0f; }
    float GetFixedStep() const { return m_fixedStep; }
    bool HasScript() const { return m_scripted; }
    long GetUpdates() const { return m_updates; }

private:
    long m_frameLimit = 0;  // 0: none
    float m_fixedStep = -1.0f;  // negative: none
    bool m_scripted = false;
    long m_updates = 0;
    InputScript m_script;
};

}  // namespace Platform
