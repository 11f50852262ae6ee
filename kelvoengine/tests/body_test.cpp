// The Body component on the engine fixture with the real physics world.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bodyshape.h"
#include "rigidbody.h"
#include "shapebase.h"

#include "components/model.h"
#include "engine/collisioninfo.h"
#include "enginetest/physicsfixture.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace body_test {

// Both ContactLog instantiations append to this one log. As a function-local static it outlives a
// single test, so the tests that read it clear it just before the frame they measure.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Two program types: their ids come before the engine's.
template <int N>
class ContactLog : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    void OnCollisionEnter(const KENG::CollisionInfo& info) override { Add("Enter", info); }
    void OnCollisionStay(const KENG::CollisionInfo& info) override { Add("Stay", info); }
    void OnCollisionExit(const KENG::CollisionInfo& info) override { Add("Exit", info); }
    // Builds an entry from N, the callback's name and the penetration cut to a whole number: a
    // Stay with 2.0f on ContactLog<1> gives "1Stay2". The tests use the penetration as a label
    // that tells which recorded event a call came from.
    void Add(const char* what, const KENG::CollisionInfo& info) {
        Calls().push_back(std::to_string(N) + what + std::to_string(int(info.m_penetration)));
    }
};

}  // namespace body_test

KUTL_DECLARE_META(body_test::ContactLog<1>)
KUTL_DECLARE_META(body_test::ContactLog<2>)
template <int N>
KUTL::MetaType* body_test::ContactLog<N>::GetMeta() const {
    return KUTL::MetaOf<ContactLog<N>>();
}
// An explicit specialisation has to be declared before anything that would instantiate the general
// RegisterMeta for this type, so it stands ahead of the registrations below.
template <>
void KUTL::RegisterMeta<body_test::ContactLog<1>>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
template <>
void KUTL::RegisterMeta<body_test::ContactLog<2>>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(body_test::ContactLog<1>, "ContactLogOne")
KENG_REGISTER_ENGINE_TYPE(body_test::ContactLog<2>, "ContactLogTwo")

namespace {

using KMAT::Vector3;
using KPHY::RigidBody;
using Strings = std::vector<std::string>;
using body_test::Calls;

class BodyTest : public enginetest::PhysicsFixture {
protected:
    // Looks up entry i of the body's shape list in the world, under the body's own kind. Nothing
    // is checked: the body must have a rigid body and i must be a valid position, hence the
    // ASSERT_NE before the first use.
    const KPHY::ShapeBase& ShapeOf(const KENG::Body& body, int i) {
        const RigidBody* rigid = body.GetRigidBody();
        return *World().GetBodyShape(rigid->m_kind, rigid->m_bodyShapes[i])->m_shape;
    }
};

void ExpectMatrix(const KMAT::Matrix4& m, const KMAT::Matrix4& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.data[i], expected.data[i], 1e-6f) << i;
}

TEST_F(BodyTest, ABoxIsScaledByItsTransformWithAModelOnly) {
    const KMAT::Quaternion turned(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));
    auto withModel = MakeEntity("crate", Vector3(1, 2, 3), Vector3(2, 3, 4));
    withModel->GetTransform()->StoreRotation(turned);
    Add<KENG::Model>(withModel, "Model");
    auto crate = AddBody(withModel, "box");
    auto bare = MakeEntity("bare", Vector3(0, 0, 5), Vector3(2, 3, 4));
    auto plain = AddBody(bare, "box");

    for (const auto* body : {crate.Get(), plain.Get()}) {
        ASSERT_NE(body->GetRigidBody(), nullptr);
        EXPECT_EQ(body->GetRigidBody()->m_kind, RigidBody::KIND_PROCEDURAL);
        ASSERT_EQ(ShapeOf(*body, 0).m_type, KPHY::ShapeBase::BOX);
    }
    // The scale (2, 3, 4) reaches the shape's local transform when a Model is present. Without one
    // the same scale is left out and the matrix stays the identity.
    ExpectMatrix(ShapeOf(*crate, 0).m_localTransform, KMAT::Matrix4::Scale(2, 3, 4));
    ExpectMatrix(ShapeOf(*plain, 0).m_localTransform, KMAT::Matrix4::Identity());
    EXPECT_EQ(crate->GetRigidBody()->m_position, Vector3(1, 2, 3));
    // The dot product of two equal unit quaternions is 1. The same rotation with every sign
    // flipped would give -1 and fail here.
    EXPECT_NEAR(crate->GetRigidBody()->m_orientation.Dot(turned), 1.0f, 1e-6f);
    EXPECT_EQ(crate->m_debugColor.r, 1.0f);
    EXPECT_EQ(crate->m_debugColor.g, 0.0f);
    EXPECT_EQ(m_physics->GetBody(crate->GetRigidBody()), crate);
}

