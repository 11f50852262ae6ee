/*
 * Checks the generator's banks without playing them: the table against the project's text, the
 * samples in memory, and the files read back through libsndfile. The tests walk List(), so a new
 * bank is covered as soon as it is in the table, but it must also be named in the project.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "soundbanks.h"
#include "testsupport/tempdir.h"

namespace {

// The largest step between neighbouring samples of one channel.
float LargestStep(const std::vector<float>& samples, int channels, int channel) {
    float largest = 0.0f;
    // Starts at the channel's second sample. For channel 1 of 2 it compares sample 3 with 1, then
    // 5 with 3.
    for (size_t i = channel + channels; i < samples.size(); i += channels) {
        largest = std::max(largest, std::fabs(samples[i] - samples[i - channels]));
    }
    return largest;
}

TEST(SoundBanks, EveryBankOfTheProjectIsInTheTable) {
    std::ifstream in(KELVO_SOUND_PROJECT);
    const std::string project((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> named;
    for (size_t at = project.find("<Bank name=\""); at != std::string::npos; at = project.find("<Bank name=\"", at + 1)) {
        // 12 is the length of the searched text, so start is the first letter of the name.
        const size_t start = at + 12;
        named.insert(project.substr(start, project.find('"', start) - start));
    }
    std::set<std::string> made;
    for (const soundbanks::Bank& bank : soundbanks::List()) made.insert(bank.name);
    // Fails in both directions: for a project bank without a sound and for a sound the project
    // does not name. An unreadable project gives an empty set and fails too.
    EXPECT_EQ(named, made);
}

TEST(SoundBanks, TheSameSamplesOnEveryRunAndLoopsWithoutAClick) {
    for (const soundbanks::Bank& bank : soundbanks::List()) {
        SCOPED_TRACE(bank.name);
        const std::vector<float> samples = soundbanks::Render(bank.name);
        ASSERT_EQ(samples.size(), static_cast<size_t>(std::lround(bank.seconds * soundbanks::kRate)) * bank.channels);
        EXPECT_EQ(samples, soundbanks::Render(bank.name));
        if (!bank.loop) continue;
        for (int c = 0; c < bank.channels; ++c) {
            // The jump heard when the loop restarts, from the channel's last sample to its first.
            // It may be no larger than the steps inside the sound, give or take 1 percent.
            const float seam = std::fabs(samples[static_cast<size_t>(c)] - samples[samples.size() - bank.channels + c]);
            EXPECT_LE(seam, LargestStep(samples, bank.channels, c) * 1.01f) << "channel " << c;
        }
    }
}

TEST(SoundBanks, WrittenAsOggVorbisThatDecodes) {
    testsupport::TempDir folder;
    std::string error;
    ASSERT_TRUE(soundbanks::WriteAll(folder.Str(), &error)) << error;
    for (const soundbanks::Bank& bank : soundbanks::List()) {
        SCOPED_TRACE(bank.name);
        SF_INFO info{};
        SNDFILE* file = sf_open((folder / (bank.name + ".fsb")).c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
        EXPECT_EQ(info.channels, bank.channels);
        // Allows 10 ms, or 441 frames at 44100 Hz.
        EXPECT_NEAR(static_cast<double>(info.frames) / info.samplerate, bank.seconds, 0.01);
        sf_close(file);
    }
    // WriteAll creates no folders, so the first bank cannot be opened, and its path must appear in
    // the error.
    EXPECT_FALSE(soundbanks::WriteAll((folder / "missing").string(), &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
