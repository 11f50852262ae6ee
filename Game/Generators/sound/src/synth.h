#pragma once
// Small building blocks of the placeholder sounds, on mono float signals at
// 44100 Hz.

#include <cstdint>
#include <vector>

namespace soundbanks {

using Signal = std::vector<float>;

enum class Wave { Sine, Square, Saw, Triangle };

// A tone whose frequency goes from f0 to f1 over its length (exponentially
// when both are positive and exponential is set, else linearly).
Signal Tone(double seconds, double f0, double f1, Wave wave = Wave::Sine, bool exponential = true);
// A tone frequency-modulated by a sine of ratio x f0, with an index falling
// from index0 to index1 (metallic sounds).
Signal Fm(double seconds, double f0, double ratio, double index0, double index1);
// White noise from a fixed seed, then a one-pole low-pass (0: none) and
// high-pass (0: none).
Signal Noise(double seconds, uint32_t seed, double lowpass = 0.0, double highpass = 0.0);
// A low-pass whose cut-off moves from c0 to c1 over the signal.
void SweepLowpass(Signal& signal, double c0, double c1);

// Amplitude: a linear attack, then an exponential decay with the time
// constant given (0: none); the last release seconds fade to silence.
void Envelope(Signal& signal, double attack, double decay, double release = 0.005);
// Amplitude times (1 - depth + depth x square wave) of the rate: beeps.
void Gate(Signal& signal, double rate, double duty);
// Adds the source into the signal at the time given, scaled; the signal grows
// to hold it.
void Mix(Signal& signal, const Signal& source, double at, float gain = 1.0f);

// For a loop: the signal holds `seconds` plus a tail; the tail is faded into
// the start so that the end runs on into the start, and dropped.
void FoldLoop(Signal& signal, double seconds);
// Scales the signal so that its peak is `peak`.
void Normalise(Signal& signal, float peak);


}  // namespace soundbanks
