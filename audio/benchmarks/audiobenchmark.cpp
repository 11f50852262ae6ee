// The audio library's frame cost: one KSystem::Update with 4 listeners and
// 200 moving emitters holding two playing events each, on the loopback device,
// timed beside the same source updates made with plain OpenAL calls (gain,
// pitch, position and distance settings of 400 sources) on a loopback device
// of their own. "ratio" is the library's time over the plain calls' time.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "fmod/fmod_event.h"
#include "fmodtest/fixtures.h"
#include "kaud/ksystem.h"
#include "kaud/results.h"
#include "testsupport/tempdir.h"

namespace {

constexpr int kEmitters = 200;
constexpr int kListeners = 4;
// Two sources per emitter match the two events each emitter holds, so both sides handle 400
// sounds.
constexpr int kSources = 2 * kEmitters;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// 400 playing sources on a loopback device, updated as the event layer does.
class PlainOpenAL {
public:
    PlainOpenAL() {
        // The loopback calls belong to an extension and are looked up at run time. If the lookup
        // fails, device and context stay null, and Ok reports it.
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_device = open ? open(nullptr) : nullptr;
        // The source count is requested here because a context's default may be lower than 400;
        // the zero ends the list.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, FMODLayer::kLoopbackRate, ALC_MONO_SOURCES, kSources, 0};
        m_context = m_device ? alcCreateContext(m_device, attributes) : nullptr;
        if (!m_context) return;
        alcMakeContextCurrent(m_context);
        std::vector<int16_t> tone(4410);
        // At 44100 samples a second, 0.0627 radians per sample is about 440 Hz. The 4410 samples
        // hold almost exactly 44 periods, so the loop joins with hardly a jump.
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000 * std::sin(0.0627 * i));
        alGenBuffers(1, &m_buffer);
        // The size is in bytes, two per sample. OpenAL copies the data, so the vector may go when
        // the constructor ends.
        alBufferData(m_buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * 2), 44100);
        m_sources.resize(kSources);
        alGenSources(kSources, m_sources.data());
        for (ALuint source : m_sources) {
            alSourcei(source, AL_BUFFER, static_cast<ALint>(m_buffer));
            // Looping keeps the tenth of a second of sound playing for the whole run, so the
            // updates act on playing sources.
            alSourcei(source, AL_LOOPING, AL_TRUE);
            alSourcePlay(source);
        }
    }
    ~PlainOpenAL() {
        if (!m_context) return;
        // OpenAL calls act on the current context, which may be another one by now. The sources go
        // before the buffer, since a buffer still attached to a source can't be deleted, and the
        // device is closed after its context.
        alcMakeContextCurrent(m_context);
        alDeleteSources(kSources, m_sources.data());
        alDeleteBuffers(1, &m_buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }
    bool Ok() const { return m_context != nullptr; }

    void Update(float t) {
        // The switch is part of the timed work and is skipped when the context is already current.
        if (alcGetCurrentContext() != m_context) alcMakeContextCurrent(m_context);
        for (int i = 0; i < kSources; ++i) {
            const ALuint source = m_sources[static_cast<size_t>(i)];
            alSourcef(source, AL_GAIN, 0.8f);
            alSourcef(source, AL_PITCH, 1.0f);
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            // Only y changes from frame to frame; the other settings are sent again with the same
            // values because the calls themselves are being timed.
            alSource3f(source, AL_POSITION, 10.0f * i, std::sin(t + i), -5.0f);
            alSourcef(source, AL_REFERENCE_DISTANCE, 100.0f);
            alSourcef(source, AL_MAX_DISTANCE, 5000.0f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        }
    }

private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    ALuint m_buffer = 0;
    std::vector<ALuint> m_sources;
};

void BM_SystemUpdateAgainstPlainOpenAL(benchmark::State& state) {
    // Declared before the system, so the folder is removed only after the system is destroyed.
    testsupport::TempDir folder;
    fmodtest::WriteProject(folder.Root());
    fmodtest::ScopedOutput output(FMODLayer::Output::Loopback);
    fmodtest::ManualClock clock;  // nothing ends while it stands still
    KAUD::KSystem system(KUTL::Path(folder.Str()), 2000);
    KAUD::g_system = &system;
    // The stereo retry gives the system all 2000 channels, so every event has
    // a source as on the plain side.
    FMODLayer::InjectResult("EventSystem::init", FMOD_ERR_OUTPUT_CREATEBUFFER);
    PlainOpenAL plain;
    if (system.Initialize() != KAUD::kSuccess || !plain.Ok()) {
        state.SkipWithError("no loopback device");
        return;
    }
    std::vector<KUTL::KelvoPointer<KAUD::Listener>> listeners(kListeners);
    for (int i = 0; i < kListeners; ++i) {
        system.CreateListener(&listeners[static_cast<size_t>(i)]);
        listeners[static_cast<size_t>(i)]->SetPosition(KMAT::Vector3(500.0f * i, 0, 0));
        listeners[static_cast<size_t>(i)]->SetForward(KMAT::Vector3(0, 1, 0));
        listeners[static_cast<size_t>(i)]->SetUp(KMAT::Vector3(0, 0, 1));
    }
    // Declared after the system, so these pointers are released before it is destroyed.
    std::vector<KUTL::KelvoPointer<KAUD::Emitter>> emitters(kEmitters);
    for (KUTL::KelvoPointer<KAUD::Emitter>& emitter : emitters) {
        system.CreateEmitter(&emitter);
        // With reuse false the second call adds another instance of the same event instead of
        // changing the volume of the first.
        emitter->PlayEvent("test/loop3d", 1.0f, false);
        emitter->PlayEvent("test/loop3d", 0.5f, false);
    }
    // Kept outside the loop so that the first timed iteration doesn't carry the start of 400
    // events.
    system.Update(1.0f / 60.0f);  // starts them

    double layerSeconds = 0.0;
    double plainSeconds = 0.0;
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (int i = 0; i < kEmitters; ++i) {
            // The emitters move before the clock starts, so the cost of SetPosition isn't counted.
            emitters[static_cast<size_t>(i)]->SetPosition(KMAT::Vector3(10.0f * i, 5.0f, std::sin(t + i)));
        }
        auto start = std::chrono::steady_clock::now();
        system.Update(1.0f / 60.0f);
        // The time is taken before the plain update runs, which keeps the two measurements apart.
        const double layer = Seconds(start);
        start = std::chrono::steady_clock::now();
        plain.Update(t);
        plainSeconds += Seconds(start);
        layerSeconds += layer;
        state.SetIterationTime(layer);
    }
    // Total seconds become microseconds per iteration: 0.05 s over 1000 iterations gives 50.
    state.counters["plain_us"] = benchmark::Counter(plainSeconds * 1e6 / state.iterations());
    // This is a ratio of the two totals, not an average of ratios per frame; the check avoids a
    // division by zero.
    state.counters["ratio"] = benchmark::Counter(plainSeconds > 0.0 ? layerSeconds / plainSeconds : 0.0);
    KAUD::g_system = nullptr;
}
// Manual time makes the benchmark use the value from SetIterationTime; otherwise the plain calls
// and the moves would be counted as well.
BENCHMARK(BM_SystemUpdateAgainstPlainOpenAL)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
