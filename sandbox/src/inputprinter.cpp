/*
 * Collects pad connections from the input system's signals as they fire, but reads keys and pad
 * buttons from the system's state when the lines are taken. The signal handlers append to
 * m_padEvents, which TakeLines numbers and empties before it adds the presses. It belongs after
 * each update, since a press shows only in the state of the update that brought it.
 */
#include "sandbox/inputprinter.h"

#include <cstdio>

#include "delegate.h"

namespace sandbox {

InputPrinter::InputPrinter(KENG::Input& input) : m_input(input) {
    m_input.m_padConnected.Connect(KUTL::MakeDelegate(this, &InputPrinter::Connected));
    m_input.m_padDisconnected.Connect(KUTL::MakeDelegate(this, &InputPrinter::Disconnected));
}

// The delegates point at this object, so they come off before it goes; the input system must
// outlive it.
InputPrinter::~InputPrinter() {
    m_input.m_padConnected.Disconnect(KUTL::MakeDelegate(this, &InputPrinter::Connected));
    m_input.m_padDisconnected.Disconnect(KUTL::MakeDelegate(this, &InputPrinter::Disconnected));
}

void InputPrinter::Connected(unsigned pad) { m_padEvents.push_back("pad " + std::to_string(pad) + " connected"); }

void InputPrinter::Disconnected(unsigned pad) {
    m_padEvents.push_back("pad " + std::to_string(pad) + " disconnected");
}

std::vector<std::string> InputPrinter::TakeLines(long frame) {
    const std::string prefix = "frame " + std::to_string(frame) + ": ";
    std::vector<std::string> lines;
    for (const std::string& event : m_padEvents) lines.push_back(prefix + event);
    m_padEvents.clear();
    char text[64];
    for (int key = 0; key < 256; ++key) {
        if (!m_input.IsTriggered(key)) continue;
        std::snprintf(text, sizeof text, "key 0x%02X", key);
        lines.push_back(prefix + text);
    }
    for (int pad = 0; pad < KENG::Input::kPadCount; ++pad) {
        const WORD now = m_input.m_xinputStateArray[pad].Gamepad.wButtons;
        const WORD before = m_input.m_lastxinputStateArray[pad].Gamepad.wButtons;
        // The bit walks from 0x0001 to 0x8000; the next shift, cut to 16 bits, gives 0 and ends
        // the loop.
        for (WORD bit = 1; bit != 0; bit = static_cast<WORD>(bit << 1)) {
            if (!(now & bit) || (before & bit)) continue;
            std::snprintf(text, sizeof text, "pad %d button 0x%04X", pad, static_cast<unsigned>(bit));
            lines.push_back(prefix + text);
        }
    }
    return lines;
}

}  // namespace sandbox
