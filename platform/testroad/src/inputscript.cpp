/*
 * Turns script text into a list of events sorted by frame and replays them into the scripted input
 * source, one frame per call. Parse checks every word and range up front, so PlayNextFrame can
 * pass the stored numbers on without checking them again. Replay relies on the sorted order and on
 * a position that only moves forward; a successful Parse rewinds both that position and the frame
 * counter.
 */
#include "testroad/inputscript.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "testroad/scriptedinput.h"
#include "xinput/xinput.h"

namespace Platform {

namespace {

// Small enough for a 32-bit long, so the parsed frame fits on every platform.
constexpr long kLastFrame = 100000000;

// A whole-word integer in [low, high], decimal or 0x hexadecimal.
bool Number(const std::string& word, long low, long high, long* value) {
    // The target is written only on success. A bare "0x" does not count as hexadecimal: it is read
    // as the decimal 0, and the leftover x makes it fail. The base is fixed, so "010" is ten, not
    // octal eight.
    if (word.empty()) return false;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    const long parsed = std::strtol(word.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || end == word.c_str() + (hex ? 2 : 0)) return false;
    // strtol accepts a sign after the skipped prefix, so "0x-5" would otherwise be read as -5.
    if (hex && (word[2] == '-' || word[2] == '+')) return false;
    if (parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

// These are the Windows virtual-key codes of the buttons. They skip 0x03, which is the cancel key.
// -1 means an unknown name.
int MouseButton(const std::string& word) {
    if (word == "left") return 0x01;
    if (word == "right") return 0x02;
    if (word == "middle") return 0x04;
    if (word == "x1") return 0x05;
    if (word == "x2") return 0x06;
    return -1;
}

// Names are tried before numbers, so "a" is the A button while "0xA" is the mask 10, left and down
// together... A mask of 0 is refused, and -1 marks failure without clashing with a valid result.
long PadButton(const std::string& word) {
    static const struct {
        const char* name;
        long bit;
    } kNames[] = {
        {"up", XINPUT_GAMEPAD_DPAD_UP},         {"down", XINPUT_GAMEPAD_DPAD_DOWN},
        {"left", XINPUT_GAMEPAD_DPAD_LEFT},     {"right", XINPUT_GAMEPAD_DPAD_RIGHT},
        {"start", XINPUT_GAMEPAD_START},        {"back", XINPUT_GAMEPAD_BACK},
        {"lthumb", XINPUT_GAMEPAD_LEFT_THUMB},  {"rthumb", XINPUT_GAMEPAD_RIGHT_THUMB},
        {"lshoulder", XINPUT_GAMEPAD_LEFT_SHOULDER}, {"rshoulder", XINPUT_GAMEPAD_RIGHT_SHOULDER},
        {"a", XINPUT_GAMEPAD_A},                {"b", XINPUT_GAMEPAD_B},
        {"x", XINPUT_GAMEPAD_X},                {"y", XINPUT_GAMEPAD_Y},
    };
    for (const auto& entry : kNames)
        if (word == entry.name) return entry.bit;
    long mask = 0;
    return Number(word, 1, 0xFFFF, &mask) ? mask : -1;
}

}  // namespace

bool InputScript::Load(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = path + ": the input script cannot be read";
        return false;
    }
    std::ostringstream text;
    // An empty file adds nothing to text and so parses as a script without events, which is valid.
    text << file.rdbuf();
    return Parse(text.str(), path, error);
}

// Events gather in a local list and reach the members only after the last line has passed, so a
// failure leaves the script as it was before the call.
bool InputScript::Parse(const std::string& text, const std::string& name, std::string* error) {
    std::vector<Event> events;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#' find gives npos and substr keeps the whole line. Splitting on white space
        // also drops the carriage return of Windows line ends.
        std::istringstream in(line.substr(0, line.find('#')));
        std::vector<std::string> w;
        for (std::string word; in >> word;) w.push_back(word);
        if (w.empty()) continue;
        // Returns false so that callers can report and leave in one statement; error may be null.
        auto fail = [&](const std::string& why) {
            if (error) *error = name + ":" + std::to_string(number) + ": " + why + " (\"" + line + "\")";
            return false;
        };
        Event event = {};
        if (!Number(w[0], 1, kLastFrame, &event.frame)) return fail("the frame is not a number from 1 to 100000000");
        long a = 0, b = 0, c = 0;
        const size_t n = w.size();
        // Each form demands its exact word count, so a surplus or missing word ends in an
        // "unknown" message instead of being ignored.
        if (n == 4 && w[1] == "key" && (w[2] == "down" || w[2] == "up")) {
            if (!Number(w[3], 0, 255, &a)) return fail("the key is not a virtual-key code from 0 to 255");
            event.kind = Kind::Key;
            event.a = static_cast<int>(a);
            event.b = w[2] == "down";
        } else if (n == 5 && w[1] == "mouse" && w[2] == "move") {
            if (!Number(w[3], -100000, 100000, &a) || !Number(w[4], -100000, 100000, &b))
                return fail("the mouse position is not two numbers from -100000 to 100000");
            event.kind = Kind::Mouse;
            event.a = static_cast<int>(a);
            event.b = static_cast<int>(b);
        } else if (n == 4 && w[1] == "mouse" && (w[2] == "down" || w[2] == "up")) {
            const int button = MouseButton(w[3]);
            if (button < 0) return fail("the mouse button is not left, right, middle, x1 or x2");
            // Mouse buttons share the key events because the source keeps both by virtual-key
            // code: "4 mouse down x1" becomes a = 5, b = 1.
            event.kind = Kind::Key;
            event.a = button;
            event.b = w[2] == "down";
        } else if (n >= 4 && w[1] == "pad") {
            long pad = 0;
            if (!Number(w[2], 0, 3, &pad)) return fail("the pad is not a number from 0 to 3");
            event.pad = static_cast<int>(pad);
            if (n == 4 && (w[3] == "connect" || w[3] == "disconnect")) {
                event.kind = Kind::PadConnect;
                event.a = w[3] == "connect";
            } else if (n == 5 && (w[3] == "down" || w[3] == "up")) {
                const long mask = PadButton(w[4]);
                if (mask < 0) return fail("the pad button is not a button name or a mask from 0x1 to 0xFFFF");
                event.kind = Kind::PadButtons;
                event.a = static_cast<int>(mask);
                event.b = w[3] == "down";
            } else if (n == 6 && w[3] == "trigger" && (w[4] == "left" || w[4] == "right")) {
                if (!Number(w[5], 0, 255, &a)) return fail("the trigger is not a number from 0 to 255");
                event.kind = Kind::PadTrigger;
                // The side is stored as 0 for left and 1 for right, as the source expects: "5 pad
                // 0 trigger right 200" gives a = 1, b = 200.
                event.a = w[4] == "right";
                event.b = static_cast<int>(a);
            } else if (n == 7 && w[3] == "stick" && (w[4] == "left" || w[4] == "right")) {
                if (!Number(w[5], -32768, 32767, &b) || !Number(w[6], -32768, 32767, &c))
                    return fail("the stick position is not two numbers from -32768 to 32767");
                event.kind = Kind::PadStick;
                event.a = w[4] == "right";
                event.b = static_cast<int>(b);
                event.c = static_cast<int>(c);
            } else {
                return fail("unknown pad event");
            }
        } else if (n == 3 && w[1] == "focus" && (w[2] == "on" || w[2] == "off")) {
            event.kind = Kind::Focus;
            event.a = w[2] == "on";
        } else {
            return fail("unknown event");
        }
        events.push_back(event);
    }
    // Must be stable: events of one frame keep their written order, so a key's down and up in the
    // same frame are not swapped.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& x, const Event& y) { return x.frame < y.frame; });
    m_events = std::move(events);
    m_next = 0;
    m_frame = 0;
    return true;
}

long InputScript::PlayNextFrame() {
    // Raised first, so the first call plays frame 1. With events at frames 2, 2 and 5, call 1
    // applies none, call 2 applies two and call 5 the last; later calls only count on.
    ++m_frame;
    for (; m_next < m_events.size() && m_events[m_next].frame <= m_frame; ++m_next) {
        const Event& e = m_events[m_next];
        switch (e.kind) {
        case Kind::Key: ScriptedInput::SetKey(e.a, e.b != 0); break;
        case Kind::Mouse: ScriptedInput::SetMouse(e.a, e.b); break;
        case Kind::PadConnect: ScriptedInput::SetPadConnected(e.pad, e.a != 0); break;
        case Kind::PadButtons: ScriptedInput::SetPadButtons(e.pad, static_cast<WORD>(e.a), e.b != 0); break;
        case Kind::PadTrigger: ScriptedInput::SetPadTrigger(e.pad, e.a, e.b); break;
        case Kind::PadStick: ScriptedInput::SetPadStick(e.pad, e.a, e.b, e.c); break;
        case Kind::Focus: ScriptedInput::SetFocus(e.a != 0); break;
        }
    }
    return m_frame;
}

}  // namespace Platform
