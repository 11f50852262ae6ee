/*
 * Lets environment variables control a run: a frame limit, a fixed time step and an input script.
 * Start reads and checks them, BeforeUpdate plays the script's next frame and picks the time step,
 * and AfterUpdate counts the frame and asks the program to quit at the limit.
 */
#include "testroad/testroad.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "testroad/scriptedinput.h"
#include "window/winuser.h"

namespace Platform {

namespace {

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

TestRoad::~TestRoad() { Stop(); }

bool TestRoad::Start(HWND window, std::string* error) {
    long frameLimit = 0;
    float fixedStep = -1.0f;
    if (const char* text = Variable("KELVO_FRAME_LIMIT")) {
        char* end = nullptr;
        errno = 0;
        frameLimit = std::strtol(text, &end, 10);
        // "12x" fails because parsing stops at the x; errno catches numbers too large for a long.
        if (errno != 0 || *end != '\0' || frameLimit < 1 || frameLimit > 100000000) {
            if (error) *error = std::string("KELVO_FRAME_LIMIT='") + text + "' is not a number from 1 to 100000000";
            return false;
        }
    }
    if (const char* text = Variable("KELVO_FIXED_STEP")) {
        char* end = nullptr;
        fixedStep = std::strtof(text, &end);
        if (*end != '\0' || !std::isfinite(fixedStep) || fixedStep < 0.0f || fixedStep > 10.0f) {
            if (error) *error = std::string("KELVO_FIXED_STEP='") + text + "' is not a number of seconds from 0 to 10";
            return false;
        }
    }
    InputScript script;
    const char* path = Variable("KELVO_INPUT_SCRIPT");
    if (path && !script.Load(path, error)) return false;

    // Fields are assigned only after every variable has passed, so a refused Start leaves the
    // object unchanged.
    m_frameLimit = frameLimit;
    m_fixedStep = fixedStep;
    m_updates = 0;
    if (path) {
        m_script = script;
        m_scripted = true;
        ScriptedInput::Start(window);
    }
    return true;
}

void TestRoad::Stop() {
    // Stops the scripted source only if this object started it.
    if (m_scripted) ScriptedInput::Stop();
    m_scripted = false;
}

float TestRoad::BeforeUpdate(float dt) {
    if (m_scripted) m_script.PlayNextFrame();
    return HasFixedStep() ? m_fixedStep : dt;
}

void TestRoad::AfterUpdate() {
    ++m_updates;
    // Equality posts the quit message once, on the update that reaches the limit.
    if (m_frameLimit > 0 && m_updates == m_frameLimit) PostQuitMessage(0);
}

}  // namespace Platform
