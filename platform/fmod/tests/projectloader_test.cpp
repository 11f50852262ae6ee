/*
 * Feeds project files to the loader and checks the result code, the text on standard error and
 * which events can be fetched afterwards. A project that cannot be read fails as a whole, a bad
 * event is refused alone, and a bank that cannot be loaded leaves its events silent but usable.
 * Most tests build their text with Project, which always contains the good event "g/ok", and pass
 * it to Load, which writes the file and captures the messages. The system runs without an output
 * device.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "fmod/fmod_event.h"
#include "fmodtest/fixtures.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

namespace {

class ProjectLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        // The bank "tone" in the text from Project names this file, so it must exist before a
        // Load.
        fmodtest::WriteTone(m_folder / "tone.fsb", 440.0, 0.5);
    }
    void TearDown() override { m_system->release(); }

    // A new event system, initialised, with no project.
    void Reset() {
        // Null only the first time, when SetUp calls this. m_project is not touched here, so a
        // Load has to follow before it is used again.
        if (m_system) m_system->release();
        ASSERT_EQ(FMOD_EventSystem_Create(&m_system), FMOD_OK);
        ASSERT_EQ(m_system->init(16, FMOD_INIT_3D_RIGHTHANDED, nullptr, 0), FMOD_OK);
    }

    // Loads the text as the project; the result and what went to standard error.
    FMOD_RESULT Load(const std::string& text, std::string* errors) {
        const std::string file = m_folder.Write("SUNDREL_AUDIO.fev", text).string();
        // Capturing begins after the file is written and just before the load, so the text holds
        // what the load printed.
        testsupport::CaptureStderr capture;
        const FMOD_RESULT result = m_system->load(file.c_str(), &m_project);
        *errors = capture.Text();
        return result;
    }
    // A project with the categories, the bank "tone", the event "g/ok" and the
    // given event elements in group "g".
    static std::string Project(const std::string& events, const std::string& banks = "") {
        // Both arguments are pasted in unescaped and must be well-formed XML themselves. The extra
        // banks come before the group, and the extra events follow "ok" inside it.
        return R"(<?xml version="1.0" ?>
<EventProject version="1">
  <Category name="master"><Category name="music"/><Category name="effects"/></Category>
  <Bank name="tone" file="tone.fsb"/>)" + banks + R"(
  <Group name="g">
    <Event name="ok" category="effects"><Layer bank="tone"/></Event>)" + events + R"(
  </Group>
</EventProject>
)";
    }
    bool Loads(const char* name) {
        FMOD::Event* event = nullptr;
        return m_project->getEvent(name, FMOD_EVENT_DEFAULT, &event) == FMOD_OK;
    }

    testsupport::TempDir m_folder;
    fmodtest::ScopedOutput m_output{FMODLayer::Output::None};
    FMOD::EventSystem* m_system = nullptr;
    FMOD::EventProject* m_project = nullptr;
};

TEST_F(ProjectLoaderTest, AProjectThatCannotBeReadFailsWithItsReason) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        FMOD_RESULT result;
        const char* message;
        bool pipe = false;  // a named pipe in its place
    };
    std::string deep = "<EventProject version=\"1\">";
    // The groups are never closed, so the text is broken XML as well. The expected message is the
    // one about depth, so that limit must be reported ahead of any syntax error. The string has to
    // outlive the cases, which keep only a pointer to its characters.
    for (int i = 0; i < 100000; ++i) deep += "<Group>";
    const Case cases[] = {
        {"missing", nullptr, FMOD_ERR_FILE_NOTFOUND, "cannot open the file"},
        {"pipe", nullptr, FMOD_ERR_FILE_NOTFOUND, "not a regular file (a pipe)", true},
        {"broken XML", "<EventProject version=\"1\"><Group></EventProject>", FMOD_ERR_FILE_BAD, "not readable as XML"},
        // TinyXML would step past the end of the text after the lead byte.
        {"lone lead byte", "<?xml><EventProject version=\"1\" e=\"\">\xF1", FMOD_ERR_FILE_BAD,
         "not readable as XML"},
        {"nested too deep", deep.c_str(), FMOD_ERR_FILE_BAD, "levels deep, more than the 256 allowed"},
        {"other root", "<Project version=\"1\"/>", FMOD_ERR_FILE_BAD, "the root element is not EventProject"},
        {"version", "<EventProject version=\"2\"/>", FMOD_ERR_FILE_BAD, "unsupported version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (m_folder / (std::string(c.name) + ".fev")).string();
        // Without text nothing is written, so the path is either missing or becomes the pipe
        // below.
        if (c.text) m_folder.Write(std::string(c.name) + ".fev", c.text);
        if (c.pipe) {
            // Opening a pipe for reading normally blocks until something opens it for writing, and
            // nothing does here. The loader must therefore recognise the pipe without such an
            // open, or the test would hang.
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        }
        testsupport::CaptureStderr capture;
        EXPECT_EQ(m_system->load(file.c_str(), &m_project), c.result);
        const std::string errors = capture.Text();
        // The message must name the full path in quotes and give the reason, all on a single line,
        // which the count of newlines checks.
        EXPECT_NE(errors.find("\"" + file + "\""), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

TEST_F(ProjectLoaderTest, ABadEventIsRefusedAndTheRestLoads) {
    struct Case {
        const char* event;
        const char* message;
    };
    // Each event breaks one rule: a category differing only in case, a bank the project lacks, a
    // range of 1 to 1, a distance below zero, and a volume that is not a number.
    const Case cases[] = {
        {R"(<Event name="bad" category="Effects"><Layer bank="tone"/></Event>)",
         "event \"g/bad\" refused: unknown category \"Effects\""},
        {R"(<Event name="bad"><Layer bank="hum"/></Event>)", "event \"g/bad\" refused: unknown bank \"hum\""},
        {R"(<Event name="bad"><Parameter name="rpm" min="1" max="1"/></Event>)",
         "event \"g/bad\" refused: parameter \"rpm\": max is not above min"},
        {R"(<Event name="bad" kind="3d" minDistance="-1"/>)", "event \"g/bad\" refused: a negative distance"},
        {R"(<Event name="bad" volume="loud"/>)", "event \"g/bad\" refused: volume \"loud\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // A fresh system for each case, so "g/ok" cannot be found merely because an earlier case
        // loaded it.
        Reset();
        std::string errors;
        // A refused event does not fail the load; it shows only in the message and in the lookup
        // below.
        EXPECT_EQ(Load(Project(c.event), &errors), FMOD_OK);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_TRUE(Loads("g/ok"));
        EXPECT_FALSE(Loads("g/bad"));
    }
}

TEST_F(ProjectLoaderTest, AMissingBankIsReportedOnceAndItsEventsPlaySilently) {
    fmodtest::ManualClock clock;
    // This file exists but cannot be decoded, while "gone.fsb" is never written. The two banks
    // fail in different ways and must be treated alike.
    m_folder.Write("noise.fsb", "not a sound");
    std::string errors;
    ASSERT_EQ(Load(Project(R"(
    <Event name="shot"><Layer bank="gone"/></Event>
    <Event name="loop" loop="true"><Layer bank="gone"/></Event>
    <Event name="noisy" loop="true"><Layer bank="noise"/></Event>)",
                           R"(<Bank name="gone" file="gone.fsb"/><Bank name="noise" file="noise.fsb"/>)"),
                   &errors),
              FMOD_OK);
    EXPECT_NE(errors.find("bank \"gone\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("bank \"noise\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("its events play silently"), std::string::npos) << errors;
    // Two events use "gone" and one uses "noise", yet there are two lines: one per bank, not one
    // per event.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;

    FMOD::Event* shot = nullptr;
    FMOD::Event* loop = nullptr;
    ASSERT_EQ(m_project->getEvent("g/shot", FMOD_EVENT_DEFAULT, &shot), FMOD_OK);
    ASSERT_EQ(m_project->getEvent("g/loop", FMOD_EVENT_DEFAULT, &loop), FMOD_OK);
    ASSERT_EQ(shot->start(), FMOD_OK);
    ASSERT_EQ(loop->start(), FMOD_OK);
    FMOD_EVENT_STATE state = 0;
    ASSERT_EQ(shot->getState(&state), FMOD_OK);
    // With no sound there is no length to wait for, so the one-shot has ended before any update or
    // clock movement.
    EXPECT_EQ(state & FMOD_EVENT_STATE_PLAYING, 0u);  // over at once
    clock.Advance(10.0);
    ASSERT_EQ(m_system->update(), FMOD_OK);
    ASSERT_EQ(loop->getState(&state), FMOD_OK);
    EXPECT_NE(state & FMOD_EVENT_STATE_PLAYING, 0u);  // until stopped
}

TEST_F(ProjectLoaderTest, DefaultsAndTheEventList) {
    std::string errors;
    ASSERT_EQ(Load(Project(R"(
    <Event name="engine" category="effects" kind="3d" loop="true">
      <Parameter name="rpm" min="0" max="1"/><Parameter name="load" min="0" max="1"/>
    </Event>)"),
                   &errors),
              FMOD_OK);
    // A valid project loads without printing anything.
    EXPECT_EQ(errors, "");
    const std::vector<FMODLayer::EventInfo> events = FMODLayer::ListEvents(m_system);
    ASSERT_EQ(events.size(), 2u);
    // "g/engine" stands after "g/ok" in the file but comes first here, so the list does not follow
    // the order of the file.
    EXPECT_EQ(events[0].name, "g/engine");
    EXPECT_TRUE(events[0].is3D);
    EXPECT_TRUE(events[0].loop);
    // The parameters do keep the order of the file, since "load" would come first by name.
    EXPECT_EQ(events[0].parameters, (std::vector<std::string>{"rpm", "load"}));
    EXPECT_EQ(events[1].name, "g/ok");
    EXPECT_EQ(events[1].category, "effects");
    // "g/ok" gives neither a kind nor a loop attribute, so these are the defaults: 2-D and played
    // once.
    EXPECT_FALSE(events[1].is3D);
    EXPECT_FALSE(events[1].loop);
}

}  // namespace
