// The table of the game's placeholder sounds. Loops are rendered with a tail
// of kTail seconds that FoldLoop fades into their start.

#include "soundbanks.h"

#include <sndfile.h>

#include <cmath>
#include <functional>

#include "synth.h"

namespace soundbanks {

namespace {

// 8820 samples at kRate. The shortest loop is 1 second, so the fade covers only its first fifth.
constexpr double kTail = 0.2;

// The signal from make need not be exactly bank.seconds long, because Render pads or cuts it. Only
// MenuPad and Race use `right`; the other makers ignore it.
struct Entry {
    Bank bank;
    // Mono samples (stereo entries give the left channel for `right` false).
    std::function<Signal(bool right)> make;
};

// Equal temperament, 12 semitones to the octave: -12 gives 220 Hz, 3 gives about 523.25 Hz.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// The 4 ms attack starts the note from zero, so that a saw or square does not begin with a jump.
// Decay is a time constant in seconds, not the note's length.
Signal Pluck(double seconds, double frequency, Wave wave, double decay) {
    Signal s = Tone(seconds, frequency, frequency, wave);
    Envelope(s, 0.004, decay);
    return s;
}

// A thump: a sine falling in pitch.
Signal Kick(double seconds, double from, double to) {
    // The decay constant is a quarter of the length, so the level is down to about e^-4, or 2
    // percent, before the short release ends it.
    Signal s = Tone(seconds, from, to);
    Envelope(s, 0.002, seconds / 4);
    return s;
}

// The filter closes from `brightness` to 80 Hz, so 8000 starts sharp and 600 is muffled
// throughout. The kick is mixed in after the filter and envelope and so keeps its own decay. It
// lasts half the length and does not make the signal longer.
Signal Explosion(double seconds, uint32_t seed, double brightness) {
    Signal s = Noise(seconds, seed);
    SweepLowpass(s, brightness, 80.0);
    Envelope(s, 0.005, seconds / 3.5);
    Mix(s, Kick(seconds / 2, 90.0, 30.0), 0.0, 0.8f);
    return s;
}

// Menu music: A minor, F, C, G, two seconds each.
Signal MenuPad(bool right) {
    // Semitones from A4; the loop takes 12 off, which puts the chords an octave lower.
    const int chords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};
    Signal s;
    for (int c = 0; c < 4; ++c) {
        Signal chord;
        for (int note : chords[c]) {
            // The channels are detuned in opposite directions by 0.3 percent, which widens the
            // stereo image: for 220 Hz, right plays 220.66 and left 219.34.
            const double f = Note(note - 12) * (right ? 1.003 : 0.997);
            Mix(chord, Tone(2.0 + kTail, f, f, Wave::Triangle), 0.0, 0.3f);
            Mix(chord, Tone(2.0 + kTail, 2 * f, 2 * f), 0.0, 0.08f);
        }
        // No decay, so the chord holds until its release. Each chord lasts 2.2 seconds but the
        // next starts after 2.0, so the release overlaps the next attack. The last one ends at 8.2
        // seconds, which leaves FoldLoop its tail.
        Envelope(chord, 0.3, 0.0, 0.4);
        Mix(s, chord, 2.0 * c);
    }
    FoldLoop(s, 8.0);
    return s;
}

Signal MenuBass(bool) {
    const int roots[4] = {-24, -28, -21, -26};
    // Sized in advance to include the tail: the last note starts at 7.5 seconds and ends at 7.95,
    // so the notes alone would not reach it.
    Signal s(static_cast<size_t>((8.0 + kTail) * kRate), 0.0f);
    for (int beat = 0; beat < 16; ++beat) {
        // Four half-second beats to a root, in step with the chords of MenuPad. Beat 5 falls at
        // 2.5 seconds and uses the second root, -28.
        Mix(s, Pluck(0.45, Note(roots[beat / 4]), Wave::Saw, 0.15), 0.5 * beat, 0.5f);
    }
    // Equal start and end cut-offs make this a fixed low-pass.
    SweepLowpass(s, 900.0, 900.0);
    FoldLoop(s, 8.0);
    return s;
}

// Race music: a 120 bpm beat with a bass line and an arpeggio.
Signal Race(bool right) {
    const int roots[4] = {-24, -24, -28, -26};
    const int arpeggio[8] = {0, 3, 7, 12, 7, 3, 10, 5};
    Signal s(static_cast<size_t>((8.0 + kTail) * kRate), 0.0f);
    // Steps are sixteenth notes of 0.125 seconds, 16 to a bar. The kick falls on each beat, the
    // hat halfway between beats, the bass on every second step and the lead on every step.
    for (int step = 0; step < 64; ++step) {
        const double at = 0.125 * step;
        const int bar = step / 16;
        if (step % 4 == 0) Mix(s, Kick(0.25, 120.0, 40.0), at, 0.9f);
        if (step % 4 == 2) {
            // The seed changes with the step, so the hats differ from each other, but not with the
            // channel. Both sides get the same noise and only the gain moves it to the right.
            Signal hat = Noise(0.05, 7 + step, 0.0, 6000.0);
            Envelope(hat, 0.001, 0.015);
            Mix(s, hat, at, right ? 0.35f : 0.25f);
        }
        if (step % 2 == 0) Mix(s, Pluck(0.2, Note(roots[bar]), Wave::Saw, 0.08), at, 0.35f);
        // Adding 24 lifts the root two octaves above the bass. Step 1 of the first bar gives -24 +
        // 24 + 3 = 3, the C above A4.
        const double lead = Note(roots[bar] + 24 + arpeggio[step % 8]) * (right ? 1.002 : 0.998);
        Mix(s, Pluck(0.12, lead, Wave::Square, 0.05), at, 0.12f);
    }
    FoldLoop(s, 8.0);
    return s;
}

Signal Beep(double seconds, double frequency, Wave wave = Wave::Sine) {
    Signal s = Tone(seconds, frequency, frequency, wave);
    Envelope(s, 0.003, seconds / 3);
    return s;
}

// With a decay of 0 the level holds until the 20 ms release.
Signal Sweep(double seconds, double from, double to, Wave wave = Wave::Sine, double decay = 0.0) {
    Signal s = Tone(seconds, from, to, wave);
    Envelope(s, 0.005, decay, 0.02);
    return s;
}

// Each note lasts one and a half steps and so overlaps the next. Four notes at 0.08 seconds take
// 0.24 + 0.12 = 0.36 seconds; Render fills the rest of the bank with silence.
Signal Arpeggio(const std::vector<int>& notes, double step, Wave wave) {
    Signal s;
    for (size_t i = 0; i < notes.size(); ++i) Mix(s, Beep(step * 1.5, Note(notes[i]), wave), step * i, 0.6f);
    return s;
}

// 55, 110 and 165 Hz all complete whole cycles in 2 seconds, so the tones meet at the seam by
// themselves. The noise does not repeat and needs the fold. It is added after the low-pass because
// it has its own at 400 Hz.
Signal EngineHum(bool) {
    const double seconds = 2.0 + kTail;
    Signal s = Tone(seconds, 55.0, 55.0, Wave::Saw);
    Mix(s, Tone(seconds, 110.0, 110.0), 0.0, 0.5f);
    Mix(s, Tone(seconds, 165.0, 165.0, Wave::Triangle), 0.0, 0.25f);
    SweepLowpass(s, 1200.0, 1200.0);
    Mix(s, Noise(seconds, 3, 400.0), 0.0, 0.6f);
    FoldLoop(s, 2.0);
    return s;
}

Signal Alarm(bool) {
    Signal s = Tone(1.0, 880.0, 880.0, Wave::Square);
    // Two beeps a second, each sounding for 0.35 of its half second, or 0.175 seconds.
    Gate(s, 2.0, 0.35);
    // Mixing in zeros at 1.0 only lengthens the signal. With a silent tail the fold ramps the
    // first beep up from zero, to match the silence at the loop's end.
    Mix(s, Signal(static_cast<size_t>(kTail * kRate), 0.0f), 1.0);
    FoldLoop(s, 1.0);
    return s;
}

Signal NoiseLoop(double seconds, uint32_t seed, double lowpass, double highpass, double whine) {
    Signal s = Noise(seconds + kTail, seed, lowpass, highpass);
    if (whine > 0.0) Mix(s, Tone(seconds + kTail, whine, whine), 0.0, 0.15f);
    FoldLoop(s, seconds);
    return s;
}

// Built on the first call and kept until the program ends. Names must be unique, since Render
// takes the first match.
const std::vector<Entry>& Table() {
    static const std::vector<Entry> table = {
        {{"mus_menu_pad", 8.0, true, 2}, MenuPad},
        {{"mus_menu_bass", 8.0, true, 2}, MenuBass},
        {{"mus_race", 8.0, true, 2}, Race},
        {{"ui_menu_move", 0.08, false, 1}, [](bool) { return Beep(0.08, 880.0); }},
        {{"ui_menu_select", 0.25, false, 1}, [](bool) { return Arpeggio({7, 14}, 0.08, Wave::Triangle); }},
        {{"ui_menu_back", 0.18, false, 1}, [](bool) { return Sweep(0.18, 700.0, 380.0, Wave::Triangle, 0.08); }},
        {{"ui_countdown", 0.35, false, 1}, [](bool) { return Beep(0.35, 440.0, Wave::Square); }},
        {{"ui_lap", 0.5, false, 1}, [](bool) { return Arpeggio({3, 7, 10, 15}, 0.08, Wave::Triangle); }},
        {{"ambient_light_on", 0.5, false, 1},
         [](bool) {
             Signal s = Sweep(0.5, 200.0, 1200.0, Wave::Saw, 0.25);
             Mix(s, Noise(0.02, 11), 0.0, 0.8f);
             return s;
         }},
        {{"ambient_light_off", 0.5, false, 1}, [](bool) { return Sweep(0.5, 1200.0, 150.0, Wave::Saw, 0.2); }},
        {{"ship_engine", 2.0, true, 1}, EngineHum},
        {{"ship_engine_start", 1.5, false, 1},
         [](bool) {
             // The pitch climbs to 55 Hz, the base tone of EngineHum. The 1.2 second attack and
             // 0.3 second release together fill the 1.5 seconds.
             Signal s = Tone(1.5, 25.0, 55.0, Wave::Saw);
             Mix(s, Noise(1.5, 5, 500.0), 0.0, 0.5f);
             Envelope(s, 1.2, 0.0, 0.3);
             return s;
         }},
        {{"ship_alarm", 1.0, true, 1}, Alarm},
        {{"ship_scrape", 1.5, true, 1}, [](bool) { return NoiseLoop(1.5, 13, 3000.0, 800.0, 0.0); }},
        {{"ship_missile_flight", 1.0, true, 1}, [](bool) { return NoiseLoop(1.0, 17, 1500.0, 0.0, 320.0); }},
        {{"ship_boost_supersonic", 2.0, true, 1}, [](bool) { return NoiseLoop(2.0, 19, 700.0, 0.0, 60.0); }},
        {{"ship_impact_dirt", 0.4, false, 1},
         [](bool) {
             Signal s = Noise(0.4, 23, 900.0);
             Envelope(s, 0.002, 0.08);
             Mix(s, Kick(0.3, 80.0, 40.0), 0.0, 0.7f);
             return s;
         }},
        {{"ship_impact_metal", 0.6, false, 1},
         [](bool) {
             // The ratio is not a whole number, so the partials are not multiples of 440 Hz and
             // ring like metal. The falling index dulls the tone as it fades.
             Signal s = Fm(0.6, 440.0, 1.41, 6.0, 0.5);
             Envelope(s, 0.001, 0.15);
             return s;
         }},
        {{"ship_emp", 1.0, false, 1},
         [](bool) {
             Signal s = Tone(1.0, 2000.0, 100.0, Wave::Square);
             Gate(s, 30.0, 0.6);
             Envelope(s, 0.005, 0.4);
             return s;
         }},
        {{"ship_jump", 0.4, false, 1}, [](bool) { return Sweep(0.4, 200.0, 800.0, Wave::Square, 0.15); }},
        {{"ship_explosion", 2.0, false, 1}, [](bool) { return Explosion(2.0, 29, 4000.0); }},
        {{"ship_missile_launch", 0.8, false, 1},
         [](bool) {
             Signal s = Noise(0.8, 31);
             SweepLowpass(s, 300.0, 5000.0);
             Envelope(s, 0.05, 0.25);
             return s;
         }},
        {{"ship_missile_preexplosion", 0.5, false, 1},
         [](bool) {
             // Five beeps of 50 ms, each followed by 50 ms of silence, so the sound ends silent
             // without an envelope.
             Signal s = Tone(0.5, 1500.0, 1500.0, Wave::Square);
             Gate(s, 10.0, 0.5);
             return s;
         }},
        {{"ship_missile_explosion_close", 1.5, false, 1}, [](bool) { return Explosion(1.5, 37, 8000.0); }},
        {{"ship_missile_explosion_far", 2.0, false, 1}, [](bool) { return Explosion(2.0, 41, 600.0); }},
        {{"turret_flak_ricochet", 0.5, false, 1}, [](bool) { return Sweep(0.5, 3000.0, 1400.0, Wave::Sine, 0.12); }},
        {{"ship_boost_off", 0.5, false, 1},
         [](bool) {
             Signal s = Sweep(0.5, 400.0, 100.0, Wave::Saw, 0.2);
             Mix(s, Noise(0.5, 43, 1200.0), 0.0, 0.4f);
             return s;
         }},
        {{"ship_respawn", 1.0, false, 1}, [](bool) { return Arpeggio({-5, 0, 4, 7, 12, 16}, 0.12, Wave::Sine); }},
        {{"ship_shape", 0.6, false, 1},
         [](bool) {
             Signal s = Fm(0.6, 300.0, 0.5, 3.0, 0.0);
             Envelope(s, 0.02, 0.25);
             return s;
         }},
    };
    return table;
}

}  // namespace

