/*
 * Runs the sound check into a WAV file in a temporary folder and reads the file back to judge its
 * length and loudness. The fixture writes a sound project first, Check builds a request against
 * it, and Listen measures the result. Lengths are compared with a tolerance, as sound is rendered
 * in whole blocks. Failures are judged by the return value and the text on standard error.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "fmodtest/fixtures.h"
#include "sandbox/soundcheck.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace {

// The WAV file's length in seconds and its level.
struct Heard {
    double seconds = 0.0;
    fmodtest::Levels levels;
};

Heard Listen(const std::string& file) {
    Heard heard;
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    // A file that cannot be opened counts as 0 seconds, which fails the length checks.
    if (!in) return heard;
    // libsndfile counts frames, each holding one sample per channel, so a stereo file needs twice
    // as many floats.
    std::vector<float> samples(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(in, samples.data(), info.frames);
    sf_close(in);
    heard.seconds = static_cast<double>(info.frames) / info.samplerate;
    if (info.channels == 2) heard.levels = fmodtest::Measure(samples);
    return heard;
}

class SoundCheckTest : public ::testing::Test {
protected:
    // The test framework makes a new fixture for each test, so none sees another's project or WAV
    // file.
    SoundCheckTest() { fmodtest::WriteProject(m_folder / "Audio"); }
    sandbox::SoundCheck Check(const std::string& event) const {
        return {(m_folder / "Audio").string(), event, (m_folder / "out.wav").string()};
    }
    testsupport::TempDir m_folder;
};

TEST_F(SoundCheckTest, EveryEventInTurnIntoAWavFile) {
    testsupport::CaptureStdout out;
    ASSERT_EQ(sandbox::RunSoundCheck(Check("")), 0);
    const std::string names = out.Text();
    for (const char* event : {"test/loop3d", "test/music", "test/ranged", "test/shot2d", "test/shot3d"}) {
        EXPECT_NE(names.find(event), std::string::npos) << event;
    }
    // Three loops of 2 s, one-shots of 0.25 s and 0.5 s, each followed by a gap of 0.3 s.
    const Heard heard = Listen(Check("").wavFile);
    // The sum is 6 + 0.75 + 1.5 = 8.25 seconds.
    EXPECT_NEAR(heard.seconds, 3 * 2.0 + 0.25 + 0.5 + 5 * 0.3, 0.3);
    EXPECT_GT(heard.levels.left, 0.05);
}

TEST_F(SoundCheckTest, OneEventByName) {
    testsupport::CaptureStdout out;
    ASSERT_EQ(sandbox::RunSoundCheck(Check("test/shot2d")), 0);
    // The exact comparison shows that no other event was played; 0.55 seconds of sound are then
    // expected in the file.
    EXPECT_EQ(out.Text(), "test/shot2d\n");
    EXPECT_NEAR(Listen(Check("").wavFile).seconds, 0.25 + 0.3, 0.1);
}

TEST_F(SoundCheckTest, WhatCannotBePlayedIsNamed) {
    struct Case {
        sandbox::SoundCheck check;
        const char* message;
    };
    // Each case fails at a different stage: finding the event, loading the project, and opening
    // the WAV file, which comes before any audio system is made.
    const Case cases[] = {
        {Check("test/none"), "no event \"test/none\""},
        {{(m_folder / "Nowhere").string(), "", (m_folder / "out.wav").string()}, "did not load"},
        {{(m_folder / "Audio").string(), "", (m_folder / "no/such/folder.wav").string()}, "cannot write"},
    };
    for (const Case& c : cases) {
        testsupport::CaptureStderr errors;
        EXPECT_EQ(sandbox::RunSoundCheck(c.check), 1) << c.message;
        EXPECT_NE(errors.Text().find(c.message), std::string::npos) << c.message;
    }
}

}  // namespace
