// Agents and checkpoints on the engine fixture with the real physics world,
// and a whole scenario: a sphere made as gameplay makes it falls onto a floor
// read from a shape file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rigidbody.h"

#include "components/agent.h"
#include "components/checkpoint.h"
#include "components/transform.h"
#include "engine/collisioninfo.h"
#include "engine/game.h"
#include "enginetest/physicsfixture.h"
#include "framework/controller.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace checkpoint_test {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Logs the contact callbacks and the checkpoint flag it sees in its update.
class Watcher : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    void Update(float) override {
        if (KUTL::KelvoPointer<KENG::CheckPoint> point = GetComponent<KENG::CheckPoint>(); point.Get())
            Calls().push_back(point->m_isTriggered ? "triggered" : "clear");
    }
    void OnCollisionEnter(const KENG::CollisionInfo&) override { Calls().push_back("Enter"); }
    void OnCollisionStay(const KENG::CollisionInfo&) override { Calls().push_back("Stay"); }
};

}  // namespace checkpoint_test

KUTL_DECLARE_META(checkpoint_test::Watcher)
KUTL::MetaType* checkpoint_test::Watcher::GetMeta() const { return KUTL::MetaOf<Watcher>(); }
template <>
void KUTL::RegisterMeta<checkpoint_test::Watcher>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(checkpoint_test::Watcher, "Watcher")

namespace {

using checkpoint_test::Calls;
using KMAT::Vector3;
using KUTL::KelvoPointer;
using Strings = std::vector<std::string>;

class CheckPointTest : public enginetest::PhysicsFixture {
protected:
    KelvoPointer<KENG::CheckPoint> MakeCheckPoint(const std::string& name, Vector3 at = Vector3()) {
        auto entity = MakeEntity(name, at);
        auto point = Add<KENG::CheckPoint>(entity, "CheckPoint");
        AddBody(entity, "sphere");
        return point;
    }
    KelvoPointer<KENG::Controller> MakeController(const KelvoPointer<KENG::Agent>& agent) {
        auto controller = Engine().m_factory.Create("Controller").DynamicCast<KENG::Controller>();
        controller->m_number = 1;
        controller->m_agent = agent;
        Engine().GetGame()->m_controllers[1] = controller;
        return controller;
    }
    static KENG::CollisionInfo Touch(const KelvoPointer<KENG::CheckPoint>& point) {
        KENG::CollisionInfo info;
        info.m_other = point->GetOwner()->GetBody();
        return info;
    }
};

TEST_F(CheckPointTest, ArrivalAtANextCheckPoint) {
    auto start = MakeCheckPoint("start");
    auto gate = MakeCheckPoint("gate");
    auto elsewhere = MakeCheckPoint("elsewhere");
    gate->m_scoreValue = 7;
    start->AddNextCheckPoint(gate);
    start->m_nextCheckPoints.push_back(KelvoPointer<KENG::CheckPoint>());  // an empty entry matches nothing
    start->AddNextCheckPoint(gate);                                        // listed twice
    auto ship = MakeEntity("ship");
    auto agent = Add<KENG::Agent>(ship, "Agent");

    // No controller: nothing.
    {
        testsupport::CaptureStdout out;
        agent->OnCollisionEnter(Touch(gate));
        EXPECT_EQ(out.Text(), "");
    }
    EXPECT_EQ(agent->GetControllerNumber(), -1);
    auto controller = MakeController(agent);
    EXPECT_EQ(agent->GetControllerNumber(), 1);
    EXPECT_EQ(agent->GetController(), controller);

    // No current checkpoint: nothing.
    {
        testsupport::CaptureStdout out;
        agent->OnCollisionEnter(Touch(gate));
        EXPECT_EQ(out.Text(), "");
    }
    controller->m_currentCheckPoint = start;
    struct Case {
        KelvoPointer<KENG::CheckPoint> touched;
        std::string printed;
        int score;
    };
    const Case cases[] = {
        {elsewhere, "", 0},  // not a next one
        {start, "", 0},      // the current one again
        {gate, "You've hit a checkpoint!\nCheckpoint set!\nCheckpoint arrive!\nYou've hit a checkpoint!\n", 7},
        {gate, "", 7},  // now current, and it lists no next
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touched->GetOwner()->m_name);
        testsupport::CaptureStdout out;
        agent->OnCollisionEnter(Touch(c.touched));
        EXPECT_EQ(out.Text(), c.printed);
        EXPECT_EQ(controller->m_score, c.score);
    }
    EXPECT_EQ(controller->GetCurrentCheckPoint(), gate);
    // A contact with no checkpoint entity: nothing.
    KENG::CollisionInfo none;
    agent->OnCollisionEnter(none);
    EXPECT_EQ(controller->GetCurrentCheckPoint(), gate);
}

