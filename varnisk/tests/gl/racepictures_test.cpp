#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "enginetest/headlessengine.h"
#include "racetest/racefixture.h"
#include "testroad/scriptedinput.h"
#include "testsupport/capture.h"
#include "testsupport/tempdir.h"

#include "engine/game.h"
#include "menus/menumanager.h"
#include "menus/menupause.h"
#include "systems/physics.h"

namespace {

// The race on the fixture track (its own player 0) drawn by the real device
// at 1280 x 720, its pause menu open: every picture it shows is in the tree.
TEST(RacePictures, TheRaceWithItsPauseMenuOpenFindsEveryPicture) {
    testsupport::TempDir tree;
    const std::filesystem::path root(tree.Str());
    racetest::CopySourceResources((root / "Resources").string());
    {
        testsupport::CaptureStdout quiet;
        ASSERT_TRUE(racetest::WriteRaceFixture(tree.Str()));
    }
    testsupport::ScopedWorkingDir bin(root / "Game" / "Bin");
    KENG::Physics::SetWorldOptions(KUTL::Path((root / "Resources" / "Shapes").string()), 0);
    enginetest::HeadlessOptions options;
    options.game = "Varnisk";
    options.device = enginetest::Device::Real;
    options.width = 1280;
    options.height = 720;
    testsupport::CaptureStdout out;
    {
        enginetest::HeadlessEngine engine(options);
        KENG::Game& game = *engine->GetGame();
        game.m_pendingLevel = racetest::kRaceLevel;
        const float dt = 1.0f / 30.0f;
        engine.Step(dt);
        // The ride over the start rails, then Escape.
        for (int i = 0; i < 180; ++i) engine.Step(dt);
        Platform::ScriptedInput::SetKey(27, true);
        for (int i = 0; i < 300; ++i) engine.Step(dt);
        ASSERT_EQ(game.m_menuManager->m_overlayMenus.size(), 1u);
        EXPECT_NE(dynamic_cast<KENG::MenuPause*>(game.m_menuManager->m_overlayMenus[0].Get()), nullptr);
    }
    KENG::Physics::ResetWorldOptions();
    const std::string text = out.Text();
    EXPECT_EQ(text.find("Warning: Could not load texture!"), std::string::npos) << text;
}

}  // namespace
