#pragma once
// The sandbox's sound check: plays one event of the sound project, or every
// event in turn, through the audio library, on the sound device or rendered
// through the loopback device into a WAV file.

#include <string>

namespace sandbox {

struct SoundCheck {
    std::string mediaPath;  // the folder of "SUNDREL_AUDIO.fev"
    std::string event;      // "group/event"; empty: every event in turn
    std::string wavFile;    // empty: the sound device
};

// 0 when every event named was played, 1 otherwise (with a line on standard
// error: the project did not load, an unknown event, a WAV file that cannot
// be written).
int RunSoundCheck(const SoundCheck& check);

}  // namespace sandbox
