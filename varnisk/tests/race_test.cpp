// A ship driven on the race fixture's track, headless, by the keyboard of
// the test road's script: frozen on the grid until the start, then three
// checkpoints in order, a boost to the raised cap and its end, a jump over
// the next checkpoint onto one out of order, a self-destruct and the respawn,
// and the debug lap that ends the race.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "racetest/shiptest.h"
#include "testsupport/capture.h"

#include "components/transform.h"
#include "framework/controller.h"

namespace {

using racetest::TrackLayout;

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

class RaceScenarioTest : public racetest::ShipTest {
protected:
    KMAT::Vector3 Position() { return ShipEntity().GetTransform()->GetTranslation(); }
    float Speed() { return Rigid().m_velocity.Length(); }
    // Steps until done() holds, at most limit steps; false when it never did.
    template <typename Done>
    bool StepUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void Keys(const std::string& script) { ASSERT_TRUE(m_engine->LoadScript(script)); }
    KENG::CheckPoint* Current() { return Game().GetController(0)->GetCurrentCheckPoint().Get(); }
    KENG::CheckPoint* CheckPointAt(int index) {
        const KMAT::Vector3 at = TrackLayout::CheckPoint(index);
        for (const auto& entry : Track().m_checkPoints)
            if (entry.Get() && (entry->GetTransform()->GetTranslation() - at).LengthSquared() < 1.0f) return entry.Get();
        return nullptr;
    }
};

TEST_F(RaceScenarioTest, AShipDrivenOnTheTrack) {
    SpawnShips(1);
    const KMAT::Vector3 grid = Position();
    EXPECT_NEAR(grid.x, TrackLayout::FinishLine().x - 5.0f, 1e-3f);
    EXPECT_NEAR(grid.y, TrackLayout::FinishLine().y, 1e-3f);

    // Frozen on the grid while the race waits, whatever the throttle says.
    Keys("1 key down 0x57\n");  // 'W'
    Steps(60);
    EXPECT_LT((Position() - grid).Length(), 0.5f);
    EXPECT_EQ(Speed(), 0.0f);
    Go();

    // Accelerating along the lane: A, then a boost held to the raised cap.
    {
        testsupport::CaptureStdout out;
        ASSERT_TRUE(StepUntil([&] { return Position().y > TrackLayout::CheckPoint(0).y + 250.0f; }, 60 * 20));
        EXPECT_EQ(Count(out.Text(), "Checkpoint arrive!\n"), 1u);
    }
    EXPECT_EQ(Current(), CheckPointAt(0));
    Keys("1 key down 0x20\n");  // Space, with 'W' still held
    ASSERT_TRUE(StepUntil([&] { return Speed() > 510.0f; }, 60 * 5));
    EXPECT_TRUE(Movement().m_isBoosting);
    EXPECT_FLOAT_EQ(Rigid().m_maxLinearSpeed, Movement().m_boostSpeedCap);
    // Off the throttle: the boost ends at once and the cap falls back.
    Keys("1 key up 0x57\n");
    Steps(2);
    EXPECT_FALSE(Movement().m_isBoosting);
    Steps(30);
    EXPECT_LT(Rigid().m_maxLinearSpeed, Movement().m_boostSpeedCap);
    EXPECT_GT(Rigid().m_maxLinearSpeed, Movement().m_initialSpeedCap);

    // On to B and C.
    Keys("1 key up 0x20\n1 key down 0x57\n");
    {
        testsupport::CaptureStdout out;
        ASSERT_TRUE(StepUntil([&] { return Position().y > TrackLayout::CheckPoint(2).y + 300.0f; }, 60 * 20));
        EXPECT_EQ(Count(out.Text(), "Checkpoint arrive!\n"), 2u);
    }
    EXPECT_EQ(Current(), CheckPointAt(2));

    // A jump over D lands beyond it on E: not the next one.
    {
        testsupport::CaptureStdout out;
        Movement().Jump(ShipEntity().GetTransform()->GetRotation().Rotate(KMAT::Vector3(0, 1, 0)), 1.0f);
        EXPECT_TRUE(Movement().m_isJumping);
        Keys("1 key up 0x57\n");
        ASSERT_TRUE(StepUntil([&] { return Movement().m_isGrounded && !Movement().m_isJumping; }, 60 * 10));
        Steps(60);
        const std::string text = out.Text();
        EXPECT_EQ(Count(text, "Checkpoint arrive!\n"), 0u);
        EXPECT_NE(text.find("Not next checkpoint\n"), std::string::npos);
    }
    EXPECT_EQ(Current(), CheckPointAt(2));
    EXPECT_GT(Position().y, TrackLayout::CheckPoint(3).y + 200.0f);
    const KMAT::Vector3 up = ShipEntity().GetTransform()->GetRotation().Rotate(KMAT::Vector3(0, 0, 1));
    EXPECT_GT(up.z, 0.95f);  // landed upright

    // Debug mode (C+H), then 'K': the ship is destroyed and comes back at
    // its current checkpoint 0.2 s later.
    Keys("1 key down 0x53\n1 key down 0x43\n2 key down 0x48\n3 key up 0x43\n3 key up 0x48\n");  // brake, C+H
    Steps(3);
    ASSERT_TRUE(Game().GetController(0)->m_debugMode);
    KENG::Entity* destroyed = &ShipEntity();
    Keys("1 key up 0x53\n1 key down 0x4B\n2 key up 0x4B\n");  // 'K'
    ASSERT_TRUE(StepUntil([&] { return Engine().FindEntity("Ship0").Get() == nullptr; }, 10));
    Steps(6);  // 0.1 s
    EXPECT_EQ(Engine().FindEntity("Ship0").Get(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Engine().FindEntity("Ship0").Get() != nullptr; }, 12));
    EXPECT_NE(Engine().FindEntity("Ship0").Get(), destroyed);
    Step();
    EXPECT_NEAR(Position().y, TrackLayout::CheckPoint(2).y, 1.0f);
    EXPECT_NEAR(Position().x, TrackLayout::CheckPoint(2).x - 5.0f, 1.0f);

    // The debug lap ends the race.
    {
        testsupport::CaptureStdout out;
        Keys("1 key down 0x5A\n2 key up 0x5A\n");  // 'Z'
        Step();
        EXPECT_NE(out.Text().find("LAP!\n"), std::string::npos);
    }
    EXPECT_EQ(Game().m_pendingLevel, racetest::kMenuLevel);
}

}  // namespace
