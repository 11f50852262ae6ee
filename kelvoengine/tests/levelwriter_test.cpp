/*
 * Checks that WriteLevel turns the entities of a running engine into a level file that the normal
 * loader accepts. The first test writes with one engine, lets it go, and has levelrun::Run load
 * the result, so the two sides share nothing but the file. The second checks that a failed write
 * is returned and reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "components/transform.h"
#include "enginetest/headlessengine.h"
#include "enginetest/levelwriter.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"
#include "tools/levelrun.h"

namespace {

TEST(LevelWriter, WritesTheEnginesEntitiesAsALevelTheLoaderReads) {
    testsupport::TempDir temp;
    {
        testsupport::CaptureStdout quiet;
        // Lives in this block alone, so it is gone before Run is called below.
        enginetest::HeadlessEngine engine;
        engine->CreateEntity("Alpha")->GetTransform()->SetTranslation(KMAT::Vector3(1.0f, 2.0f, 3.0f));
        engine->CreateEntity("Beta");
        KENG::LevelData data;
        data.m_fogDensity = 0.25f;
        ASSERT_TRUE(enginetest::WriteLevel(*engine, temp.Str(), "Written", {"GameMode"}, data));
        // The entities were created without tags, so WriteLevel adds the serialize tag itself; it
        // changes the engine it is given.
        EXPECT_TRUE(engine->FindEntity("Alpha")->HasTag("serialize"));
        EXPECT_EQ(engine->m_entityMap.size(), 2u) << "one update put them in the map";
    }
    const std::string text = testsupport::TempDir::Read(temp / "Written" / "Written.xml");
    // List entries are numbered from Element0, which is the form in which the mode names are
    // written.
    EXPECT_NE(text.find("<string name=\"Element0\">GameMode</string>"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Alpha\""), std::string::npos);

    levelrun::Options options;
    options.levelDirectory = temp.Str();
    options.level = "Written";
    testsupport::CaptureStdout out;
    testsupport::CaptureStderr err;
    EXPECT_EQ(levelrun::Run(options), 0);
    EXPECT_NE(out.Text().find("Loaded level 'Written': game mode GameMode, 2 entities."), std::string::npos)
        << out.Text();
    // An exit code of 0 is not enough, because the loader can skip a part it does not know and go
    // on with a message.
    EXPECT_EQ(err.Text().find("Error"), std::string::npos) << err.Text();
    EXPECT_EQ(err.Text().find("Warning"), std::string::npos) << err.Text();
}

TEST(LevelWriter, AnUnwritableFolderIsReported) {
    testsupport::CaptureStdout quiet;
    testsupport::CaptureStderr err;
    enginetest::HeadlessEngine engine;
    engine->CreateEntity("Alpha");
    // On Linux no folder can be created under /proc, not even by root, so the write fails whatever
    // user runs the test.
    EXPECT_FALSE(enginetest::WriteLevel(*engine, "/proc/no-such-folder", "Written", {"GameMode"}, KENG::LevelData()));
    EXPECT_NE(err.Text().find("Written"), std::string::npos) << err.Text();
}

}  // namespace
