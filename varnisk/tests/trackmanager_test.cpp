/*
 * Checks how checkpoints are linked into a chain that starts at the finish line, and when that
 * chain is rebuilt. Some tests drive a track manager of their own: they list checkpoints by hand,
 * call the rebuild directly and compare the links as index tables. The others start a race, step
 * it frame by frame and read rebuilds off the text printed to standard output. In those, frames
 * must pass between adding a checkpoint and looking at its links, as registration happens in
 * updates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "racetest/racetest.h"
#include "testsupport/capture.h"

#include "components/body.h"
#include "components/transform.h"
#include "engine/entity.h"
#include "framework/gamemode.h"

namespace {

using CheckPointPointer = KUTL::KelvoPointer<VRN::VeyCheckPoint>;
using LinkTable = std::vector<std::vector<int>>;

class TrackManagerTest : public racetest::RaceTest {
protected:
    // A track manager outside any race: the chain builder on its own.
    VRN::TrackManager& LooseTrack() {
        // Made on first use and then kept for the whole test, so a test that runs several layouts
        // has to clear the list itself.
        if (!m_loose.Get()) m_loose = Engine().Create<VRN::TrackManager>();
        return *m_loose.Get();
    }
    // The checkpoints at the points, the first the finish line, listed in
    // order on the loose track; then a rebuild.
    std::vector<CheckPointPointer> Build(const std::vector<KMAT::Vector3>& points) {
        std::vector<CheckPointPointer> made;
        VRN::TrackManager& track = LooseTrack();
        // List order matters here: with equal scores the earlier entry wins, so the order of
        // points is part of each layout.
        for (size_t i = 0; i < points.size(); ++i) {
            made.push_back(AddCheckPoint("C" + std::to_string(i), points[i]));
            if (i == 0)
                track.SetFinishLine(made.back());
            else
                track.m_checkPoints.push_back(made.back());
        }
        track.RecalculateCheckPoints();
        return made;
    }
    // Each checkpoint's next ones as indexes of made.
    static LinkTable Links(const std::vector<CheckPointPointer>& made) {
        LinkTable links;
        for (const CheckPointPointer& c : made) {
            std::vector<int> next;
            // A next checkpoint that is not in made adds no index. An empty row therefore means no
            // link within the given set.
            for (const auto& n : c->m_nextCheckPoints)
                for (size_t i = 0; i < made.size(); ++i)
                    if (made[i].Get() == n.Get()) next.push_back(static_cast<int>(i));
            links.push_back(next);
        }
        return links;
    }
    // The world direction of the checkpoint's own +Y axis, the one that linking turns towards the
    // next checkpoint.
    static KMAT::Vector3 LocalY(const CheckPointPointer& c) {
        return c->GetTransform()->GetRotation().Rotate(KMAT::Vector3(0.0f, 1.0f, 0.0f));
    }

    KUTL::KelvoPointer<VRN::TrackManager> m_loose;
};

TEST_F(TrackManagerTest, ChainOfSmallLayouts) {
    struct Case {
        const char* name;
        std::vector<KMAT::Vector3> points;  // the first is the finish line
        LinkTable links;
    };
    // The squared distance from the origin is 2e20 and its square 4e40, beyond the largest float
    // of about 3.4e38.
    const KMAT::Vector3 far(1e10f, 1e10f, 0.0f);
    const Case cases[] = {
        {"the finish line alone", {{0, 0, 0}}, {{}}},
        // The finish line is behind A's previous links: A gets no next.
        {"finish line and one checkpoint", {{0, 0, 0}, {0, 500, 0}}, {{1}, {}}},
        {"a checkpoint on the finish line's spot", {{0, 0, 0}, {0, 0, 0}}, {{}, {}}},
        // Equal scores: the one listed first.
        {"a tie goes to the earlier entry", {{0, 0, 0}, {300, 0, 0}, {-300, 0, 0}}, {{1}, {2}, {}}},
        // L^4 (1 + L^4 w)^2 overflows to infinity: never below FLT_MAX.
        {"an overflowing score", {{0, 0, 0}, far}, {{}, {}}},
        // The nearer one ahead wins over the nearer one behind.
        {"ahead before behind",
         {{0, 0, 0}, {0, 400, 0}, {0, 800, 0}, {0, 300, 0}},
         {{3}, {2}, {}, {1}}},
        {"a loop in order", {{0, 0, 0}, {500, 500, 0}, {0, 1000, 0}, {-500, 500, 0}}, {{1}, {2}, {3}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The track outlives each case. Without this reset the checkpoints of earlier cases would
        // still be candidates for the links of this one.
        LooseTrack().m_checkPoints.clear();
        LooseTrack().m_finishLine = CheckPointPointer();
        const std::vector<CheckPointPointer> made = Build(c.points);
        // Row i lists the next checkpoints of point i. In "ahead before behind" the rows {3}, {2},
        // {}, {1} read as a walk through y = 0, 300, 400, 800, although the point at 300 is listed
        // last.
        EXPECT_EQ(Links(made), c.links);
        // Every link is mirrored by a previous link.
        for (size_t i = 0; i < made.size(); ++i)
            for (int next : c.links[i]) {
                // The expectation above lets the test go on after a mismatch, so these two
                // assertions guard the indexing that follows them.
                ASSERT_LT(static_cast<size_t>(next), made.size());
                ASSERT_EQ(made[next]->m_previousCheckPoints.size(), 1u);
                EXPECT_EQ(made[next]->m_previousCheckPoints[0].Get(), made[i].Get());
            }
    }
}

// The branch lies 100 from the middle checkpoint and about 510 from both others, so the middle one
// is the nearest. The run returns the checkpoint it joined, and the branch gets that single link.
TEST_F(TrackManagerTest, ABuilderRunReachingALinkedPartJoinsItAndStops) {
    const std::vector<CheckPointPointer> made = Build({{0, 0, 0}, {0, 500, 0}, {0, 1000, 0}});
    ASSERT_EQ(Links(made), (LinkTable{{1}, {2}, {}}));
    // A side branch built later meets the chain at its nearest checkpoint.
    CheckPointPointer branch = AddCheckPoint("Branch", KMAT::Vector3(100, 500, 0));
    LooseTrack().m_checkPoints.push_back(branch);
    // No rebuild runs after the branch is added, so the test sets the mark by hand before it calls
    // the builder directly.
    branch->m_unlinked = true;
    EXPECT_EQ(branch->BuildChain(LooseTrack()).Get(), made[1].Get());
    ASSERT_EQ(branch->m_nextCheckPoints.size(), 1u);
    EXPECT_EQ(branch->m_nextCheckPoints[0].Get(), made[1].Get());
}

TEST_F(TrackManagerTest, LinkingTurnsTheCheckPointTowardsItsNextUnlessForcedOrOnAnAxis) {
    struct Case {
        const char* name;
        KMAT::Vector3 next;
        bool forced;
        bool turns;
    };
    for (const Case& c : {Case{"diagonal", {300, 400, 0}, false, true}, Case{"forced", {300, 400, 0}, true, false},
                          Case{"x exactly 0", {0, 500, 50}, false, false},
                          Case{"y exactly 0", {500, 0, 50}, false, false}}) {
        SCOPED_TRACE(c.name);
        // Only the list is cleared. The finish line of the previous case is replaced by the
        // SetFinishLine call below.
        LooseTrack().m_checkPoints.clear();
        CheckPointPointer from = AddCheckPoint(std::string("From") + c.name, KMAT::Vector3(0, 0, 0), c.forced);
        CheckPointPointer to = AddCheckPoint(std::string("To") + c.name, c.next);
        LooseTrack().SetFinishLine(from);
        LooseTrack().m_checkPoints.push_back(to);
        LooseTrack().RecalculateCheckPoints();
        ASSERT_EQ(from->m_nextCheckPoints.size(), 1u);
        const KMAT::Vector3 y = LocalY(from);
        if (c.turns) {
            // The offset (300, 400) has length 500, so its direction is (0.6, 0.8).
            EXPECT_NEAR(y.x, 0.6f, 1e-5f);
            EXPECT_NEAR(y.y, 0.8f, 1e-5f);
            EXPECT_NEAR(y.z, 0.0f, 1e-5f);
        } else {
            // The targets are chosen so that a turn would show: the local Y axis would have a y of
            // 0.8 for "forced", about 0.995 for "x exactly 0" and 0 for "y exactly 0", all far
            // outside the tolerance.
            EXPECT_NEAR(y.y, 1.0f, 1e-6f);
        }
    }
}

// The second entry must neither link the finish line to itself nor give it a second next
// checkpoint, so the table stays that of a plain chain of three.
TEST_F(TrackManagerTest, TheFinishLineListedTwiceChangesNothing) {
    const std::vector<CheckPointPointer> made = Build({{0, 0, 0}, {0, 500, 0}, {0, 1000, 0}});
    LooseTrack().m_checkPoints.push_back(made[0]);
    LooseTrack().RecalculateCheckPoints();
    EXPECT_EQ(Links(made), (LinkTable{{1}, {2}, {}}));
}

TEST_F(TrackManagerTest, RegistrationOnlyInARaceWithAFinishLine) {
    // Added before any race runs, so it has to wait through another game mode and register only
    // once a race has a finish line.
    CheckPointPointer early = AddCheckPoint("Early", KMAT::Vector3(0, 600, 0));
    Game().m_requestedGameMode = "GameMode";
    Game().ChooseGameMode();
    Step();
    Step();
    EXPECT_FALSE(early->m_registered);

    StartRace();
    VRN::TrackManager& track = Track();
    Step();  // the first frame: the race makes a finish line and hands it over
    // The finish line made in that frame and the early checkpoint register in
    // their first update.
    Step();
    // Asserted, since the lines below go through this pointer.
    ASSERT_NE(track.GetFinishLine().Get(), nullptr);
    EXPECT_TRUE(early->m_registered);
    EXPECT_TRUE(track.GetFinishLine()->m_registered);
    ASSERT_EQ(track.GetFinishLine()->m_nextCheckPoints.size(), 1u);
    EXPECT_EQ(track.GetFinishLine()->m_nextCheckPoints[0].Get(), early.Get());
}

// The race takes the entity named "FinishLine" as its finish line, which the first assertion
// confirms. After that, a quiet frame, a removal and a move are each checked by the text they
// print and the links they leave.
TEST_F(TrackManagerTest, RemovalAndMovesRebuildWithTheirTexts) {
    StartRace();
    DropPlayerZero();
    VRN::TrackManager& track = Track();
    CheckPointPointer finish = AddCheckPoint("FinishLine", KMAT::Vector3(0, 0, 0));
    CheckPointPointer a = AddCheckPoint("A", KMAT::Vector3(0, 500, 0));
    CheckPointPointer b = AddCheckPoint("B", KMAT::Vector3(0, 1000, 0));
    // Lets registration and its rebuilds finish. Otherwise the next block, which expects a frame
    // without any text, could catch a late rebuild.
    for (int i = 0; i < 4; ++i) Step();
    ASSERT_EQ(track.GetFinishLine().Get(), finish.Get());
    ASSERT_EQ(Links({finish, a, b}), (LinkTable{{1}, {2}, {}}));
    {
        testsupport::CaptureStdout out;
        Step();
        EXPECT_EQ(out.Text(), "");
    }
    {
        testsupport::CaptureStdout out;
        Engine().RemoveEntity("A");
        Step();  // removed at the end of this frame
        Step();
        // Compared as a whole, so the removal must cause exactly one rebuild over the two frames.
        EXPECT_EQ(out.Text(), "Recalculating checkpoints... Done.\n");
    }
    EXPECT_EQ(Links({finish, b}), (LinkTable{{1}, {}}));
    // The finish line moved past B: B now comes first from its new place,
    // the chain built anew from there.
    CheckPointPointer c = AddCheckPoint("C", KMAT::Vector3(0, 2000, 0));
    Step();
    Step();
    ASSERT_EQ(Links({finish, b, c}), (LinkTable{{1}, {2}, {}}));
    finish->GetTransform()->SetTranslation(KMAT::Vector3(0, 2500, 0));
    {
        testsupport::CaptureStdout out;
        Step();
        Step();
        // Searched for and not compared as a whole, so more than one rebuild is accepted after a
        // move.
        EXPECT_NE(out.Text().find("Recalculating checkpoints... Done.\n"), std::string::npos);
    }
    // From y = 2500 the finish line is 500 away from C and 1500 from B, so the chain runs finish
    // line, C, B.
    EXPECT_EQ(Links({finish, b, c}), (LinkTable{{2}, {}, {1}}));
}

TEST_F(TrackManagerTest, EightCheckPointsSettleWithinTwoRebuilds) {
    StartRace();
    DropPlayerZero();
    AddCheckPoint("FinishLine", KMAT::Vector3(0, 0, 0));
    for (int i = 1; i < 8; ++i) {
        // Steps of an eighth of a turn on a circle of radius 800 around (0, 800). The finish line
        // at the origin is the point for angle 0, and i = 2 gives (800, 800). Neighbours are about
        // 612 apart.
        const float angle = 0.785398f * static_cast<float>(i);
        AddCheckPoint("P" + std::to_string(i), KMAT::Vector3(800.0f * std::sin(angle), 800.0f - 800.0f * std::cos(angle), 0));
    }
    Step();  // the race's first frame takes the finish line
    int rebuilds = 0;
    for (int i = 0; i < 4; ++i) {
        testsupport::CaptureStdout out;
        Step();
        const std::string text = out.Text();
        // Counts each occurrence, as one frame may print more than one rebuild.
        for (size_t at = text.find("Recalculating"); at != std::string::npos; at = text.find("Recalculating", at + 1))
            ++rebuilds;
    }
    EXPECT_LE(rebuilds, 2);
    // Once settled, the track must stay quiet. A rebuild that set off another one would print in
    // some of these frames.
    for (int i = 0; i < 30; ++i) {
        testsupport::CaptureStdout out;
        Step();
        ASSERT_EQ(out.Text(), "") << "frame " << i;
    }
    // The seven points P1 to P7 plus two entries for the finish line.
    EXPECT_EQ(Track().m_checkPoints.size(), 9u);  // the finish line twice
}

TEST_F(TrackManagerTest, MadeCheckPointsAndFinishLine) {
    VRN::TrackManager& track = LooseTrack();
    CheckPointPointer first;
    CheckPointPointer second;
    track.CreateCheckPoint(KMAT::Vector3(10, 20, 30), first);
    track.CreateCheckPoint(KMAT::Vector3(40, 50, 60), second);
    ASSERT_NE(first.Get(), nullptr);
    ASSERT_NE(second.Get(), nullptr);
    EXPECT_EQ(first->GetOwner()->m_name, "CheckPoint");
    EXPECT_NE(second->GetOwner()->m_name, "CheckPoint");
    // A match at position 0 means that the name starts with "CheckPoint". With the line above, the
    // second name must be that prefix with something added.
    EXPECT_EQ(second->GetOwner()->m_name.rfind("CheckPoint", 0), 0u);
    EXPECT_TRUE(first->GetOwner()->HasTag("serialize"));
    EXPECT_EQ(first->GetTransform()->GetTranslation(), KMAT::Vector3(10, 20, 30));
    EXPECT_EQ(first->GetTransform()->GetScale(), KMAT::Vector3(200, 200, 200));
    EXPECT_EQ(first->GetBody()->m_shapeName, "sphere");

    CheckPointPointer line = track.GetOrCreateFinishLine(KMAT::Vector3(0, 0, 8.5f), KMAT::Vector3(1, 0, 0));
    ASSERT_NE(line.Get(), nullptr);
    EXPECT_EQ(line->GetOwner()->m_name, "FinishLine");
    EXPECT_EQ(track.GetFinishLine().Get(), nullptr);  // the caller decides
    const KMAT::Vector3 y = LocalY(line);
    // The direction passed in, (1, 0, 0), becomes the local Y axis of the new line.
    EXPECT_NEAR(y.x, 1.0f, 1e-6f);
    track.SetFinishLine(line);
    const size_t entities = Engine().m_newEntities.size();
    // With a finish line already set, the call returns null and must not leave a new entity
    // behind, hence the count taken before it.
    EXPECT_EQ(track.GetOrCreateFinishLine(KMAT::Vector3(), KMAT::Vector3(0, 1, 0)).Get(), nullptr);
    EXPECT_EQ(Engine().m_newEntities.size(), entities);
}

}  // namespace