TEST_F(BodyTest, TwoEventsGiveEveryComponentTwoCallsInMapOrder) {
    auto entity = MakeEntity("ship");
    // Added in the other order: the map orders them by type id.
    Add<KENG::Component>(entity, "ContactLogTwo");
    Add<KENG::Component>(entity, "ContactLogOne");
    auto body = AddDynamicSphere(entity, 1.0f);
    auto wall = AddBody(MakeEntity("wall"), "sphere");
    auto stray = World().AllocateBody(RigidBody::KIND_PROCEDURAL);  // no Body registered
    Step();
    m_physics->m_paused = true;  // nothing else records events
    Calls().clear();

    RigidBody& rigid = *body->GetRigidBody();
    rigid.m_contactEvents.clear();
    // The last field is 1 here and 2 in the next event, and they arrive as Enter and Stay. The
    // penetrations 1, 2 and 3 mark the three events in the log.
    rigid.RecordContactEvent({wall->GetRigidBody(), {}, {}, 0.0f, 1.0f, 1});
    rigid.RecordContactEvent({wall->GetRigidBody(), {}, {}, 0.0f, 2.0f, 2});
    rigid.RecordContactEvent({stray, {}, {}, 0.0f, 3.0f, 1});
    Step();
    // Grouped by component, not by event: the first log gets both its calls before the second gets
    // one. No entry ends in 3, because the stray rigid body has no Body to report.
    EXPECT_EQ(Calls(), (Strings{"1Enter1", "1Stay2", "2Enter1", "2Stay2"}));
    EXPECT_TRUE(rigid.m_contactEvents.empty());
    Calls().clear();
    // The events were used up by the frame before, so this one must not deliver them again.
    Step();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(BodyTest, ABodyOutOfTheWorldRemovesItsEntityAtTheEndOfTheFrame) {
    auto entity = MakeEntity("lost");
    Add<KENG::Component>(entity, "ContactLogOne");
    auto body = AddDynamicSphere(entity, 1.0f);
    auto wall = AddBody(MakeEntity("wall", Vector3(0, 50, 0)), "sphere");
    Step();
    // Shows that the entity survives a normal frame, so its absence below comes from the flag.
    ASSERT_TRUE(Engine().FindEntity("lost").Get());
    m_physics->m_paused = true;
    Calls().clear();
    body->GetRigidBody()->m_outOfWorld = true;
    // Recorded together with the flag: had the contact still been delivered, the log would hold
    // "1Enter1".
    body->GetRigidBody()->RecordContactEvent({wall->GetRigidBody(), {}, {}, 0.0f, 1.0f, 1});
    {
        testsupport::CaptureStdout quiet;
        Step();
    }
    EXPECT_EQ(Engine().FindEntity("lost").Get(), nullptr);
    EXPECT_TRUE(Calls().empty());  // nothing else was done
}

TEST_F(BodyTest, PoseIsWrittenBackAboveTheThreshold) {
    auto entity = MakeEntity("ball", Vector3(0, 0, 10));
    auto body = AddDynamicSphere(entity, 1.0f);
    Step();
    auto transform = entity->GetTransform();
    m_physics->m_paused = true;
    transform->m_translationDirty = false;
    // Floats near 10 are about 9.5e-7 apart, so this literal rounds to the next float above 10.
    // The body really has moved, but by too little to be written back, and the exact comparison
    // below would notice even that one step.
    body->GetRigidBody()->m_position = Vector3(0, 0, 10.0000005f);
    Step();
    EXPECT_EQ(transform->GetTranslation().z, 10.0f);
    body->GetRigidBody()->m_position = Vector3(0, 0, 12);
    Step();
    EXPECT_EQ(transform->GetTranslation().z, 12.0f);
}

// A static body moved through its Transform marks the grid dirty, and the
// next ray sees it at its new place.
TEST_F(BodyTest, AMovedStaticBodyIsSeenByTheNextRay) {
    WriteShape("post", {physicstest::BoxHull("post", Vector3(1, 1, 1))});
    Step();
    auto entity = MakeEntity("post", Vector3(10, 0, 0));
    auto body = AddBody(entity, "post");
    Step();
    ASSERT_TRUE(m_physics->RayCast(nullptr, Vector3(0, 0, 0), Vector3(1, 0, 0), 20.0f, 0));
    entity->GetTransform()->SetTranslation(Vector3(0, 10, 0));
    EXPECT_EQ(body->GetRigidBody()->m_position, Vector3(0, 10, 0));
    // Lowered by hand, so that finding it raised afterwards can be put down to PreUpdate.
    World().m_staticGridDirty = false;
    entity->GetTransform()->PreUpdate(0.0f);  // reports the change; the handler marks the grid
    EXPECT_TRUE(World().m_staticGridDirty);
    KENG::RaycastResult hit;
    // The old place has to be empty too: this ray would still hit if the grid kept the former
    // position.
    EXPECT_FALSE(m_physics->RayCast(nullptr, Vector3(0, 0, 0), Vector3(1, 0, 0), 20.0f, 0));
    ASSERT_TRUE(m_physics->RayCast(&hit, Vector3(0, 0, 0), Vector3(0, 1, 0), 20.0f, 0));
    EXPECT_EQ(hit.body, body);
}

TEST_F(BodyTest, MeshShapesDrawTheirTrianglesInPaletteColours) {
    WriteShape("pair", {physicstest::BoxHull("a", Vector3(1, 1, 1)), physicstest::BoxHull("b", Vector3(2, 2, 2))});
    Step();
    auto entity = MakeEntity("pair", Vector3(0, 0, 3));
    auto body = AddBody(entity, "pair");
    body->m_drawShapes = true;
    Step();
    // The Step above already drew with m_drawShapes set. Clearing here leaves just what the direct
    // Update call adds.
    ClearDebug();
    body->Update(0.0f);
    const auto& entities = DebugEntities();
    ASSERT_EQ(entities.size(), 2u);
    const KelvoGFX::Color expected[] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const KelvoGFX::DebugSceneEntity& e = entities[i];
        EXPECT_EQ(e.m_kind, KelvoGFX::DebugSceneEntity::TRIANGLES);
        EXPECT_EQ(e.m_color.r, expected[i].r);
        EXPECT_EQ(e.m_color.g, expected[i].g);
        ASSERT_EQ(e.m_endVertex - e.m_firstVertex, 36);  // 12 triangles
        const KelvoGFX::ModelVertex& v = DebugVertices()[e.m_firstVertex];
        // Hull i was made with size i + 1, so its corners lie at x = 1 or -1 for the first and 2
        // or -2 for the second. The fabs makes the check independent of which corner comes first.
        EXPECT_EQ(std::fabs(v.position.x), float(i + 1));
        EXPECT_EQ(v.normal, Vector3());
        EXPECT_EQ(v.u, 0.0f);
    }
    // Spheres and boxes in the debug colour.
    auto ball = AddBody(MakeEntity("ball"), "sphere");
    ball->m_drawShapes = true;
    ClearDebug();
    ball->Update(0.0f);
    ASSERT_EQ(DebugEntities().size(), 1u);
    EXPECT_EQ(DebugEntities()[0].m_kind, KelvoGFX::DebugSceneEntity::SPHERE);
    EXPECT_EQ(DebugEntities()[0].m_color.r, 1.0f);
}

