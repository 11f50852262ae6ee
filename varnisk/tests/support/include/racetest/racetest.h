#pragma once
// The engine fixture with the real physics world (enginetest::PhysicsFixture)
// running the game's own game object, and helpers for the race: the race mode
// made current, player controllers, checkpoint entities.

#include <filesystem>
#include <memory>
#include <string>

#include "enginetest/physicsfixture.h"
#include "graphicstest/resourcetree.h"
#include "racetest/racefixture.h"
#include "testsupport/tempdir.h"

#include "components/veycheckpoint.h"
#include "controllers/player.h"
#include "game/grandprix.h"
#include "game/trackmanager.h"
#include "game/varnisk.h"

namespace racetest {

class RaceTest : public enginetest::PhysicsFixture {
protected:
    RaceTest() { m_gameType = "Varnisk"; }

    VRN::Varnisk& Game() { return *Engine().GetGame<VRN::Varnisk>().Get(); }

    // Makes "GrandPrix" the current game mode (created and initialized).
    VRN::GrandPrix& StartRace() {
        VRN::Varnisk& game = Game();
        game.m_requestedGameMode = "GrandPrix";
        game.ChooseGameMode();
        return *game.GetGameMode<VRN::GrandPrix>().Get();
    }
    VRN::TrackManager& Track() { return *Game().GetGameMode<VRN::GrandPrix>()->GetTrackManager().Get(); }

    // For a race without players: takes player 0, whom the race adds when
    // the game has none, out of the game as the lobby drops a player, with
    // the ship and camera it was given (gone at the end of the next step).
    void DropPlayerZero() {
        Game().m_controllers.erase(0);
        Engine().RemoveEntity("Ship0");
        Engine().RemoveEntity("Camera0");
    }

    // A player controller of the number in the game's controller map.
    VRN::Player& AddPlayer(int number) {
        KUTL::KelvoPointer<VRN::Player> player = Engine().m_factory.Create("Player").DynamicCast<VRN::Player>();
        player->m_number = number;
        player->Initialize();
        Game().m_controllers[number] = player.Convert<KENG::Controller>();
        return *player.Get();
    }

    // An entity at position with a sphere Body and a VeyCheckPoint, made now
    // (it joins the engine at the next step).
    KUTL::KelvoPointer<VRN::VeyCheckPoint> AddCheckPoint(const std::string& name, KMAT::Vector3 position,
                                                         bool forceOrientation = false) {
        KUTL::KelvoPointer<KENG::Entity> entity = MakeEntity(name, position);
        AddBody(entity, "sphere");
        return Add<VRN::VeyCheckPoint>(entity, "VeyCheckPoint",
                                       [&](VRN::VeyCheckPoint& c) { c.m_forceOrientation = forceOrientation; });
    }
};

// RaceTest on the race fixture's tree: written into a temporary folder before
// the engine starts, the engine run from the tree's Game\Bin with the tree's
// shapes. LoadRace loads the race level in one step.
class RaceTrackTest : public RaceTest {
protected:
    void SetUp() override {
        m_tree = std::make_unique<testsupport::TempDir>();
        const std::filesystem::path resources = std::filesystem::path(m_tree->Str()) / "Resources";
        CopySourceResources(resources.string());
        {
            testsupport::CaptureStdout quiet;
            ASSERT_TRUE(WriteRaceFixture(m_tree->Str()));
        }
        PrepareTree(resources);
        m_workingDir = std::make_unique<testsupport::ScopedWorkingDir>(std::filesystem::path(m_tree->Str()) / "Game" / "Bin");
        m_shapeFolder = (std::filesystem::path(m_tree->Str()) / "Resources" / "Shapes").string();
        RaceTest::SetUp();
    }
    // Adds to the tree's Resources before the engine starts.
    virtual void PrepareTree(const std::filesystem::path& resources) { (void)resources; }
    void TearDown() override {
        RaceTest::TearDown();
        m_workingDir.reset();
        m_tree.reset();
    }
    // The race level loaded (its frame runs with dt 0).
    VRN::GrandPrix& LoadRace() {
        Game().m_pendingLevel = kRaceLevel;
        Step();
        return *Game().GetGameMode<VRN::GrandPrix>().Get();
    }

    std::unique_ptr<testsupport::TempDir> m_tree;
    std::unique_ptr<testsupport::ScopedWorkingDir> m_workingDir;
};

}  // namespace racetest
