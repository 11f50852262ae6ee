// The trigger, kill box, push box and translation components on the engine
// fixture with the real physics world, and a scenario of all of them with a
// point light and a destructible.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kaud/kemitter.h"
#include "kaud/kevent.h"
#include "rigidbody.h"
#include "scene/inode.h"
#include "scene/lights.h"

#include "components/destructible.h"
#include "components/emitter.h"
#include "components/killbox.h"
#include "components/model.h"
#include "components/pointlight.h"
#include "components/pushbox.h"
#include "components/translation.h"
#include "components/trigger.h"
#include "engine/game.h"
#include "enginetest/audiofixture.h"
#include "enginetest/levelwriter.h"
#include "enginetest/resourcetreefixture.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace triggerboxes_test {

// The list is shared by the receivers of both types and outlives a single test, so the fixture
// clears it in SetUp.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Log the trigger events they receive with the record's penetration.
template <char Id>
class Receiver : public KENG::Component {
public:
    // Declared here and specialized per receiver below, because each instantiation has its own
    // meta type.
    KUTL::MetaType* GetMeta() const override;
    void Log(const char* what, const KENG::CollisionInfo& info) {
        // The penetration is cut to an int and serves as a mark of the record: receiver A entering
        // with 7.0 logs "AEnter7". A relay that passed on a fresh record would log another number.
        Calls().push_back(std::string(1, Id) + what + std::to_string(static_cast<int>(info.m_penetration)));
    }
    void OnTriggerEnter(const KENG::CollisionInfo& info) override { Log("Enter", info); }
    void OnTriggerStay(const KENG::CollisionInfo& info) override { Log("Stay", info); }
    void OnTriggerExit(const KENG::CollisionInfo& info) override { Log("Exit", info); }
};
using ReceiverA = Receiver<'A'>;
using ReceiverB = Receiver<'B'>;

}  // namespace triggerboxes_test

