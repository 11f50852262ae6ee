#pragma once
// Sound fixtures for the event layer's users: tones written with libsndfile,
// a small event project beside them, a clock the test sets, the loopback
// output for the test's duration, and level and pitch measures of rendered
// stereo.

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fmod/fmodlayer.h"

namespace fmodtest {

// A sine tone (silence for frequency 0) of the given length, every channel
// alike, in the libsndfile format given.
inline void WriteTone(const std::filesystem::path& file, double frequency, double seconds, int channels = 1,
                      int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, int rate = 44100) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out) return;
    const auto frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (sf_count_t f = 0; f < frames; ++f) {
        const float v = static_cast<float>(0.5 * std::sin(2.0 * M_PI * frequency * static_cast<double>(f) / rate));
        for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(f * channels + c)] = v;
    }
    sf_writef_float(out, samples.data(), frames);
    sf_close(out);
}

// The fixture project, "SUNDREL_AUDIO.fev" with its banks, into the folder:
//   "test/loop3d"    3-D loop on "effects", 440 Hz, parameters "rpm" (pitch
//                    1 to 2) and "load" (volume 0.5 to 1), distances 1 to 1000
//   "test/shot3d"    3-D one-shot on "effects", 0.5 s
//   "test/shot2d"    2-D one-shot on "effects", 0.25 s
//   "test/music"     2-D loop on "music", 220 Hz, parameter "bass" 0 to 1 on
//                    its "bass" layer's volume
//   "test/ranged"    2-D loop on "effects", parameter "range" 0 to 10
inline std::filesystem::path WriteProject(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    WriteTone(folder / "tone440.fsb", 440.0, 1.0);
    WriteTone(folder / "short.fsb", 660.0, 0.5, 2);
    WriteTone(folder / "blip.fsb", 880.0, 0.25, 2);
    WriteTone(folder / "tone220.fsb", 220.0, 1.0, 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    const std::filesystem::path project = folder / "SUNDREL_AUDIO.fev";
    std::ofstream(project) << R"(<?xml version="1.0" ?>
<EventProject version="1">
  <Category name="master">
    <Category name="music"/>
    <Category name="effects"/>
  </Category>
  <Bank name="tone440" file="tone440.fsb"/>
  <Bank name="short" file="short.fsb"/>
  <Bank name="blip" file="blip.fsb"/>
  <Bank name="tone220" file="tone220.fsb"/>
  <Group name="test">
    <Event name="loop3d" category="effects" kind="3d" loop="true" minDistance="1" maxDistance="1000">
      <Layer name="tone" bank="tone440"/>
      <Parameter name="rpm" min="0" max="1">
        <Curve target="pitch"><Point x="0" y="1"/><Point x="1" y="2"/></Curve>
      </Parameter>
      <Parameter name="load" min="0" max="1">
        <Curve target="volume"><Point x="0" y="0.5"/><Point x="1" y="1"/></Curve>
      </Parameter>
    </Event>
    <Event name="shot3d" category="effects" kind="3d" minDistance="1" maxDistance="1000">
      <Layer bank="short"/>
    </Event>
    <Event name="shot2d" category="effects">
      <Layer bank="blip"/>
    </Event>
    <Event name="music" category="music" loop="true">
      <Layer name="pad" bank="tone220"/>
      <Layer name="bass" bank="tone220"/>
      <Parameter name="bass" min="0" max="1" value="1">
        <Curve target="layer" layer="bass"><Point x="0" y="0"/><Point x="1" y="1"/></Curve>
      </Parameter>
    </Event>
    <Event name="ranged" category="effects" loop="true">
      <Layer bank="tone440"/>
      <Parameter name="range" min="0" max="10"/>
    </Event>
  </Group>
</EventProject>
)";
    return project;
}

// A clock the test moves; installed for the object's lifetime.
class ManualClock {
public:
    ManualClock() {
        Time() = 100.0;
        FMODLayer::SetClock(&Read);
    }
    ~ManualClock() { FMODLayer::SetClock(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    void Advance(double seconds) { Time() += seconds; }

private:
    static double& Time() {
        static double time = 0.0;
        return time;
    }
    static double Read() { return Time(); }
};

// The output mode for event systems made during the object's lifetime; the
// previous mode, no injected results and the layer's own version afterwards.
class ScopedOutput {
public:
    explicit ScopedOutput(FMODLayer::Output output) : m_previous(FMODLayer::GetOutput()) { FMODLayer::SetOutput(output); }
    ~ScopedOutput() {
        FMODLayer::SetOutput(m_previous);
        FMODLayer::ClearInjectedResults();
        FMODLayer::SetVersion(0);
    }
    ScopedOutput(const ScopedOutput&) = delete;
    ScopedOutput& operator=(const ScopedOutput&) = delete;

private:
    FMODLayer::Output m_previous;
};

struct Levels {
    double left = 0.0;   // RMS of the left channel
    double right = 0.0;
};

inline Levels Measure(const std::vector<float>& stereo) {
    Levels levels;
    const size_t frames = stereo.size() / 2;
    if (frames == 0) return levels;
    for (size_t f = 0; f < frames; ++f) {
        levels.left += stereo[2 * f] * stereo[2 * f];
        levels.right += stereo[2 * f + 1] * stereo[2 * f + 1];
    }
    levels.left = std::sqrt(levels.left / frames);
    levels.right = std::sqrt(levels.right / frames);
    return levels;
}

// The left channel's frequency from its rising zero crossings.
inline double Frequency(const std::vector<float>& stereo, int rate) {
    const size_t frames = stereo.size() / 2;
    int crossings = 0;
    for (size_t f = 1; f < frames; ++f) {
        if (stereo[2 * (f - 1)] < 0.0f && stereo[2 * f] >= 0.0f) ++crossings;
    }
    return frames ? crossings * static_cast<double>(rate) / frames : 0.0;
}

// Renders the loopback output of the system for the given seconds.
inline std::vector<float> Render(FMOD::EventSystem* system, double seconds) {
    std::vector<float> stereo(static_cast<size_t>(seconds * FMODLayer::kLoopbackRate) * 2);
    FMODLayer::RenderLoopback(system, stereo.data(), static_cast<int>(stereo.size() / 2));
    return stereo;
}

}  // namespace fmodtest