TEST_F(CheckPointTest, ScaleIsMadeUniform) {
    auto point = MakeCheckPoint("gate");
    auto transform = point->GetTransform();
    transform->SetScale(Vector3(5, 2, 9));
    point->Update(0.0f);
    EXPECT_EQ(transform->GetScale(), Vector3(5, 5, 5));
}

TEST_F(CheckPointTest, HasPreviousOnARingAndOffIt) {
    auto a = MakeCheckPoint("a");
    auto b = MakeCheckPoint("b");
    auto c = MakeCheckPoint("c");
    auto outside = MakeCheckPoint("outside");
    a->AddNextCheckPoint(b);
    b->AddNextCheckPoint(c);
    c->AddNextCheckPoint(a);
    c->m_previousCheckPoints.push_back(KelvoPointer<KENG::CheckPoint>());
    EXPECT_TRUE(c->HasPrevious(a));
    EXPECT_TRUE(c->HasPrevious(b));
    EXPECT_TRUE(a->HasPrevious(a));
    EXPECT_FALSE(c->HasPrevious(outside));
    EXPECT_FALSE(c->HasPrevious(KelvoPointer<KENG::CheckPoint>()));
    EXPECT_FALSE(outside->HasPrevious(a));
}

TEST_F(CheckPointTest, NextLinesAreDrawn) {
    auto a = MakeCheckPoint("a", Vector3(0, 0, 0));
    auto b = MakeCheckPoint("b", Vector3(0, 8, 0));
    a->AddNextCheckPoint(b);
    a->m_nextCheckPoints.push_back(KelvoPointer<KENG::CheckPoint>());
    ClearDebug();
    a->Update(0.0f);
    const auto& entities = DebugEntities();
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0].m_kind, KelvoGFX::DebugSceneEntity::LINES);
    EXPECT_EQ(entities[0].m_color.g, 0.448f);
    ASSERT_EQ(entities[0].m_endVertex - entities[0].m_firstVertex, 2);
    EXPECT_EQ(DebugVertices()[entities[0].m_firstVertex + 1].position.y, 8.0f);
}

// The flag lasts one frame, also while the contact continues. A checkpoint
// whose Body is added first (built in code) has the Body's dispatch before its
// own update; Watcher, a program type, updates before both and sees the
// previous frame's state.
TEST_F(CheckPointTest, TriggeredLastsOneFrame) {
    auto entity = MakeEntity("gate");
    auto body = AddBody(entity, "sphere");
    auto point = Add<KENG::CheckPoint>(entity, "CheckPoint");
    auto ship = MakeEntity("ship", Vector3(0, 0, 40));
    Add<KENG::Agent>(ship, "Agent");
    auto shipBody = AddDynamicSphere(ship, 1.0f);
    auto rock = MakeEntity("rock", Vector3(0, 0, 80));
    auto rockBody = AddDynamicSphere(rock, 1.0f);
    Step();
    m_physics->m_paused = true;

    auto record = [&](const KelvoPointer<KENG::Body>& other, int kind) {
        body->GetRigidBody()->RecordContactEvent({other->GetRigidBody(), {}, {}, 0.0f, 0.0f, kind});
    };
    struct Frame {
        KelvoPointer<KENG::Body> other;
        int kind;  // 0: no contact
        bool triggeredAfterDispatch;
    };
    const Frame frames[] = {{shipBody, 1, true}, {shipBody, 2, false}, {shipBody, 0, false},
                            {rockBody, 1, false}, {shipBody, 1, true}};
    int i = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(i++);
        if (f.kind) record(f.other, f.kind);
        bool seen = false;
        // Read the flag between the Body's update and the checkpoint's.
        body->Update(0.0f);
        seen = point->m_isTriggered;
        point->Update(0.0f);
        EXPECT_EQ(seen, f.triggeredAfterDispatch);
        EXPECT_FALSE(point->m_isTriggered);
    }
}

