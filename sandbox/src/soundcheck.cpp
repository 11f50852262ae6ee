/*
 * Plays events of a sound project one after another, in steps of one block of sound. RunSoundCheck
 * picks the output, loads the project and hands each wanted event to a Player, whose Advance is
 * the only place where time passes: by rendering into the file, or by sleeping while the device
 * plays. For a file, the audio layer's clock follows the rendered blocks. Output and clock are set
 * before the audio system is built and put back after it is destroyed.
 */
#include "sandbox/soundcheck.h"

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "fmod/fmodlayer.h"
#include "kaud/ksystem.h"
#include "kaud/results.h"

namespace sandbox {

namespace {

constexpr double kLoopSeconds = 2.0;   // a loop plays this long
constexpr double kMostSeconds = 10.0;  // a one-shot at most this long
constexpr double kGapSeconds = 0.3;
// Sample frames in one step. Playing times and gaps end on a whole block, so they can run over by
// up to one.
constexpr int kBlock = 1024;

// Time as the loopback rendering has advanced it.
double g_renderedSeconds = 0.0;
// Serves as FMODLayer's clock while a file is written: time moves by the sound rendered, however
// fast the loop runs.
double RenderedClock() { return g_renderedSeconds; }

// Holds one listener and one emitter for all events. It owns neither the system nor the file, so
// both must outlive it.
class Player {
public:
    explicit Player(KAUD::KSystem& system, SNDFILE* wav) : m_system(system), m_wav(wav) {
        m_system.CreateListener(&m_listener);
        m_listener->SetForward(KMAT::Vector3(0, 1, 0));
        m_listener->SetUp(KMAT::Vector3(0, 0, 1));
        m_system.CreateEmitter(&m_emitter);
        m_emitter->SetPosition(KMAT::Vector3(0, 300, 0));  // ahead of the listener
    }

    // Plays the event until it ends (a loop: kLoopSeconds), then a gap.
    bool Play(const FMODLayer::EventInfo& event) {
        std::printf("%s\n", event.name.c_str());
        // An event that does not start takes no time and writes no sound; the caller notes the
        // failure and goes on to the next.
        if (m_emitter->PlayEvent(event.name.c_str(), 1.0f, false) != KAUD::kSuccess) return false;
        // Parameters at the top of their range: the alarm, for one, is silent at 0.
        for (const std::string& parameter : event.parameters) {
            m_emitter->SetEventParameter(event.name.c_str(), parameter.c_str(), 1.0f);
        }
        double played = 0.0;
        Advance();  // starts it
        // The end is looked for after each block, so a one-shot stops with the block in which it
        // is found finished. The block that started the event is not counted in played.
        for (bool playing = true; playing && played < (event.loop ? kLoopSeconds : kMostSeconds);) {
            played += Advance();
            m_emitter->IsEventPlaying(event.name.c_str(), &playing);
        }
        // Cuts off a loop, or a one-shot that reached its limit, so that it does not sound into
        // the gap or the next event.
        m_emitter->StopAllEvents();
        for (double gap = 0.0; gap < kGapSeconds;) gap += Advance();
        return true;
    }

private:
    // One audio update and one block of sound: rendered into the WAV file, or
    // waited for on the device. The seconds it took.
    double Advance() {
        const double seconds = static_cast<double>(kBlock) / FMODLayer::kLoopbackRate;
        m_system.Update(static_cast<float>(seconds));
        if (m_wav) {
            // Two floats per frame, left and right interleaved, to match the two channels the file
            // is opened with.
            std::vector<float> samples(2 * kBlock);
            FMODLayer::RenderLoopback(m_system.m_eventSystem, samples.data(), kBlock);
            sf_writef_float(m_wav, samples.data(), kBlock);
            g_renderedSeconds += seconds;
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        }
        return seconds;
    }

    KAUD::KSystem& m_system;
    SNDFILE* m_wav;
    KUTL::KelvoPointer<KAUD::Listener> m_listener;
    KUTL::KelvoPointer<KAUD::Emitter> m_emitter;
};

}  // namespace

int RunSoundCheck(const SoundCheck& check) {
    SNDFILE* wav = nullptr;
    if (!check.wavFile.empty()) {
        SF_INFO info{};
        info.samplerate = FMODLayer::kLoopbackRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        wav = sf_open(check.wavFile.c_str(), SFM_WRITE, &info);
        if (!wav) {
            std::fprintf(stderr, "Sound check: cannot write \"%s\" (%s)\n", check.wavFile.c_str(), sf_strerror(nullptr));
            return 1;
        }
        FMODLayer::SetOutput(FMODLayer::Output::Loopback);
        FMODLayer::SetClock(&RenderedClock);
    }
    int result = 0;
    {
        // The block around the system ends its life before the file is closed and the output goes
        // back to the device. g_system is cleared before that, so it does not point at a destroyed
        // system.
        KAUD::KSystem system(KUTL::Path(check.mediaPath), 2000);
        KAUD::g_system = &system;
        if (system.Initialize() != KAUD::kSuccess) {
            std::fprintf(stderr, "Sound check: the sound project in \"%s\" did not load\n", check.mediaPath.c_str());
            result = 1;
        } else {
            Player player(system, wav);
            // Without a name nothing can be unknown, so even a project that lists no events gives
            // 0.
            bool found = check.event.empty();
            for (const FMODLayer::EventInfo& event : FMODLayer::ListEvents(system.m_eventSystem)) {
                if (!check.event.empty() && event.name != check.event) continue;
                found = true;
                // One failed event makes the result 1, but the remaining ones are still played.
                if (!player.Play(event)) result = 1;
            }
            if (!found) {
                std::fprintf(stderr, "Sound check: no event \"%s\" in the sound project\n", check.event.c_str());
                result = 1;
            }
        }
        KAUD::g_system = nullptr;
    }
    if (wav) {
        sf_close(wav);
        FMODLayer::SetClock(nullptr);
        FMODLayer::SetOutput(FMODLayer::Output::Device);
    }
    return result;
}

}  // namespace sandbox
