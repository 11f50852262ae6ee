/*
 * Reads a sound file through libsndfile into interleaved 16-bit samples, and can fold such samples
 * to one channel. DecodeSound fills channels, rate and samples only after a successful read, and
 * closes the file on success and failure alike. MixToMono returns a new sound and leaves its input
 * as it was.
 */
#include "sounddata.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace fmodlayer {

bool DecodeSound(const std::string& file, SoundData* sound, std::string* error) {
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
    if (!handle) {
        *error = sf_strerror(nullptr);
        return false;
    }
    bool ok = info.channels > 0 && info.samplerate > 0 && info.frames > 0;
    if (!ok) *error = "no samples";
    if (ok) {
        // Float samples, so every format is scaled alike before the rounding.
        sf_command(handle, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
        std::vector<float> floats(static_cast<size_t>(info.frames) * info.channels);
        const sf_count_t read = sf_readf_float(handle, floats.data(), info.frames);
        if (read <= 0) {
            ok = false;
            *error = sf_strerror(handle);
        } else {
            // The read may give fewer frames than the header states; cutting the rest avoids
            // trailing silence.
            floats.resize(static_cast<size_t>(read) * info.channels);
            sound->channels = info.channels;
            sound->rate = info.samplerate;
            sound->samples.resize(floats.size());
            // Clamping comes first because a value past 1 would not fit 16 bits. 0.5 becomes
            // 16383.5 and rounds to 16384.
            std::transform(floats.begin(), floats.end(), sound->samples.begin(), [](float v) {
                return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
            });
        }
    }
    sf_close(handle);
    return ok;
}

SoundData MixToMono(const SoundData& sound) {
    if (sound.channels <= 1) return sound;
    SoundData mono;
    mono.channels = 1;
    mono.rate = sound.rate;
    const int64_t frames = sound.Frames();
    mono.samples.resize(static_cast<size_t>(frames));
    for (int64_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (int c = 0; c < sound.channels; ++c) sum += sound.samples[static_cast<size_t>(f * sound.channels + c)];
        // Integer division drops the fraction towards zero: 100 and -103 give -1.
        mono.samples[static_cast<size_t>(f)] = static_cast<int16_t>(sum / sound.channels);
    }
    return mono;
}

}  // namespace fmodlayer
