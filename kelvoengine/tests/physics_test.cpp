// The Physics system on the engine fixture: the real world over a temporary
// shapes folder, scripted keys, a device on the recording stand-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "delegate.h"
#include "enginetest/physicsfixture.h"
#include "rigidbody.h"
#include "testroad/scriptedinput.h"

namespace {

using KMAT::Vector3;
using KPHY::RigidBody;
namespace scripted = Platform::ScriptedInput;

class PhysicsTest : public enginetest::PhysicsFixture {};

// Counts the world's steps of non-zero length and what the force accumulator
// held at each.
struct StepWatch {
    RigidBody* body = nullptr;
    std::vector<float> forces;
    void OnStep(void*) { forces.push_back(body->m_forceAccumulator.x); }
};

TEST_F(PhysicsTest, SubStepsOfAFrame) {
    EXPECT_EQ(std::bit_cast<uint32_t>(m_physics->m_fixedStep), 0x3B888889u);
    EXPECT_EQ(std::bit_cast<uint32_t>(m_physics->m_maxFrameTime), 0x3D888889u);
    struct Case {
        float dt;
        int full;         // full sub-steps before the last
        float lastLength; // about
    };
    const Case cases[] = {{0.0f, 0, 0.0f}, {1.0f / 60.0f, 4, 0.0f}, {0.01f, 2, 1.0f / 600.0f}, {0.2f, 16, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        std::vector<std::pair<float, bool>> steps;
        KPHY::PhysicsWorld::ForEachSubStep(c.dt, m_physics->m_fixedStep, m_physics->m_maxFrameTime,
                                           [&](float h, bool clear) { steps.emplace_back(h, clear); });
        ASSERT_EQ(steps.size(), size_t(c.full + 1));
        for (int i = 0; i < c.full; ++i) {
            EXPECT_EQ(steps[i].first, m_physics->m_fixedStep);
            EXPECT_FALSE(steps[i].second);
        }
        EXPECT_NEAR(steps.back().first, c.lastLength, 1e-7f);
        if (c.dt != 0.0f && c.lastLength == 0.0f) {
            EXPECT_GT(steps.back().first, 0.0f);  // a few nanoseconds
        }
        EXPECT_TRUE(steps.back().second);

        // The system runs those steps: a force added before the frame acts in
        // every step of non-zero length and is cleared after the last.
        RigidBody* body = World().AllocateBody(RigidBody::KIND_DYNAMIC);
        body->m_inverseMass = 1.0f;
        body->m_canSleep = false;
        body->m_forceAccumulator = Vector3(3, 0, 0);
        StepWatch watch{body, {}};
        World().m_preStepCallbacks.emplace_back(nullptr, KUTL::MakeDelegate(&watch, &StepWatch::OnStep).Clone());
        m_physics->Update(c.dt);
        EXPECT_EQ(watch.forces, std::vector<float>(c.dt == 0.0f ? 0 : c.full + 1, 3.0f));
        EXPECT_EQ(body->m_forceAccumulator.x, c.dt == 0.0f ? 3.0f : 0.0f);
        World().m_preStepCallbacks.clear();
        World().DestroyBody(body, true);
    }
}

// T+P pauses; each comma press then steps one frame, period held steps every
// frame; Body forces are ignored while paused.
TEST_F(PhysicsTest, PauseAndStepKeys) {
    auto entity = MakeEntity("ball", Vector3(0, 0, 100));
    auto body = AddDynamicSphere(entity, 1.0f);
    RigidBody* rigid = body->GetRigidBody();
    rigid->m_velocity = Vector3(6, 0, 0);
    rigid->m_linearDamping = Vector3(1, 1, 1);
    rigid->m_canSleep = false;
    float last = rigid->m_position.x;
    auto moved = [&] {
        const bool changed = rigid->m_position.x != last;
        last = rigid->m_position.x;
        return changed;
    };

    scripted::SetKey(KENG::Physics::VK_T, true);
    scripted::SetKey(KENG::Physics::VK_P, true);
    Step();
    EXPECT_TRUE(m_physics->m_paused);
    EXPECT_FALSE(moved());
    scripted::SetKey(KENG::Physics::VK_P, false);
    scripted::SetKey(KENG::Physics::VK_T, false);
    Step();
    EXPECT_TRUE(m_physics->m_paused);
    EXPECT_FALSE(moved());

    body->AddForce(Vector3(100, 0, 0));  // paused: ignored
    EXPECT_EQ(rigid->m_forceAccumulator.x, 0.0f);
    body->SetPosition(Vector3(1, 0, 100));  // always acts
    EXPECT_EQ(rigid->m_position.x, 1.0f);
    last = 1.0f;

    const struct {
        bool comma, period, steps;
    } frames[] = {{true, false, true}, {true, false, false}, {false, false, false},
                  {true, false, true}, {false, true, true},  {false, true, true}, {false, false, false}};
    int frame = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(frame++);
        scripted::SetKey(KENG::Physics::VK_COMMA, f.comma);
        scripted::SetKey(KENG::Physics::VK_PERIOD, f.period);
        Step();
        EXPECT_EQ(m_physics->m_stepRequested, f.steps);
        EXPECT_EQ(moved(), f.steps);
    }

    // T+P again resumes.
    scripted::SetKey(KENG::Physics::VK_T, true);
    scripted::SetKey(KENG::Physics::VK_P, true);
    Step();
    EXPECT_FALSE(m_physics->m_paused);
    EXPECT_TRUE(moved());
}

TEST_F(PhysicsTest, RayDrawingWithTAndL) {
    WriteShape("wall", {physicstest::BoxHull("wall", Vector3(1, 10, 10))});
    Step();  // the shape library loads what is there
    KPHY::RigidBody* wall = m_physics->CreateBody("wall");
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->m_kind, RigidBody::KIND_LEVEL);
    wall->m_position = Vector3(20, 0, 0);
    wall->UpdateTransform();

