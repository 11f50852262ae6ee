#pragma once
// The game's placeholder sounds, made in code: tones, noise, sweeps and
// envelopes, the same samples on every run. Each is one bank of the sound
// project (Game/Sound/SUNDREL_AUDIO.fev), written as Ogg Vorbis; loops join
// their end to their start without a click.

#include <string>
#include <vector>

namespace soundbanks {

struct Bank {
    std::string name;  // the project's bank name; the file is name + ".fsb"
    double seconds;
    bool loop;
    int channels;
};

// Every bank in the table, in table order.
std::vector<Bank> List();

// The samples of a bank (interleaved, 44100 Hz, peak 0.8); empty for an
// unknown name.
std::vector<float> Render(const std::string& name);

constexpr int kRate = 44100;

// Writes every bank into the folder (which must exist). False, with *error
// naming the file and the reason, at the first that cannot be written.
bool WriteAll(const std::string& folder, std::string* error);

}  // namespace soundbanks
