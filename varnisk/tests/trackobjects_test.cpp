// The track objects on the engine fixture: the contact switch, the boost ring
// it drives, the pulveriser's texture animation and the jump pad.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "delegate.h"
#include "racetest/racetest.h"
#include "racetest/shiptest.h"
#include "scene/inode.h"
#include "testsupport/capture.h"

#include "components/boostring.h"
#include "components/jumppad.h"
#include "components/model.h"
#include "components/pulveriser.h"
#include "components/switch.h"
#include "components/transform.h"
#include "engine/entity.h"

namespace {

using KMAT::Vector3;
using KUTL::KelvoPointer;

// Receives a switch's three signals through delegates bound to its address, so it has to stay in
// place while the switch can still fire.
struct SignalCounts {
    int activated = 0;
    int activeUpdates = 0;
    int deactivated = 0;
    void Activated() { ++activated; }
    void ActiveUpdate() { ++activeUpdates; }
    void Deactivated() { ++deactivated; }
};

class TrackObjectTest : public racetest::RaceTrackTest {
protected:
    KelvoPointer<VRN::Switch> AddSwitch(const KelvoPointer<KENG::Entity>& entity, float activeTimeMax) {
        return Add<VRN::Switch>(entity, "Switch", [&](VRN::Switch& s) { s.m_activeTimeMax = activeTimeMax; });
    }
    void Listen(VRN::Switch& s) {
        s.m_onActivated.Connect(KUTL::MakeDelegate(&m_counts, &SignalCounts::Activated));
        s.m_onActiveUpdate.Connect(KUTL::MakeDelegate(&m_counts, &SignalCounts::ActiveUpdate));
        s.m_onDeactivated.Connect(KUTL::MakeDelegate(&m_counts, &SignalCounts::Deactivated));
    }
    // Models are written below Resources, while the components name them from there on, as in
    // "Models\\ring.kmb".
    std::string ModelPath(const std::string& name) const {
        return (std::filesystem::path(m_tree->Str()) / "Resources" / "Models" / name).string();
    }