    EXPECT_TRUE(m_physics->RayCast(nullptr, Vector3(0, 0, 0), Vector3(1, 0, 0), 50.0f, 0));
    EXPECT_TRUE(DebugEntities().empty());  // not drawing yet

    scripted::SetKey(KENG::Physics::VK_T, true);
    scripted::SetKey(KENG::Physics::VK_L, true);
    Step();
    scripted::SetKey(KENG::Physics::VK_L, false);
    scripted::SetKey(KENG::Physics::VK_T, false);
    ASSERT_TRUE(m_physics->m_drawRays);
    ClearDebug();

    // A miss: the blue ray alone.
    KENG::RaycastResult result;
    EXPECT_FALSE(m_physics->RayCast(&result, Vector3(0, 0, 0), Vector3(-1, 0, 0), 30.0f, 0));
    EXPECT_EQ(result.distance, FLT_MAX);
    EXPECT_EQ(result.body.Get(), nullptr);
    {
        const auto& entities = DebugEntities();
        ASSERT_EQ(entities.size(), 1u);
        EXPECT_EQ(entities[0].m_kind, KelvoGFX::DebugSceneEntity::LINES);
        EXPECT_EQ(entities[0].m_color.b, 1.0f);
        EXPECT_EQ(entities[0].m_color.g, 0.2f);
        ASSERT_EQ(entities[0].m_endVertex - entities[0].m_firstVertex, 2);
        EXPECT_EQ(DebugVertices()[entities[0].m_firstVertex + 1].position.x, -30.0f);
    }
    ClearDebug();