// These declarations and the specializations after them have to come before any use that would
// instantiate the general templates.
KUTL_DECLARE_META(triggerboxes_test::ReceiverA)
KUTL_DECLARE_META(triggerboxes_test::ReceiverB)
template <>
KUTL::MetaType* triggerboxes_test::ReceiverA::GetMeta() const { return KUTL::MetaOf<ReceiverA>(); }
template <>
KUTL::MetaType* triggerboxes_test::ReceiverB::GetMeta() const { return KUTL::MetaOf<ReceiverB>(); }
template <>
void KUTL::RegisterMeta<triggerboxes_test::ReceiverA>(KUTL::MetaType& meta) {
    // Component is named as the base so that the meta system knows a receiver as a component.
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
template <>
void KUTL::RegisterMeta<triggerboxes_test::ReceiverB>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
// The strings are the type names by which the tests add the receivers to an entity.
KENG_REGISTER_ENGINE_TYPE(triggerboxes_test::ReceiverA, "ReceiverA")
KENG_REGISTER_ENGINE_TYPE(triggerboxes_test::ReceiverB, "ReceiverB")

namespace {

using triggerboxes_test::Calls;
using KMAT::Vector3;
using KPHY::RigidBody;
using KUTL::KelvoPointer;
using Strings = std::vector<std::string>;

void ExpectMatrix(const KMAT::Matrix4& m, const KMAT::Matrix4& expected) {
    // Compared with a tolerance since the expected matrices contain rounded sines and cosines; the
    // index printed on failure tells which element is off.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.data[i], expected.data[i], 1e-5f) << i;
}

// Rx(pi/2) x T(offset), the pieces' matrix at that offset.
KMAT::Matrix4 Slid(Vector3 offset) {
    // In float the cosine of this angle is not exactly 0 but a tiny remainder, which the tolerance
    // of ExpectMatrix absorbs.
    const float c = std::cos(3.14159265f / 2.0f), s = std::sin(3.14159265f / 2.0f);
    return KMAT::Matrix4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1) *
           KMAT::Matrix4::Translation(offset.x, offset.y, offset.z);
}

// Adds to the resource tree a door model of two meshes, ship sounds and the shared call log. Tests
// either let the physics world find contacts or record them by hand with Touch, which gives exact
// control over normal and depth.
class TriggerBoxesTest : public enginetest::ResourceTreeFixture {
protected:
    // Done in the constructor so that the sound files exist before SetUp starts the engine.
    TriggerBoxesTest() { enginetest::WriteShipSounds(m_sound); }
    void SetUp() override {
        // The base has to come first: it creates the temporary tree into which the door model is
        // written.
        ResourceTreeFixture::SetUp();
        Calls().clear();
        WriteModelResource("Models/door.kmb", {graphicstest::MeshEntry("left"), graphicstest::MeshEntry("right")});
    }

    // Records a contact event on the body as a physics step would.
    static void Touch(const KelvoPointer<KENG::Body>& body, const KelvoPointer<KENG::Body>& other, int kind,
                      Vector3 normal = Vector3(0, 0, 1), float penetration = 0.0f) {
        // The event is recorded on the first body alone, so the reaction tested is that of its
        // entity. The tests pass kind 1 for a new contact and 2 for one that continues.
        body->GetRigidBody()->RecordContactEvent({other->GetRigidBody(), {}, normal, 0.0f, penetration, kind});
    }
    // Without the model the Translation has no pieces to move, which leaves its timer to be tested
    // alone.
    KelvoPointer<KENG::Translation> MakeDoor(const std::string& name, Vector3 offset, float time, bool model = true) {
        auto entity = MakeEntity(name);
        if (model) Add<KENG::Model>(entity, "Model", [](KENG::Model& m) { m.m_modelName = "Models\\door.kmb"; });
        return Add<KENG::Translation>(entity, "Translation", [&](KENG::Translation& t) {
            t.translation = offset;
            t.time = time;
        });
    }
    // Piece i is child i of the model's node: 0 and 1 for the two meshes of door.kmb.
    static KMAT::Matrix4 Piece(const KelvoPointer<KENG::Translation>& door, unsigned i) {
        return door->GetModel()->m_node->GetChild(i)->GetTransform(false, false);
    }

    enginetest::AudioFixture m_sound;
};

TEST_F(TriggerBoxesTest, TheRelayReachesEachNamedTargetInComponentMapOrderWithTheTriggersRecord) {
    // The probe shows the map order of the two receiver types; the target gets
    // them in the other order, so its component list differs from its map.
    auto probe = MakeEntity("probe");
    Add<KENG::Component>(probe, "ReceiverA");
    Add<KENG::Component>(probe, "ReceiverB");
    const bool aFirst = probe->m_componentMap.begin()->second.Get() == probe->m_componentVector[1].Get();
    const char* first = aFirst ? "ReceiverA" : "ReceiverB";
    const char* second = aFirst ? "ReceiverB" : "ReceiverA";
    auto door = MakeEntity("door");
    Add<KENG::Component>(door, second);
    Add<KENG::Component>(door, first);
    // If both orders were the same, the expected calls could not tell whether the relay walks the
    // map or the list.
    ASSERT_NE(door->m_componentMap.begin()->second.Get(), door->m_componentVector[1].Get());
    const std::string a = aFirst ? "A" : "B";
    const std::string b = aFirst ? "B" : "A";

    auto gate = MakeEntity("gate");
    // This trigger names no target, so its event must end without a call.
    auto silent = Add<KENG::Trigger>(gate, "Trigger");
    // One slot names an entity that does not exist and slot 2 stays empty; neither may stop the
    // slots after it. The door is named twice and has to be told twice.
    auto trigger = Add<KENG::Trigger>(MakeEntity("gate2"), "Trigger", [](KENG::Trigger& t) {
        t.triggerable0 = "door";
        t.triggerable1 = "nobody";
        t.triggerable3 = "door";
    });
    Step();
    KENG::CollisionInfo info;
    info.m_penetration = 7.0f;
    silent->OnCollisionEnter(info);
    EXPECT_TRUE(Calls().empty());

    trigger->OnCollisionEnter(info);
    trigger->OnCollisionStay(info);
    // Two slots times two receivers give four calls per event. They are grouped by slot, so the
    // pair repeats as a whole before the next event starts.
    EXPECT_EQ(Calls(), (Strings{a + "Enter7", b + "Enter7", a + "Enter7", b + "Enter7", a + "Stay7", b + "Stay7",
                                a + "Stay7", b + "Stay7"}));
}

TEST_F(TriggerBoxesTest, TheFourDelaysAreSavedAndReadBack) {
    auto gate = MakeEntity("gate");
    // Four different values reveal delays that were swapped or written to the wrong field. They
    // are exact in binary, so they can be compared for equality after the reload.
    Add<KENG::Trigger>(gate, "Trigger", [](KENG::Trigger& t) {
        t.triggerable2 = "door";
        t.delay0 = 0.5f;
        t.delay1 = 1.5f;
        t.delay2 = 2.5f;
        t.delay3 = 3.5f;
    });
    const std::string levels = (Root() / "Resources" / "Levels").string();
    {
        testsupport::CaptureStdout quiet;
        ASSERT_TRUE(enginetest::WriteLevel(Engine(), levels, "Delays", {"GameMode"}, KENG::LevelData()));
        // With the old entities gone, the gate found below can only come from the saved file.
        Engine().RemoveAllEntities();
        Engine().GetGame()->SetLevelsDirectory(levels + "/");  // lists the new level
        // The pending level is loaded by the next frame, hence the single Step.
        Engine().GetGame()->m_pendingLevel = "Delays";
        Step();
    }
    KelvoPointer<KENG::Entity> loaded = Engine().FindEntity("gate");
    ASSERT_NE(loaded.Get(), nullptr);
    KelvoPointer<KENG::Trigger> trigger = loaded->GetComponent<KENG::Trigger>();
    ASSERT_NE(trigger.Get(), nullptr);
    EXPECT_EQ(trigger->triggerable2, "door");
    EXPECT_EQ(trigger->delay0, 0.5f);
    EXPECT_EQ(trigger->delay1, 1.5f);
    EXPECT_EQ(trigger->delay2, 2.5f);
    EXPECT_EQ(trigger->delay3, 3.5f);
}

TEST_F(TriggerBoxesTest, APushBoxPushesAnOverlappingBodyFromItsSecondContactStepOn) {
    auto box = MakeEntity("box");
    Add<KENG::PushBox>(box, "PushBox");
    auto boxBody = AddBody(box, "box");  // reports contacts, never resolves them
    // The ball's centre is at 0.75 and its radius is 0.5, so its lowest point is at 0.25, inside
    // the box, and it is pushed out along +Z.
    auto ball = MakeEntity("ball", Vector3(0, 0, 0.75f));
    auto ballBody = AddDynamicSphere(ball, 0.5f);
    RigidBody& rigid = *ballBody->GetRigidBody();
    // A sleeping ball could drop out of the simulation during these nearly motionless frames.
    rigid.m_canSleep = false;

    // One physics step per frame; the force is added in the entity pass.
    const float step = 1.0f / 240.0f;
    // The first step makes the contact, which does not push yet; the second finds it continuing
    // and does. The force is added after the physics step of its frame, so it is still in the
    // accumulator when the test reads it.
    Step(step);
    EXPECT_EQ(rigid.m_forceAccumulator, Vector3(0, 0, 0));
    Step(step);
    EXPECT_GT(rigid.m_forceAccumulator.z, 0.0f);  // up, out of the box
    EXPECT_NEAR(rigid.m_forceAccumulator.x, 0.0f, 1e-4f);

    // The force is -normal x penetration x 100 of the push box's record.
    m_physics->m_paused = true;
    // A paused frame followed by a cleared accumulator leaves the recorded contact below as the
    // one source of force.
    Step(step);
    rigid.m_forceAccumulator = Vector3(0, 0, 0);
    // The expected force is -(0,-1,0) x 0.25 x 100 = (0,25,0). A sideways normal also keeps it
    // apart from the upward push of the real contact.
    Touch(boxBody, ballBody, 2, Vector3(0, -1, 0), 0.25f);
    m_physics->m_stepRequested = true;  // forces act in a single-step frame
    m_physics->m_paused = false;
    // Updating the body directly hands the recorded contact to the push box without running a
    // physics step, which could add contacts of its own.
    boxBody->Update(0.0f);
    m_physics->m_paused = true;
    m_physics->m_stepRequested = false;
    EXPECT_EQ(rigid.m_forceAccumulator, Vector3(0, 25, 0));

    // Not while physics is paused.
    rigid.m_forceAccumulator = Vector3(0, 0, 0);
    // The same contact as before, so the pause is what makes the difference.
    Touch(boxBody, ballBody, 2, Vector3(0, -1, 0), 0.25f);
    Step(step);
    EXPECT_EQ(rigid.m_forceAccumulator, Vector3(0, 0, 0));
}

TEST_F(TriggerBoxesTest, APushBoxAndAKillBoxLeaveBodiesOtherThanDynamicAlone) {
    // The bodies are 50 units or more from the pit, so the contacts recorded by hand are the ones
    // that reach it.
    auto pit = MakeEntity("pit");
    Add<KENG::KillBox>(pit, "KillBox");
    Add<KENG::PushBox>(pit, "PushBox");
    auto pitBody = AddBody(pit, "box");
    auto rock = MakeEntity("rock", Vector3(50, 0, 0));
    auto rockHealth = Add<KENG::Destructible>(rock, "Destructible");
    auto rockBody = AddBody(rock, "sphere");  // static
    auto ball = MakeEntity("ball", Vector3(0, 0, 50));
    auto ballBody = AddDynamicSphere(ball, 0.5f);  // dynamic, without a Destructible
    auto ship = MakeEntity("craft", Vector3(0, 50, 0));  // updates before the pit
    auto shipHealth = Add<KENG::Destructible>(ship, "Destructible");
    auto shipBody = AddDynamicSphere(ship, 0.5f);
    Step();
    m_physics->m_paused = true;
    // A pause alone would suppress pushing and make the force check meaningless; the requested
    // step lets forces act in this frame.
    m_physics->m_stepRequested = true;

    // The static rock gets a new contact for the kill box and later a continuing one for the push
    // box. The ball is dynamic but has no health to take, so it must simply survive.
    Touch(pitBody, rockBody, 1);
    Touch(pitBody, ballBody, 1);
    Touch(pitBody, rockBody, 2, Vector3(0, 0, 1), 1.0f);
    Touch(pitBody, shipBody, 1);  // a new contact kills, it does not push
    Step();
    // The rock keeps its full starting health, while the craft, with the same component but a
    // dynamic body, drops to 0.
    EXPECT_EQ(rockHealth->m_health, 100.0f);
    EXPECT_EQ(shipHealth->m_health, 0.0f);
    EXPECT_EQ(shipBody->GetRigidBody()->m_forceAccumulator, Vector3(0, 0, 0));
    EXPECT_NE(Engine().FindEntity("ball").Get(), nullptr);
}

TEST_F(TriggerBoxesTest, AKillBoxZeroesADynamicBodysHealthAndItDiesAtItsNextUpdate) {
    // The order matters: the ball has already updated when the pit takes its health, so it cannot
    // react before the following frame.
    auto ball = MakeEntity("ball", Vector3(0, 0, 20));  // updates before the pit
    auto health = Add<KENG::Destructible>(ball, "Destructible");
    auto ballBody = AddDynamicSphere(ball, 0.5f);
    auto pit = MakeEntity("pit");
    Add<KENG::KillBox>(pit, "KillBox");
    auto pitBody = AddBody(pit, "box");
    Step();
    // The kill box works while physics is paused, unlike the push box, and the pause keeps the
    // bodies where they are.
    m_physics->m_paused = true;
    Touch(pitBody, ballBody, 1);
    Step();
    EXPECT_EQ(health->m_health, 0.0f);
    // Health is gone but the entity is still there; the next Step runs the ball's update, which
    // removes it.
    EXPECT_NE(Engine().FindEntity("ball").Get(), nullptr);
    Step();
    EXPECT_EQ(Engine().FindEntity("ball").Get(), nullptr);
}

TEST_F(TriggerBoxesTest, TheTriggerAndKillBoxGizmosMoveToTheDebugLayer) {
    WriteModelResource("Models/gizmo.kmb", {graphicstest::MeshEntry("cube")});
    for (const char* type : {"Trigger", "KillBox"}) {
        SCOPED_TRACE(type);
        auto entity = MakeEntity(type);
        auto model = Add<KENG::Model>(entity, "Model", [](KENG::Model& m) { m.m_modelName = "Models\\gizmo.kmb"; });
        ASSERT_NE(model->m_node, nullptr);
        // Checked beforehand so that the equality below proves a change and not a model that
        // started on the debug layer.
        EXPECT_NE(model->m_node->GetLayerMask(), KENG::Model::DEBUG_LAYER);
        // Adding the component is enough to move the gizmo, with no frame in between. The model
        // has to be there first for its node to be changed.
        Add<KENG::Component>(entity, type);
        EXPECT_EQ(model->m_node->GetLayerMask(), KENG::Model::DEBUG_LAYER);
    }
}

struct ShortTime {
    const char* name;
    float time;
};

class TranslationShortTimeTest : public TriggerBoxesTest, public ::testing::WithParamInterface<ShortTime> {};

TEST_P(TranslationShortTimeTest, ReachesTheFullOffsetAtTheFirstUpdateAfterTheTrigger) {
    auto door = MakeDoor("door", Vector3(0, 0, 6), GetParam().time);
    Step();
    const KMAT::Matrix4 untouched = Piece(door, 0);
    Step();
    ExpectMatrix(Piece(door, 0), untouched);  // nothing before the trigger
    // Zero and negative times both end up as 0.001 seconds, so the single frame of 1/60 second
    // after the trigger covers the whole movement.
    EXPECT_EQ(door->time, 0.001f);
    door->OnTriggerEnter(KENG::CollisionInfo());
    Step(1.0f / 60.0f);
    ExpectMatrix(Piece(door, 0), Slid(Vector3(0, 0, 6)));
    ExpectMatrix(Piece(door, 1), Slid(Vector3(0, 0, 6)));
    EXPECT_FALSE(door->m_moving);
}

// The name of the case becomes the end of the test name, so it has to be made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TranslationShortTimeTest,
                         ::testing::Values(ShortTime{"Zero", 0.0f}, ShortTime{"Negative", -3.0f}),
                         [](const ::testing::TestParamInfo<ShortTime>& info) { return std::string(info.param.name); });