    SignalCounts m_counts;
};

// A contact only marks the switch as pending, and the next update activates it. That update
// already counts towards the active time: with 1 s and steps of 0.25 s the timer reaches 1 s in
// the fourth update, which still sends its active signal and then the deactivation.
TEST_F(TrackObjectTest, SwitchActivePhaseCountsItsActivationUpdate) {
    KelvoPointer<VRN::Switch> s = AddSwitch(MakeEntity("Switch"), 1.0f);
    Listen(*s);
    s->Update(0.25f);
    EXPECT_FALSE(s->m_isActive);  // idle without a contact

    s->OnCollisionEnter(KENG::CollisionInfo());
    EXPECT_TRUE(s->m_triggerPending);
    EXPECT_FALSE(s->m_isActive);
    int triggered = 0;
    for (int update = 1; update <= 4; ++update) {
        s->Update(0.25f);
        // Summed over the phase to show that the triggered flag holds for a single update, while
        // the active flag holds for three.
        triggered += s->m_isTriggered ? 1 : 0;
        EXPECT_EQ(s->m_isActive, update < 4) << update;
        // A contact in the active phase neither extends nor repeats it.
        if (update == 2) s->OnCollisionEnter(KENG::CollisionInfo());
        EXPECT_FALSE(s->m_triggerPending) << update;
    }
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(m_counts.activated, 1);
    EXPECT_EQ(m_counts.activeUpdates, 4);
    EXPECT_EQ(m_counts.deactivated, 1);
    // The timer is back at zero once the phase ends, so the next phase gets its full length.
    EXPECT_FLOAT_EQ(s->m_activeTimer, 0.0f);
    s->Update(0.25f);
    EXPECT_FALSE(s->m_isActive);
    EXPECT_EQ(m_counts.activeUpdates, 4);

    // Idle again: the next contact starts a new phase.
    s->OnCollisionEnter(KENG::CollisionInfo());
    s->Update(0.25f);
    EXPECT_TRUE(s->m_isTriggered);
    EXPECT_EQ(m_counts.activated, 2);
}

TEST_F(TrackObjectTest, SwitchWithNoActiveTime) {
    struct Case {
        float dt;
        bool activeAfter;
    };
    // With dt 0 the progress is 0/0: counted as none, so it stays active.
    for (const Case c : {Case{0.25f, false}, Case{0.0f, true}}) {
        // Counted afresh for each case, so the deactivation of the first case can't show up in the
        // second.
        SignalCounts counts;
        KelvoPointer<VRN::Switch> s = AddSwitch(MakeEntity("Switch"), 0.0f);
        s->m_onDeactivated.Connect(KUTL::MakeDelegate(&counts, &SignalCounts::Deactivated));
        s->OnCollisionEnter(KENG::CollisionInfo());
        s->Update(c.dt);
        EXPECT_EQ(s->m_isActive, c.activeAfter) << c.dt;
        EXPECT_EQ(counts.deactivated, c.activeAfter ? 0 : 1) << c.dt;
        // A second update without a new contact changes neither outcome: the first switch stays
        // idle, and the second still has no progress to end its phase.
        s->Update(c.dt);
        EXPECT_EQ(s->m_isActive, c.activeAfter) << c.dt;
    }
}

TEST_F(TrackObjectTest, RingFadesInWithItsSwitch) {
    ASSERT_TRUE(racetest::WriteChildModel(ModelPath("ring.kmb"), {{"ring", Vector3()}}));
    // The odd position and scale are there to be replaced: adding the ring moves the entity to the
    // start position and sets its scale to 1.
    KelvoPointer<KENG::Entity> entity = MakeEntity("Ring", Vector3(9, 9, 9), Vector3(2, 0.5f, 1));
    KelvoPointer<KENG::Model> model =
        Add<KENG::Model>(entity, "Model", [](KENG::Model& m) { m.m_modelName = "Models\\ring.kmb"; });
    ASSERT_NE(model->m_node, nullptr);
    KelvoPointer<VRN::Switch> s = AddSwitch(entity, 1.0f);
    KelvoPointer<VRN::BoostRing> ring = Add<VRN::BoostRing>(entity, "BoostRing", [](VRN::BoostRing& r) {
        r.m_startPosition = Vector3(0, 0, 0);
        r.m_endPosition = Vector3(0, 0, 40);
    });
    KENG::Transform& transform = *entity->GetTransform();
    EXPECT_EQ(transform.GetTranslation(), Vector3(0, 0, 0));
    EXPECT_EQ(transform.GetScale(), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(ring->m_fadeInTimer, 0.0f);

    s->OnCollisionEnter(KENG::CollisionInfo());
    {
        testsupport::CaptureStdout out;
        // The switch goes first so that the ring sees its state from the same step. Two steps of
        // 0.05 s are half of the 0.2 s fade.
        for (int i = 0; i < 2; ++i) {
            s->Update(0.05f);
            ring->Update(0.05f);
        }
        // Two active steps print one line, so the text belongs to the activation and not to each
        // update.
        EXPECT_EQ(out.Text(), "I'm active!\n");
    }
    const Vector3 half = model->m_node->GetColor();
    // Halfway, the colour is (3, 3, 0.5) with opacity 0.5, and z is 20 of 40. At the end of the
    // fade, colour and opacity are all 1 and z is 40.
    EXPECT_NEAR(half.x, 3.0f, 1e-4f);
    EXPECT_NEAR(half.y, 3.0f, 1e-4f);
    EXPECT_NEAR(half.z, 0.5f, 1e-4f);
    EXPECT_NEAR(model->m_node->GetOpacity(), 0.5f, 1e-4f);
    EXPECT_NEAR(transform.GetTranslation().z, 20.0f, 1e-3f);
    for (int i = 0; i < 2; ++i) {
        s->Update(0.05f);
        ring->Update(0.05f);
    }
    const Vector3 end = model->m_node->GetColor();
    EXPECT_NEAR(end.x, 1.0f, 1e-4f);
    EXPECT_NEAR(end.z, 1.0f, 1e-4f);
    EXPECT_NEAR(model->m_node->GetOpacity(), 1.0f, 1e-4f);
    EXPECT_NEAR(transform.GetTranslation().z, 40.0f, 1e-3f);
    EXPECT_TRUE(transform.GetRotation() == ring->m_endOrientation);
}

TEST_F(TrackObjectTest, RingHoldsAfterItsSwitchGoesOffThenReturns) {
    // No Model: the colour step is skipped. dt 1/16 keeps the clock exact.
    const float dt = 0.0625f;
    KelvoPointer<KENG::Entity> entity = MakeEntity("Ring");
    KelvoPointer<VRN::Switch> s = AddSwitch(entity, 2.0f);
    KelvoPointer<VRN::BoostRing> ring =
        Add<VRN::BoostRing>(entity, "BoostRing", [](VRN::BoostRing& r) { r.m_endPosition = Vector3(0, 0, 40); });
    const KENG::Transform& transform = *entity->GetTransform();
    s->OnCollisionEnter(KENG::CollisionInfo());
    // Keeps the ring's activation text out of the test output.
    testsupport::CaptureStdout quiet;
    int update = 0;
    // The switch is not active until its first update, so the test for update 0 is what lets the
    // loop start. It ends after the update in which the switch goes off.
    for (; s->m_isActive || update == 0; ++update) {
        s->Update(dt);
        ring->Update(dt);
    }
    EXPECT_EQ(update, 32);  // 2 s on; the ring runs down from this update
    // Its clock ran to 1 s; the pose uses the last 0.2 s of it.
    for (int off = 1; off <= 16; ++off) {
        const float z = transform.GetTranslation().z;
        if (off <= 12) {
            EXPECT_FLOAT_EQ(z, 40.0f) << off;
        } else if (off < 16) {
            EXPECT_TRUE(z > 0.0f && z < 40.0f) << off << ": " << z;
        } else {
            EXPECT_FLOAT_EQ(z, 0.0f);
        }
        if (off == 16) {
            EXPECT_TRUE(transform.GetRotation() == ring->m_startOrientation);
        }
        s->Update(dt);
        ring->Update(dt);
    }
}

TEST_F(TrackObjectTest, RingWithoutASwitchRestsAtItsStart) {
    KelvoPointer<KENG::Entity> entity = MakeEntity("Ring");
    KelvoPointer<VRN::BoostRing> ring = Add<VRN::BoostRing>(entity, "BoostRing", [](VRN::BoostRing& r) {
        r.m_startPosition = Vector3(5, 0, 0);
        r.m_endPosition = Vector3(0, 0, 40);
        r.m_fadeInTimer = 0.5f;  // a stored clock holds through Initialize and runs down
    });
    // The updates add up to 1 s, twice the stored 0.5 s, so the clock has to stop at zero and not
    // run below it.
    for (int i = 0; i < 20; ++i) ring->Update(0.05f);
    EXPECT_FLOAT_EQ(ring->m_fadeInTimer, 0.0f);
    EXPECT_EQ(entity->GetTransform()->GetTranslation(), Vector3(5, 0, 0));
    EXPECT_TRUE(entity->GetTransform()->GetRotation() == ring->m_startOrientation);
}

// The model gets two children so that the second can show that only the first one is animated. The
// model's root node must stay without an animation too.
TEST_F(TrackObjectTest, PulveriserAnimatesItsModelsFirstChild) {
    ASSERT_TRUE(racetest::WriteChildModel(ModelPath("pulveriser.kmb"), {{"drum", Vector3()}, {"frame", Vector3(0, 0, 5)}}));
    KelvoPointer<KENG::Entity> entity = MakeEntity("Pulveriser");
    KelvoPointer<KENG::Model> model =
        Add<KENG::Model>(entity, "Model", [](KENG::Model& m) { m.m_modelName = "Models\\pulveriser.kmb"; });
    ASSERT_NE(model->m_node, nullptr);
    // Makes sure that both child indexes used below exist.
    ASSERT_EQ(model->m_node->GetChildCount(), 2u);
    Add<VRN::Pulveriser>(entity, "Pulveriser");
    EXPECT_NE(model->m_node->GetChild(0)->GetTextureAnimation(), nullptr);
    EXPECT_EQ(model->m_node->GetChild(1)->GetTextureAnimation(), nullptr);
    EXPECT_EQ(model->m_node->GetTextureAnimation(), nullptr);
}

TEST_F(TrackObjectTest, PulveriserWithoutAChildOrAModelDoesNothing) {
    ASSERT_TRUE(racetest::WriteChildModel(ModelPath("bare.kmb"), {}));
    KelvoPointer<KENG::Entity> bare = MakeEntity("Bare");
    KelvoPointer<KENG::Model> model =
        Add<KENG::Model>(bare, "Model", [](KENG::Model& m) { m.m_modelName = "Models\\bare.kmb"; });
    EXPECT_NE(Add<VRN::Pulveriser>(bare, "Pulveriser").Get(), nullptr);
    // Whether a model without children yields a node is left open, so the check applies only if
    // there is one.
    if (model->m_node) {
        EXPECT_EQ(model->m_node->GetTextureAnimation(), nullptr);
    }
    EXPECT_NE(Add<VRN::Pulveriser>(MakeEntity("NoModel"), "Pulveriser").Get(), nullptr);
}

class JumpPadTest : public racetest::ShipTest {};

TEST_F(JumpPadTest, APadTurnedUpLaunchesStraightUpOncePerNewContact) {
    SpawnShips(1);
    Go();
    // A sphere of radius 40 whose forward (+Y) is turned onto +Z.
    const Vector3 at(0.0f, 500.0f, 5.5f);
    KelvoPointer<KENG::Entity> entity = MakeEntity("Pad", at, Vector3(40, 40, 40));
    // A quarter turn about X: sine and cosine of the half angle, 45 degrees, are both 0.7071068.
    entity->GetTransform()->StoreRotation(KMAT::Quaternion(0.7071068f, 0.0f, 0.0f, 0.7071068f));
    Add<KENG::Model>(entity, "Model", [](KENG::Model& m) { m.m_modelName = "Models\\m_editor_gizmo_checkPoint.kmb"; });
    AddBody(entity, "sphere");
    Add<VRN::JumpPad>(entity, "JumpPad", [](VRN::JumpPad& pad) { pad.m_jumpUpFactor = 0.5f; });
    // The pad gets a frame of its own before the ship is placed inside it.
    Step();

    Place(at);
    Step();
    EXPECT_TRUE(Movement().m_isJumping);
    racetest::ExpectVectorNear(Rigid().m_velocity, Vector3(0, 0, 300), 5.0f);
    // Still inside it, stopped: the contact continues and launches nothing.
    for (int i = 0; i < 5; ++i) {
        // Cleared before each step, so that any upward speed seen afterwards comes from that step
        // alone. The limit of 50 is far below the launch speed of about 300.
        Rigid().m_velocity = Vector3();
        Step();
        EXPECT_LT(Rigid().m_velocity.z, 50.0f) << i;
    }
    // Out and back in: a new contact, a new launch.
    Place(at + Vector3(0, 300, 0));
    // The ship is 300 away from a sphere of radius 40 for this frame, which ends the contact.
    // Without the step the ship would be back before the pad could see it leave.
    Step();
    Place(at);
    Step();
    EXPECT_GT(Rigid().m_velocity.z, 250.0f);
}

}  // namespace