    // A hit: also the red normal of length 5 from the hit point.
    EXPECT_TRUE(m_physics->RayCast(&result, Vector3(0, 0, 0), Vector3(1, 0, 0), 50.0f, 0));
    EXPECT_NEAR(result.distance, 19.0f, 1e-4f);
    EXPECT_EQ(result.body.Get(), nullptr);  // no Body registered for it
    const auto& entities = DebugEntities();
    ASSERT_EQ(entities.size(), 2u);
    const KelvoGFX::DebugSceneEntity& normal = entities[1];
    EXPECT_EQ(normal.m_color.r, 1.0f);
    EXPECT_EQ(normal.m_color.b, 0.0f);
    ASSERT_EQ(normal.m_endVertex - normal.m_firstVertex, 2);
    const KelvoGFX::ModelVertex* v = DebugVertices() + normal.m_firstVertex;
    EXPECT_NEAR(v[0].position.x, 19.0f, 1e-4f);
    EXPECT_NEAR(v[1].position.x, 14.0f, 1e-4f);
}

// A rewritten shape file rebuilds every body of that name, static or
// simulated, and no other.
TEST_F(PhysicsTest, ReloadRebuildsTheBodiesOfTheName) {
    WriteShape("rock", {physicstest::BoxHull("a", Vector3(1, 1, 1))});
    WriteShape("other", {physicstest::BoxHull("b", Vector3(1, 1, 1))});
    Step();
    RigidBody* first = m_physics->CreateBody("rock");
    RigidBody* second = m_physics->CreateBody("rock");
    RigidBody* other = m_physics->CreateBody("other");
    RigidBody* simulated = World().AllocateBody(RigidBody::KIND_DYNAMIC);
    World().AttachShape(*simulated, World().m_shapeLibrary.FindShapes("rock")->front());
    simulated->m_shapeName = "rock";
    ASSERT_TRUE(first && second && other);

    WriteShape("rock", {physicstest::BoxHull("a", Vector3(1, 1, 1)), physicstest::BoxHull("c", Vector3(2, 2, 2))});
    for (int i = 0; i < 200 && first->m_bodyShapes.size() != 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Step();
    }
    EXPECT_EQ(first->m_bodyShapes.size(), 2u);
    EXPECT_EQ(second->m_bodyShapes.size(), 2u);
    EXPECT_EQ(simulated->m_bodyShapes.size(), 2u);
    EXPECT_EQ(other->m_bodyShapes.size(), 1u);
    EXPECT_TRUE(World().m_shapeLibrary.m_reloadedNames.empty());
}

TEST_F(PhysicsTest, ARayFindsABodyMadeSinceTheLastStep) {
    WriteShape("post", {physicstest::BoxHull("post", Vector3(1, 1, 1))});
    Step();
    auto entity = MakeEntity("post", Vector3(10, 0, 0));
    auto body = AddBody(entity, "post");
    ASSERT_NE(body->GetRigidBody(), nullptr);
    ASSERT_TRUE(World().m_staticGridDirty);
    KENG::RaycastResult result;
    ASSERT_TRUE(m_physics->RayCast(&result, Vector3(0, 0, 0), Vector3(1, 0, 0), 20.0f, 0));
    EXPECT_EQ(result.body, body);
    EXPECT_NEAR(result.distance, 9.0f, 1e-4f);
    EXPECT_FALSE(World().m_staticGridDirty);
}

// A full static pool: no body, one warning naming the entity and the shape,
// and a component that does nothing.
TEST_F(PhysicsTest, AFullStaticPool) {
    while (World().AllocateBody(RigidBody::KIND_PROCEDURAL)) {
    }
    EXPECT_EQ(m_physics->CreateBody("anything"), nullptr);
    auto entity = MakeEntity("crate");
    testsupport::CaptureStdout out;
    auto body = AddBody(entity, "box");
    const std::string text = out.Text();
    EXPECT_EQ(body->GetRigidBody(), nullptr);
    EXPECT_NE(text.find("\"crate\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"box\""), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    Step();
    Step();
    EXPECT_EQ(body->GetRigidBody(), nullptr);

    // Lookups of a rigid body that is not one of this world's answer empty.
    RigidBody stray;
    stray.m_index = 3;
    EXPECT_EQ(m_physics->GetBody(&stray).Get(), nullptr);
    EXPECT_EQ(m_physics->GetBody(nullptr).Get(), nullptr);
}

}  // namespace
