#pragma once
// An input script: a text file of frame-numbered events that feeds the
// scripted source (testroad/scriptedinput.h) one engine update at a time.
//
// One event per line, "<frame> <event>"; '#' starts a comment that runs to the
// end of the line, and blank lines are skipped. Frames count engine updates from 1
// to 100000000: the events of frame N are applied, in the order written, just
// before the N-th update (lines need not be in frame order). Numbers are
// decimal, or hexadecimal after "0x".
//   <frame> key down <code>          key or mouse button by virtual-key code
//   <frame> key up <code>            0 to 255 (0x41 'A', 0x1B Escape, ...)
//   <frame> mouse move <x> <y>       cursor in the window's client coordinates
//   <frame> mouse down <button>      left, right, middle, x1 or x2
//   <frame> mouse up <button>
//   <frame> pad <n> connect          pads 0 to 3
//   <frame> pad <n> disconnect
//   <frame> pad <n> down <button>    a, b, x, y, start, back, up, down, left,
//   <frame> pad <n> up <button>      right, lthumb, rthumb, lshoulder,
//                                    rshoulder, or an XInput bit mask
//   <frame> pad <n> trigger left|right <0 to 255>
//   <frame> pad <n> stick left|right <x> <y>   -32768 to 32767, Y up positive
//   <frame> focus on|off             the window gains or loses the focus
// Example: "2 key down 0x41", "3 pad 0 connect", "5 pad 0 down a", "6 focus off".

#include <string>
#include <vector>

namespace Platform {

class InputScript {
public:
    // Reads and parses a script file; false with "<file>:<line>: <reason>"
    // (or "<file>: <reason>" when it cannot be read) in error, and nothing
    // kept.
    bool Load(const std::string& path, std::string* error);
    // Parses script text; name stands for the file in messages.
    bool Parse(const std::string& text, const std::string& name, std::string* error);

    // Applies the next frame's events to the scripted source and returns that
    // frame's number.
    long PlayNextFrame();
    long GetFrame() const { return m_frame; }
    bool Empty() const { return m_events.empty(); }

private:
    enum class Kind { Key, Mouse, PadConnect, PadButtons, PadTrigger, PadStick, Focus };
    struct Event {
        long frame;
        Kind kind;
        int pad;
        int a;
        int b;
        int c;
    };

    std::vector<Event> m_events;
    size_t m_next = 0;
    long m_frame = 0;
};

}  // namespace Platform