TEST_F(BodyTest, AShapesOwnDrawFlagsLastOneFrame) {
    WriteShape("pair", {physicstest::BoxHull("a", Vector3(1, 1, 1)), physicstest::BoxHull("b", Vector3(2, 2, 2))});
    Step();
    auto body = AddBody(MakeEntity("pair", Vector3(0, 0, 3)), "pair");
    Step();
    const RigidBody* rigid = body->GetRigidBody();
    KPHY::BodyShape* first = World().GetBodyShape(rigid->m_kind, rigid->m_bodyShapes[0]);
    KPHY::BodyShape* second = World().GetBodyShape(rigid->m_kind, rigid->m_bodyShapes[1]);
    // These flags sit on the shapes, not on the Body, whose m_drawShapes is left alone here. Each
    // shape gets a different one so that the two effects can be told apart.
    first->m_drawBounds = true;
    second->m_drawShape = true;
    ClearDebug();
    body->Update(0.0f);
    const auto& entities = DebugEntities();
    ASSERT_EQ(entities.size(), 2u);
    // The first shape's world box in palette colour 0, the second's triangles in colour 1.
    EXPECT_EQ(entities[0].m_kind, KelvoGFX::DebugSceneEntity::BOX);
    EXPECT_EQ(entities[0].m_color.r, 1.0f);
    EXPECT_EQ(entities[1].m_kind, KelvoGFX::DebugSceneEntity::TRIANGLES);
    EXPECT_EQ(entities[1].m_color.g, 1.0f);
    // Update lowers a flag once it has drawn for it, so the second Update below adds nothing.
    EXPECT_FALSE(first->m_drawBounds);
    EXPECT_FALSE(second->m_drawShape);
    ClearDebug();
    body->Update(0.0f);
    EXPECT_TRUE(DebugEntities().empty());
}

TEST_F(BodyTest, ShutdownReleasesTheBody) {
    auto entity = MakeEntity("gone");
    auto body = AddBody(entity, "box");
    // Kept as a raw pointer past the removal. The checks read the slot's state through it once the
    // entity is gone, so it has to point into storage that the world keeps, not into the Body.
    RigidBody* rigid = body->GetRigidBody();
    Step();
    Engine().RemoveEntity("gone");
    {
        testsupport::CaptureStdout quiet;
        Step();
    }
    EXPECT_NE(rigid->m_slotState, RigidBody::SLOT_USED);
    EXPECT_EQ(m_physics->GetBody(rigid).Get(), nullptr);
}

}  // namespace
