/*
 * Runs whole races on the test track and checks what the race mode builds and when: managers,
 * spawn commands, finish line, ships with cameras, and the way back to the menu level. Players are
 * mostly added before the race starts, because their ships and checkpoints are set up as it
 * begins. Level changes are requested through m_pendingLevel and take effect in the next Step, so
 * the tests set it, step and then look. Several tests pause the physics or fill its body pool to
 * reach the less common paths of spawning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "racetest/racetest.h"
#include "rigidbody.h"
#include "scene/inode.h"
#include "testsupport/capture.h"

#include "components/agent.h"
#include "components/body.h"
#include "components/follow.h"
#include "other/aimanager.h"
#include "components/hud.h"
#include "components/model.h"
#include "components/creature.h"
#include "components/environmenteffects.h"
#include "components/jumppad.h"
#include "components/ship.h"
#include "components/transform.h"
#include "engine/entity.h"
#include "systems/editor.h"
#include "systems/physics.h"

namespace {

using racetest::TrackLayout;

// Compares by component, so a failure names the axis that is off.
void ExpectNear(const KMAT::Vector3& actual, const KMAT::Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class GrandPrixTest : public racetest::RaceTrackTest {
protected:
    KENG::Entity* Find(const std::string& name) { return Engine().FindEntity(name).Get(); }
    // Finds a spawn command by name in the editor's list and returns null if there is none. The
    // pointer belongs to that list; the caller only borrows it.
    KENG::Editor::SpawnDelegate* Spawner(const std::string& name) {
        for (KENG::Editor::Spawner& spawner : Engine().GetSystem<KENG::Editor>()->m_spawners)
            if (spawner.name == name) return spawner.callback.get();
        return nullptr;
    }
};

TEST_F(GrandPrixTest, InitializeMakesTheManagersTheSpawnCommandsAndTheEffectsEntity) {
    VRN::GrandPrix& race = StartRace();
    EXPECT_NE(race.GetTrackManager().Get(), nullptr);
    EXPECT_NE(race.GetAIManager().Get(), nullptr);
    EXPECT_EQ(race.m_scoreToWin, 1);
    for (const char* name : {"CheckPoint", "JumpPad", "Creature"}) EXPECT_NE(Spawner(name), nullptr) << name;
    KENG::Entity* effects = Find("EnvironmentEffects");
    ASSERT_NE(effects, nullptr);
    EXPECT_NE(effects->GetComponent<VRN::EnvironmentEffects>().Get(), nullptr);

    // The commands make their entities at the position.
    KENG::Entity* checkPoint = Spawner("CheckPoint")->Invoke(KMAT::Vector3(1, 2, 3)).Get();
    ASSERT_NE(checkPoint, nullptr);
    EXPECT_NE(checkPoint->GetComponent<VRN::VeyCheckPoint>().Get(), nullptr);
    EXPECT_EQ(checkPoint->GetTransform()->GetTranslation(), KMAT::Vector3(1, 2, 3));
    KENG::Entity* pad = Spawner("JumpPad")->Invoke(KMAT::Vector3(4, 5, 6)).Get();
    ASSERT_NE(pad, nullptr);
    // Pads carry the serialize tag and creatures do not, as checked further down.
    EXPECT_TRUE(pad->HasTag("serialize"));
    EXPECT_EQ(pad->GetTransform()->GetScale(), KMAT::Vector3(40, 40, 40));
    // The body must be placed as well as the transform, since the two hold separate positions.
    EXPECT_EQ(pad->GetBody()->GetPosition(), KMAT::Vector3(4, 5, 6));
    EXPECT_NE(pad->GetComponent<VRN::JumpPad>().Get(), nullptr);
    KENG::Entity* creature = Spawner("Creature")->Invoke(KMAT::Vector3(7, 8, 9)).Get();
    ASSERT_NE(creature, nullptr);
    EXPECT_FALSE(creature->HasTag("serialize"));
    EXPECT_EQ(creature->GetTransform()->GetTranslation(), KMAT::Vector3(7, 8, 9));
    EXPECT_NE(creature->GetComponent<VRN::Creature>().Get(), nullptr);
}

// Player 0 joins the race unless the game already has a controller of that
// number; other numbers do not stand in for it.
TEST_F(GrandPrixTest, TheRaceAddsPlayerZeroWhenTheGameHasNone) {
    // Controller numbers before and after loading: none gives {0}, {2} gives {0, 2}, and {0, 1}
    // stays as it is.
    struct Case {
        std::vector<int> before;
        std::vector<int> after;
    };
    for (const Case& c : {Case{{}, {0}}, Case{{2}, {0, 2}}, Case{{0, 1}, {0, 1}}}) {
        SCOPED_TRACE(c.before.size());
        Game().m_controllers.clear();
        for (int number : c.before) AddPlayer(number);
        // Taken before the race loads; null means that the race has to add the player itself.
        KENG::Controller* zero = Game().GetController(0).Get();
        LoadRace();
        std::vector<int> numbers;
        // The expected lists are in ascending order although 2 is added before 0, so this relies
        // on the game's container iterating by number.
        for (const auto& [number, controller] : Game().m_controllers) numbers.push_back(number);
        EXPECT_EQ(numbers, c.after);
        KENG::Controller* now = Game().GetController(0).Get();
        ASSERT_NE(dynamic_cast<VRN::Player*>(now), nullptr);
        if (zero) {
            // A player 0 that was there already must be the same object afterwards, not a
            // replacement.
            EXPECT_EQ(now, zero);
        }
        KENG::Entity* ship = Find("Ship0");
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(now->m_agent.Get(), ship->GetComponent<VRN::Ship>().Get());
        // Ends this race before the next case changes the controllers.
        Game().m_pendingLevel = racetest::kMenuLevel;
        Step();
    }
}

TEST_F(GrandPrixTest, FirstFrameMakesAMissingFinishLineEveryControllersCheckPoint) {
    VRN::Player& first = AddPlayer(0);
    VRN::Player& second = AddPlayer(1);
    StartRace();
    // Capturing starts after StartRace, so only messages from the first frame are counted.
    testsupport::CaptureStdout out;
    Step();
    const std::string text = out.Text();
    KENG::Entity* line = Find("FinishLine");
    ASSERT_NE(line, nullptr);
    KUTL::KelvoPointer<VRN::VeyCheckPoint> finish = line->GetComponent<VRN::VeyCheckPoint>();
    EXPECT_EQ(finish->m_scoreValue, 1);
    // With no finish line in the level the race makes one itself, at this fixed place and with a
    // score value of 1.
    EXPECT_EQ(line->GetTransform()->GetTranslation(), KMAT::Vector3(0, 0, 8.5f));
    EXPECT_EQ(Track().GetFinishLine().Get(), finish.Get());
    // Both the current and the last checkpoint must be set, for every controller and not just the
    // first.
    for (VRN::Player* player : {&first, &second}) {
        EXPECT_EQ(player->GetCurrentCheckPoint().Get(), finish.Get());
        EXPECT_EQ(player->GetLastCheckPoint().Get(), finish.Get());
    }
    size_t count = 0;
    // Each search starts one past the previous hit; the two hits stand for one message per
    // controller.
    for (size_t at = text.find("Checkpoint set!"); at != std::string::npos; at = text.find("Checkpoint set!", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(first.m_score, 0);  // set directly: no arrival
}

TEST_F(GrandPrixTest, AControllerAlreadyOnTheFinishLineIsNotToldAgainButGetsItAsLast) {
    VRN::Player& on = AddPlayer(0);
    VRN::Player& off = AddPlayer(1);
    KUTL::KelvoPointer<VRN::VeyCheckPoint> finish = AddCheckPoint("FinishLine", KMAT::Vector3(0, 0, 10));
    // Written straight into the field, so that the player is on the line without having been told.
    on.m_currentCheckPoint = finish.Convert<KENG::CheckPoint>();
    StartRace();
    testsupport::CaptureStdout out;
    Step();
    const std::string text = out.Text();
    EXPECT_EQ(Track().GetFinishLine().Get(), finish.Get());
    EXPECT_EQ(on.GetLastCheckPoint().Get(), finish.Get());
    EXPECT_EQ(off.GetCurrentCheckPoint().Get(), finish.Get());
    EXPECT_NE(text.find("Checkpoint set!\n"), std::string::npos);
    // First and last hit being the same means exactly one message, the one for the player who was
    // not on the line yet.
    EXPECT_EQ(text.find("Checkpoint set!\n"), text.rfind("Checkpoint set!\n"));
}

TEST_F(GrandPrixTest, ShipsStandBesideTheFinishLineOnTheGroundWithTheirCameras) {
    // Five players, one more than the four with a side offset and a layer bit of their own, to
    // cover the fallback for higher numbers.
    for (int n = 0; n <= 4; ++n) AddPlayer(n);
    LoadRace();
    // Sideways distance from the finish line by player number: 0 and 2 stand on the left, 1 and 3
    // on the right, and 4 gets no offset.
    const float offsets[] = {-5.0f, 5.0f, -15.0f, 15.0f, 0.0f};
    for (int n = 0; n <= 4; ++n) {
        SCOPED_TRACE(n);
        KENG::Entity* ship = Find("Ship" + std::to_string(n));
        ASSERT_NE(ship, nullptr);
        ExpectNear(ship->GetTransform()->GetTranslation(), KMAT::Vector3(offsets[n], 0, 0));
        const KMAT::Quaternion rotation = ship->GetTransform()->GetRotation();
        // A quaternion and its negative are the same rotation, so only the size of the real part
        // is checked; 1 means unturned.
        EXPECT_NEAR(std::fabs(rotation.r), 1.0f, 1e-5f);
        KENG::Entity* camera = Find("Camera" + std::to_string(n));
        ASSERT_NE(camera, nullptr);
        // The camera starts at the ship's place plus the follow offset (0, -20, 5), so it does not
        // have to travel there first.
        ExpectNear(camera->GetTransform()->GetTranslation(), KMAT::Vector3(offsets[n], -20, 5));
        VRN::Follow* follow = camera->GetComponent<VRN::Follow>().Get();
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->m_target.Get(), ship->GetTransform().Get());
        EXPECT_EQ(follow->m_offset, KMAT::Vector3(0, -20, 5));
        EXPECT_FLOAT_EQ(follow->m_offsetLength, std::sqrt(425.0f));
        KENG::Controller* controller = Game().GetController(n).Get();
        EXPECT_EQ(controller->GetCamera().Get(), camera->GetCamera().Get());
        EXPECT_EQ(controller->m_agent.Get(), ship->GetComponent<VRN::Ship>().Get());
        EXPECT_EQ(ship->GetComponent<VRN::HUD>()->m_playerIndex, n);
        KENG::Model* model = ship->GetModel().Get();
        EXPECT_EQ(model->m_modelName, "Models\\m_ship_vavazezi_0" + std::to_string(n) + ".kmb");
        ASSERT_NE(model->m_node, nullptr);
        // Bits 1 and 2 are set for every ship, plus one bit per player from 4 upwards: the masks
        // are 7, 11, 19 and 35 for players 0 to 3, and just 3 for player 4.
        EXPECT_EQ(model->m_node->GetLayerMask(), (n < 4 ? 4 << n : 0) | 3);
        EXPECT_TRUE(model->m_node->GetEntryFlagB());
        EXPECT_TRUE(ship->HasTag("noserialize"));
    }
}

TEST_F(GrandPrixTest, TheShipsComponentsAndRigidBody) {
    AddPlayer(0);
    LoadRace();
    KENG::Entity* ship = Find("Ship0");
    ASSERT_NE(ship, nullptr);
    // The whole list is compared in order, so adding, dropping or moving a component in the spawn
    // code has to be matched here.
    std::vector<std::string> order;
    for (const auto& component : ship->m_componentVector) order.push_back(component->GetMeta()->GetName());
    EXPECT_EQ(order, (std::vector<std::string>{"Transform", "Model", "Body", "Emitter", "Destructible", "Ship",
                                               "ShipMovement", "ShipEffects", "Dust", "ShipAudio", "MissileLauncher",
                                               "Listener", "HUD", "ShipEnergy"}));
    KPHY::RigidBody* body = ship->GetBody()->GetRigidBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_kind, KPHY::RigidBody::KIND_DYNAMIC);
    // An inverse mass of 0.1 is a mass of 10.
    EXPECT_FLOAT_EQ(body->m_inverseMass, 0.1f);
    // The downward pull is set on the body itself as an acceleration of 200 along -Z.
    EXPECT_EQ(body->m_acceleration, KMAT::Vector3(0, 0, -200));
    EXPECT_EQ(body->m_linearDamping, KMAT::Vector3(0.8f, 0.8f, 0.8f));
    EXPECT_FLOAT_EQ(body->m_angularDamping, 0.01f);
    EXPECT_FLOAT_EQ(body->m_maxLinearSpeed, 500.0f);
    EXPECT_FLOAT_EQ(body->m_maxAngularSpeed, 3.0f);
    EXPECT_EQ(body->m_friction, 0.0f);
    EXPECT_EQ(body->m_restitution, 0.0f);
    ASSERT_EQ(body->m_bodyShapes.size(), 1u);
    // A zero here would mean that no torque could turn the ship about this axis.
    EXPECT_GT(body->m_inverseInertiaLocal(0, 0), 0.0f);
}

TEST_F(GrandPrixTest, WithThePhysicsPausedTheShipStandsAtTheOffsetPoint) {
    AddPlayer(2);
    // Set before the race loads, because the ship is placed during loading.
    Engine().GetSystem<KENG::Physics>()->m_paused = true;
    VRN::GrandPrix& race = LoadRace();
    (void)race;
    KENG::Entity* ship = Find("Ship2");
    ASSERT_NE(ship, nullptr);
    const KMAT::Vector3 line = TrackLayout::FinishLine();
    // Player 2 is 15 to the left. The height stays that of the finish line instead of dropping to
    // the road at 0 as in the unpaused test.
    ExpectNear(ship->GetTransform()->GetTranslation(), KMAT::Vector3(line.x - 15.0f, line.y, line.z));
    ExpectNear(ship->GetTransform()->GetRotation().Rotate(KMAT::Vector3(0, 0, 1)), KMAT::Vector3(0, 0, 1));
}

TEST_F(GrandPrixTest, SpawnPlaceFollowsTheCheckPointsAxes) {
    VRN::GrandPrix& race = StartRace();
    // Paused so that the plain offset point comes back, without being moved to the ground.
    Engine().GetSystem<KENG::Physics>()->m_paused = true;
    VRN::Player& player = AddPlayer(1);
    KUTL::KelvoPointer<VRN::VeyCheckPoint> point = AddCheckPoint("Turned", KMAT::Vector3(100, 200, 30));
    // The parts are x, y, z and then the real part, built from half the angle: 0.785398 is half of
    // a quarter turn, so this turns 90 degrees about Z.
    KMAT::Quaternion quarter(0.0f, 0.0f, std::sin(0.785398f), std::cos(0.785398f));
    point->GetTransform()->SetRotation(quarter);
    KMAT::Vector3 position(0, 0, 0);
    KMAT::Quaternion rotation;
    // Called once before the player has a checkpoint: the function must leave the position it was
    // given alone.
    race.GetSpawnTransform(KUTL::KelvoPointer<KENG::Controller>(player.m_self), position, rotation);
    EXPECT_EQ(position, KMAT::Vector3(0, 0, 0));  // no current checkpoint: as preset
    player.m_currentCheckPoint = point.Convert<KENG::CheckPoint>();
    race.GetSpawnTransform(KUTL::KelvoPointer<KENG::Controller>(player.m_self), position, rotation);
    // Player 1 stands 5 along the checkpoint's local X. After the quarter turn that axis points
    // along world +Y, which gives (100, 205, 30) and not (105, 200, 30).
    ExpectNear(position, KMAT::Vector3(100, 205, 30));
    ExpectNear(rotation.Rotate(KMAT::Vector3(0, 1, 0)), KMAT::Vector3(-1, 0, 0));
    ExpectNear(rotation.Rotate(KMAT::Vector3(0, 0, 1)), KMAT::Vector3(0, 0, 1));
}

TEST_F(GrandPrixTest, TheRaceEndsOnlyOnAScoreAndLoadsTheMenuLevel) {
    VRN::Player& player = AddPlayer(0);
    VRN::GrandPrix& race = LoadRace();
    const KUTL::KelvoPointer<KENG::Controller> controller(player.m_self);
    // Only a controller together with the exact reason "Score" ends the race; the lower-case
    // spelling does not match.
    struct Case {
        bool withController;
        const char* reason;
        bool ends;
    };
    for (const Case& c : {Case{true, "Score", true}, Case{false, "Score", false}, Case{true, "TimeLimit", false},
                          Case{false, "TimeLimit", false}, Case{true, "score", false}})
        EXPECT_EQ(race.ShouldEndGame(c.withController ? controller : KUTL::KelvoPointer<KENG::Controller>(), c.reason),
                  c.ends)
            << c.reason << " " << c.withController;
    EXPECT_TRUE(race.CanSpawn(controller));
    // Once the finale has started nobody spawns any more. The flag is put back so that the rest of
    // the test runs an ordinary race.
    race.m_finaleStarted = true;
    EXPECT_FALSE(race.CanSpawn(controller));
    race.m_finaleStarted = false;

    // Emptied first, so the check after scoring shows that the race asks for a level only and
    // names no mode.
    Game().m_requestedGameMode = "";
    // One point reaches the winning score of 1. The request is made within this call, but the
    // level changes only in the following Step.
    player.SetScore(1);
    EXPECT_EQ(Game().m_pendingLevel, racetest::kMenuLevel);
    EXPECT_EQ(Game().m_requestedGameMode, "");
    Step();
    EXPECT_EQ(Game().m_currentLevel, racetest::kMenuLevel);
    ASSERT_NE(Game().GetGameMode().Get(), nullptr);
    // A mode is running again, but it is not a race.
    EXPECT_EQ(Game().GetGameMode<VRN::GrandPrix>().Get(), nullptr);
}

TEST_F(GrandPrixTest, ASpawnCommandOutlivingItsRaceMakesNothing) {
    LoadRace();
    // Fetched while the race runs and kept across the level change, as a command does that stays
    // registered with the editor.
    KENG::Editor::SpawnDelegate* command = Spawner("CheckPoint");
    ASSERT_NE(command, nullptr);
    Game().m_pendingLevel = racetest::kMenuLevel;
    Step();
    ASSERT_EQ(Game().GetGameMode<VRN::GrandPrix>().Get(), nullptr);
    // The count of queued entities is compared as well as the null result, to show that nothing
    // was made and then left behind.
    const size_t queued = Engine().m_newEntities.size();
    EXPECT_EQ(command->Invoke(KMAT::Vector3(0, 0, 0)).Get(), nullptr);
    // Looking the command up again shows that it is still in the editor's list after its race has
    // gone.
    EXPECT_EQ(Spawner("Creature")->Invoke(KMAT::Vector3(0, 0, 0)).Get(), nullptr);
    EXPECT_EQ(Engine().m_newEntities.size(), queued);
}

TEST_F(GrandPrixTest, AFullBodyPoolDelaysTheShipToTheFrameAfterASlotIsFreed) {
    AddPlayer(0);
    KPHY::PhysicsWorld& world = World();
    // Takes every dynamic body until the world returns null. With none left, the ship cannot get
    // the body it needs.
    std::vector<KPHY::RigidBody*> taken;
    while (KPHY::RigidBody* body = world.AllocateBody(KPHY::RigidBody::KIND_DYNAMIC)) taken.push_back(body);
    ASSERT_FALSE(taken.empty());
    LoadRace();
    Step();
    EXPECT_EQ(Find("Ship0"), nullptr);
    EXPECT_EQ(Find("Camera0"), nullptr);
    // The failed spawn leaves neither a ship nor a camera behind and stays marked as pending, so
    // that a later frame tries again.
    EXPECT_TRUE(Game().GetController(0)->m_respawnPending);
    // Exactly one slot is freed, which is just enough for the ship.
    world.DestroyBody(taken.back(), false);
    Step();
    EXPECT_NE(Find("Ship0"), nullptr);
    EXPECT_FALSE(Game().GetController(0)->m_respawnPending);
    // Stops one short of the end, because the last body was already destroyed above.
    for (size_t i = 0; i + 1 < taken.size(); ++i) world.DestroyBody(taken[i], false);
}

TEST_F(GrandPrixTest, ShutdownDestroysBothManagers) {
    VRN::GrandPrix& race = LoadRace();
    // These copies are not cleared by the test, so reading null from them later shows that the
    // managers were really destroyed and not merely let go by the race.
    KUTL::KelvoPointer<VRN::TrackManager> track = race.GetTrackManager();
    KUTL::KelvoPointer<VRN::AIManager> ai = race.GetAIManager();
    Game().m_pendingLevel = racetest::kMenuLevel;
    Step();
    EXPECT_EQ(track.Get(), nullptr);
    EXPECT_EQ(ai.Get(), nullptr);
}

}  // namespace