TEST_F(TriggerBoxesTest, ASecondTriggerWhileMovingChangesNothing) {
    auto door = MakeDoor("door", Vector3(8, 0, 0), 1.0f);
    Step();
    door->OnTriggerEnter(KENG::CollisionInfo());
    Step(0.25f);
    // A quarter of the 1 second run covers a quarter of the offset: 8 x 0.25 = 2.
    ExpectMatrix(Piece(door, 1), Slid(Vector3(2, 0, 0)));
    door->OnTriggerEnter(KENG::CollisionInfo());
    Step(0.25f);
    // Half the time has passed, so the pieces are at 4. Had the second trigger restarted the
    // movement, they would be back at 2.
    ExpectMatrix(Piece(door, 1), Slid(Vector3(4, 0, 0)));
    // This takes the time to 1.5 seconds, past the end; the offset stops at 8 instead of going on
    // to 12.
    Step(1.0f);
    ExpectMatrix(Piece(door, 1), Slid(Vector3(8, 0, 0)));
    EXPECT_FALSE(door->m_moving);
    // Once run, a later trigger leaves the pieces at the full offset.
    door->OnTriggerEnter(KENG::CollisionInfo());
    Step(0.25f);
    // A restart would show 2 here.
    ExpectMatrix(Piece(door, 1), Slid(Vector3(8, 0, 0)));
    EXPECT_FALSE(door->m_moving);
}

