#pragma once
// A bank's sound, decoded whole into 16-bit samples.

#include <cstdint>
#include <string>
#include <vector>

namespace fmodlayer {

struct SoundData {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;  // interleaved
    int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
    double Seconds() const { return rate > 0 ? static_cast<double>(Frames()) / rate : 0.0; }
};

// Any format libsndfile recognises by the file's content. False with *error
// set when the file cannot be opened or decoded.
bool DecodeSound(const std::string& file, SoundData* sound, std::string* error);

// The channels averaged into one.
SoundData MixToMono(const SoundData& sound);

}  // namespace fmodlayer
