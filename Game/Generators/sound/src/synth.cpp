/*
 * Makes signals from tones, frequency modulation and noise, and shapes them sample by sample.
 * Tone, Fm and Noise return a new signal; the other functions change theirs in place, so a sound
 * is built by chaining them and layering the parts with Mix. FoldLoop and Normalise come last, as
 * they settle the final length and level. No state is kept between calls, so equal arguments give
 * equal samples.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

#include "soundbanks.h"

namespace soundbanks {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Rounds, so that a product a hair below a whole number does not lose a sample. Seconds must not
// be negative.
size_t Samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// Phase counts cycles, not radians, and only its fraction matters. At phase 0 the sine is 0, the
// square 0.7, and the saw and triangle -1.
double Shape(Wave wave, double phase) {
    const double x = phase - std::floor(phase);  // 0 to 1
    switch (wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * x);
    case Wave::Square:
        return x < 0.5 ? 0.7 : -0.7;
    case Wave::Saw:
        return 2.0 * x - 1.0;
    case Wave::Triangle:
        return x < 0.5 ? 4.0 * x - 1.0 : 3.0 - 4.0 * x;
    }
    return 0.0;
}

// One-pole coefficient for a cut-off frequency.
double Pole(double cutoff) { return 1.0 - std::exp(-kTwoPi * cutoff / kRate); }

}  // namespace

Signal Tone(double seconds, double f0, double f1, Wave wave, bool exponential) {
    Signal out(Samples(seconds));
    double phase = 0.0;
    const double n = static_cast<double>(std::max<size_t>(out.size(), 1));
    const bool geometric = exponential && f0 > 0.0 && f1 > 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / n;
        // Halfway from 200 to 800 Hz the geometric path is at 400 and the linear one at 500. t
        // stays below 1, so f1 is approached but not reached.
        const double f = geometric ? f0 * std::pow(f1 / f0, t) : f0 + (f1 - f0) * t;
        out[i] = static_cast<float>(Shape(wave, phase));
        // Adding up the phase keeps the wave continuous while the frequency changes.
        phase += f / kRate;
    }
    return out;
}

Signal Fm(double seconds, double f0, double ratio, double index0, double index1) {
    Signal out(Samples(seconds));
    const double n = static_cast<double>(std::max<size_t>(out.size(), 1));
    for (size_t i = 0; i < out.size(); ++i) {
        const double time = static_cast<double>(i) / kRate;
        const double index = index0 + (index1 - index0) * (static_cast<double>(i) / n);
        out[i] = static_cast<float>(std::sin(kTwoPi * f0 * time + index * std::sin(kTwoPi * f0 * ratio * time)));
    }
    return out;
}

Signal Noise(double seconds, uint32_t seed, double lowpass, double highpass) {
    Signal out(Samples(seconds));
    uint32_t state = seed * 2654435761u + 1u;
    double low = 0.0;
    double slow = 0.0;
    // A coefficient of 1 lets the noise through unfiltered.
    const double a = lowpass > 0.0 ? Pole(lowpass) : 1.0;
    const double b = highpass > 0.0 ? Pole(highpass) : 0.0;
    for (float& sample : out) {
        state = state * 1664525u + 1013904223u;  // a fixed generator: the same noise every run
        // The upper 24 bits, scaled to the range from -1 to just under 1.
        const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        low += a * (white - low);
        slow += b * (low - slow);
        // The high-pass subtracts a slow low-pass, leaving what changes faster than its cut-off.
        sample = static_cast<float>(highpass > 0.0 ? low - slow : low);
    }
    return out;
}

void SweepLowpass(Signal& signal, double c0, double c1) {
    double low = 0.0;
    const double n = static_cast<double>(std::max<size_t>(signal.size(), 1));
    for (size_t i = 0; i < signal.size(); ++i) {
        const double t = static_cast<double>(i) / n;
        // Both cut-offs must be above 0 because of the ratio. From 300 to 5000 Hz the midpoint is
        // about 1225.
        low += Pole(c0 * std::pow(c1 / c0, t)) * (signal[i] - low);
        signal[i] = static_cast<float>(low);
    }
}

void Envelope(Signal& signal, double attack, double decay, double release) {
    const size_t attackEnd = Samples(attack);
    const size_t releaseLength = std::min(Samples(release), signal.size());
    for (size_t i = 0; i < signal.size(); ++i) {
        double gain = 1.0;
        if (i < attackEnd) gain = static_cast<double>(i) / static_cast<double>(attackEnd);
        // Decay counts from the end of the attack, so the gain starts falling from 1 without a
        // step.
        if (decay > 0.0 && i >= attackEnd) gain = std::exp(-static_cast<double>(i - attackEnd) / kRate / decay);
        const size_t fromEnd = signal.size() - i;
        if (fromEnd <= releaseLength && releaseLength > 0) {
            // The last sample gets exactly 0. The factor multiplies the decay, so the two may
            // overlap.
            gain *= static_cast<double>(fromEnd - 1) / static_cast<double>(releaseLength);
        }
        signal[i] = static_cast<float>(signal[i] * gain);
    }
}

void Gate(Signal& signal, double rate, double duty) {
    for (size_t i = 0; i < signal.size(); ++i) {
        const double phase = static_cast<double>(i) * rate / kRate;
        if (phase - std::floor(phase) >= duty) signal[i] = 0.0f;
    }
}

void Mix(Signal& signal, const Signal& source, double at, float gain) {
    // An empty signal is allowed and simply grows, which is how MenuPad and Arpeggio begin.
    const size_t start = Samples(at);
    if (signal.size() < start + source.size()) signal.resize(start + source.size(), 0.0f);
    for (size_t i = 0; i < source.size(); ++i) signal[start + i] += gain * source[i];
}

void FoldLoop(Signal& signal, double seconds) {
    const size_t length = Samples(seconds);
    if (signal.size() < length) signal.resize(length, 0.0f);
    const size_t tail = signal.size() - length;
    for (size_t i = 0; i < tail && i < length; ++i) {
        const float in = static_cast<float>(i) / static_cast<float>(tail);
        // Sample 0 becomes signal[length], the one that followed the new last sample, so the end
        // runs straight on. Halfway through the tail both parts count equally.
        signal[i] = signal[i] * in + signal[length + i] * (1.0f - in);
    }
    signal.resize(length);
}

void Normalise(Signal& signal, float peak) {
    float highest = 0.0f;
    for (float sample : signal) highest = std::max(highest, std::fabs(sample));
    // Silence has no peak to scale and would divide by zero.
    if (highest <= 0.0f) return;
    for (float& sample : signal) sample *= peak / highest;
}

}  // namespace soundbanks