TEST_F(TriggerBoxesTest, ATranslationWithoutAModelOnlyRunsItsTimer) {
    auto door = MakeDoor("door", Vector3(8, 0, 0), 1.0f, false);
    Step();
    door->OnTriggerEnter(KENG::CollisionInfo());
    Step(0.25f);
    EXPECT_EQ(door->m_elapsed, 0.25f);
    EXPECT_TRUE(door->m_moving);
    // 0.25 + 1.0 would be 1.25, but the elapsed time is held at the full second and the movement
    // ends.
    Step(1.0f);
    EXPECT_EQ(door->m_elapsed, 1.0f);
    EXPECT_FALSE(door->m_moving);
}

// A sphere falls through a trigger box, which lights a lamp and opens a door,
// into a kill box: it dies at its own next update, explodes into an effect
// entity with its sound, and its entity is removed at the end of that frame.
TEST_F(TriggerBoxesTest, AFallingSphereOpensTheDoorLightsTheLampAndExplodesInTheKillBox) {
    WriteDeathEffects();
    // The lamp starts dark, so light later on can only be the trigger's doing.
    auto lamp = Add<KENG::PointLight>(MakeEntity("lamp"), "PointLight",
                                      [](KENG::PointLight& l) { l.enabledOnStart = false; });
    auto door = MakeDoor("door", Vector3(0, 0, 4), 0.25f);
    // The gate at height 6 lies between the ball at 9 and the pit at 2, so the fall passes the
    // trigger before the kill box.
    auto gate = MakeEntity("gate", Vector3(0, 0, 6));
    Add<KENG::Trigger>(gate, "Trigger", [](KENG::Trigger& t) {
        t.triggerable0 = "lamp";
        t.triggerable1 = "door";
    });
    AddBody(gate, "box");
    auto pit = MakeEntity("pit", Vector3(0, 0, 2));
    Add<KENG::KillBox>(pit, "KillBox");
    AddBody(pit, "box");
    auto ball = MakeEntity("ball", Vector3(0, 0, 9));
    Add<KENG::Destructible>(ball, "Destructible", [](KENG::Destructible& d) { d.m_effectArchetype = "explosion"; });
    auto body = AddDynamicSphere(ball, 0.5f);
    // The ball carries its own downward acceleration. Starting at rest and without damping, it
    // falls the 3 units to the gate's centre in about 0.55 seconds and the 7 units to the pit's
    // centre in about 0.84.
    body->GetRigidBody()->m_acceleration = Vector3(0, 0, -20);
    body->GetRigidBody()->m_canSleep = false;
    Step();
    ASSERT_FALSE(lamp->m_light->m_enabled);

    int frame = 0;
    bool lampLitBeforeTheEnd = false;
    // The frame limit ends the loop if the sphere misses the pit or survives it.
    while (Engine().FindEntity("ball").Get() && frame < 120) {
        ++frame;
        testsupport::CaptureStdout quiet;
        Step();
        // Read just in frames that the ball survives, so the last value shows whether the lamp was
        // lit before the death.
        if (Engine().FindEntity("ball").Get()) lampLitBeforeTheEnd = lamp->m_light->m_enabled;
    }
    ASSERT_LT(frame, 120) << "the sphere never died";
    EXPECT_TRUE(lampLitBeforeTheEnd);
    EXPECT_TRUE(lamp->m_light->m_enabled);
    // The run takes 0.25 seconds and starts at the gate, so it is over before the ball reaches the
    // pit and the pieces are at the full 4 units.
    EXPECT_FALSE(door->m_moving);
    ExpectMatrix(Piece(door, 0), Slid(Vector3(0, 0, 4)));

    KelvoPointer<KENG::Entity> effect;
    // The effect was created in the last frame and is still among the new entities, not yet in the
    // entity map. rfind from position 0 tests for the prefix alone, since the rest of the name is
    // generated.
    for (const auto& entity : Engine().m_newEntities)
        if (entity.Get() && entity->m_name.rfind("UniqueName_", 0) == 0) effect = entity;
    ASSERT_NE(effect.Get(), nullptr);
    // Between 1 and 3, around the pit's centre at 2: the effect has to appear where the ball died,
    // not at the origin or at its starting point.
    EXPECT_LT(effect->GetTransform()->GetTranslation().z, 3.0f);
    EXPECT_GT(effect->GetTransform()->GetTranslation().z, 1.0f);
    KelvoPointer<KENG::Emitter> emitter = effect->GetComponent<KENG::Emitter>();
    ASSERT_NE(emitter.Get(), nullptr);
    const auto& events = static_cast<KAUD::KEmitter&>(*emitter->m_emitter).m_events;
    // Asserted before the access below, which needs an element; it also shows that the explosion
    // is played once.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->m_eventName, "sfx_ship/sfx_ship_explosion");
}

}  // namespace