// A checkpoint loaded from a level sorts before Transform and Body: the flag
// is set by the Body's dispatch after the checkpoint's update and cleared by
// its next one.
TEST_F(CheckPointTest, ALoadedCheckPointSortsBeforeItsBody) {
    auto entity = MakeEntity("gate");
    auto point = Add<KENG::CheckPoint>(entity, "CheckPoint");
    auto body = AddBody(entity, "sphere");
    entity->SortComponents();
    ASSERT_EQ(entity->m_componentVector.front().Get(), point.Get());
    auto ship = MakeEntity("ship", Vector3(0, 0, 40));
    Add<KENG::Agent>(ship, "Agent");
    auto shipBody = AddDynamicSphere(ship, 1.0f);
    Step();
    m_physics->m_paused = true;

    body->GetRigidBody()->RecordContactEvent({shipBody->GetRigidBody(), {}, {}, 0.0f, 0.0f, 1});
    Step();
    EXPECT_TRUE(point->m_isTriggered);  // set after the checkpoint's update
    body->GetRigidBody()->RecordContactEvent({shipBody->GetRigidBody(), {}, {}, 0.0f, 0.0f, 2});
    Step();
    EXPECT_FALSE(point->m_isTriggered);
}

// A dynamic sphere falls onto a floor read from a shape file: its Transform
// follows, its components get one OnCollisionEnter and then OnCollisionStay
// each frame, and its agent arrives at the touched checkpoint.
TEST_F(CheckPointTest, ASphereFallsOntoAFloorCheckPoint) {
    WriteShape("floor", {physicstest::BoxHull("floor", Vector3(20, 20, 1), Vector3(0, 0, -1))});
    Step();
    auto floorEntity = MakeEntity("floor");
    auto floor = Add<KENG::CheckPoint>(floorEntity, "CheckPoint");
    AddBody(floorEntity, "floor");
    floor->m_scoreValue = 3;
    auto start = MakeCheckPoint("start", Vector3(100, 0, 0));
    start->AddNextCheckPoint(floor);

    auto ball = MakeEntity("ball", Vector3(0, 0, 3));
    Add<KENG::Component>(ball, "Watcher");
    auto agent = Add<KENG::Agent>(ball, "Agent");
    auto body = AddDynamicSphere(ball, 1.0f);
    body->GetRigidBody()->m_acceleration = Vector3(0, 0, -20);
    body->GetRigidBody()->m_canSleep = false;
    auto controller = MakeController(agent);
    controller->m_currentCheckPoint = start;

    Calls().clear();
    std::string printed;
    float lastZ = 3.0f;
    for (int frame = 0; frame < 90; ++frame) {
        testsupport::CaptureStdout out;
        Step();
        printed += out.Text();
        lastZ = ball->GetTransform()->GetTranslation().z;
    }
    EXPECT_NEAR(lastZ, 1.0f, 0.05f);
    EXPECT_EQ(lastZ, body->GetRigidBody()->m_position.z);
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Enter"), 1);
    const auto enter = std::find(Calls().begin(), Calls().end(), "Enter");
    for (auto it = enter + 1; it != Calls().end(); ++it) EXPECT_EQ(*it, "Stay");
    EXPECT_GT(std::count(Calls().begin(), Calls().end(), "Stay"), 30);
    EXPECT_NE(printed.find("You've hit a checkpoint!\nCheckpoint set!\nCheckpoint arrive!\n"), std::string::npos)
        << printed;
    EXPECT_EQ(controller->m_score, 3);
    EXPECT_EQ(controller->GetCurrentCheckPoint(), floor);
}

}  // namespace
