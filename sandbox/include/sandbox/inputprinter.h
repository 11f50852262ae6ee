#pragma once
// What the sandbox prints of its input, one line per event of an engine
// update: pads that connect or disconnect, keys newly pressed (by
// virtual-key code) and pad buttons newly pressed, in that order:
//   "frame 3: pad 0 connected", "frame 2: key 0x41", "frame 5: pad 0 button 0x1000"

#include <string>
#include <vector>

#include "systems/inputsystem.h"

namespace sandbox {

class InputPrinter {
public:
    // Listens to the system's pad signals until destroyed.
    explicit InputPrinter(KENG::Input& input);
    ~InputPrinter();
    InputPrinter(const InputPrinter&) = delete;
    InputPrinter& operator=(const InputPrinter&) = delete;

    // The lines of the update just run, numbered frame.
    std::vector<std::string> TakeLines(long frame);

private:
    void Connected(unsigned pad);
    void Disconnected(unsigned pad);

    KENG::Input& m_input;
    std::vector<std::string> m_padEvents;
};

}  // namespace sandbox