std::vector<Bank> List() {
    std::vector<Bank> banks;
    for (const Entry& entry : Table()) banks.push_back(entry.bank);
    return banks;
}

std::vector<float> Render(const std::string& name) {
    for (const Entry& entry : Table()) {
        if (entry.bank.name != name) continue;
        Signal left = entry.make(false);
        // Makes the length exactly what the table states, with silence added at the end or the
        // excess cut.
        left.resize(static_cast<size_t>(std::lround(entry.bank.seconds * kRate)), 0.0f);
        if (entry.bank.channels == 1) {
            Normalise(left, 0.8f);
            return left;
        }
        Signal right = entry.make(true);
        right.resize(left.size(), 0.0f);
        Signal stereo(2 * left.size());
        for (size_t i = 0; i < left.size(); ++i) {
            stereo[2 * i] = left[i];
            stereo[2 * i + 1] = right[i];
        }
        // Both channels are scaled by one factor, which keeps the balance between them. The gains
        // inside the makers therefore set only relative levels.
        Normalise(stereo, 0.8f);
        return stereo;
    }
    return {};
}

// Banks written before a failure stay in the folder, and *error is left untouched on success.
bool WriteAll(const std::string& folder, std::string* error) {
    for (const Bank& bank : List()) {
        const std::string file = folder + "/" + bank.name + ".fsb";
        const std::vector<float> samples = Render(bank.name);
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = bank.channels;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        if (!out) {
            *error = file + ": " + sf_strerror(nullptr);
            return false;
        }
        // On a scale of 0 to 1; it has to be set before the first samples are written.
        double quality = 0.5;
        sf_command(out, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
        // A frame holds one sample per channel: 705600 floats of an 8 second stereo bank are
        // 352800 frames.
        const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / bank.channels;
        const bool written = sf_writef_float(out, samples.data(), frames) == frames;
        // Read before sf_close, which frees the handle.
        const std::string reason = written ? "" : sf_strerror(out);
        // sf_close stands first so that it runs even after a failed write. It also finishes the
        // file, so its own failure counts as well.
        if (sf_close(out) != 0 || !written) {
            *error = file + ": " + (reason.empty() ? "cannot be completed" : reason);
            return false;
        }
    }
    return true;
}

}  // namespace soundbanks
