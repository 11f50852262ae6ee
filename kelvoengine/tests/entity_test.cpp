/*
 * Checks how an entity keeps its components: their order, the lookup by type, the tags,
 * destruction and copies from an archetype. The component types declared first are registered with
 * the engine's type system, so they are added, listed and copied like the built-in ones. An entity
 * keeps its components in a vector in the order they were attached, and writing the entity out may
 * sort that vector. The recording parts use a shared log, as the component shutdowns are checked
 * by their order in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iserializer.h"

#include "components/body.h"
#include "components/camera.h"
#include "components/checkpoint.h"
#include "components/playercamera.h"
#include "components/transform.h"
#include "components/trigger.h"
#include "engine/engine.h"
#include "enginetest/headlessengine.h"
#include "enginetest/recorders.h"

using enginetest::HeadlessEngine;
using enginetest::Log;
using enginetest::RecordingComponent;
using Strings = std::vector<std::string>;

// Game-side and unlisted component types, registered by this program.
class VeyCheckPoint;
// Declared ahead of the classes because each GetMeta below names the meta of its own class.
class Outside;
class Elsewhere;
class ChaseCamera;
KUTL_DECLARE_META(VeyCheckPoint)
KUTL_DECLARE_META(Outside)
KUTL_DECLARE_META(Elsewhere)
KUTL_DECLARE_META(ChaseCamera)

class VeyCheckPoint : public KENG::CheckPoint {
public:
    // Without this override the component would report the type of its base class and be listed
    // and looked up under that.
    KUTL::MetaType* GetMeta() const override { return KUTL::MetaOf<VeyCheckPoint>(); }
};
class Outside : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override { return KUTL::MetaOf<Outside>(); }
    // One plain value and one container, to see that a copy carries both kinds.
    int32_t m_value = 0;
    std::vector<std::string> m_names;
};
class Elsewhere : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override { return KUTL::MetaOf<Elsewhere>(); }
};
// Derives from Camera without being registered as one.
class ChaseCamera : public KENG::PlayerCamera {
public:
    KUTL::MetaType* GetMeta() const override { return KUTL::MetaOf<ChaseCamera>(); }
};

// The registered base is what relates the types for the engine; C++ inheritance alone tells the
// type system nothing.
template <>
void KUTL::RegisterMeta<VeyCheckPoint>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::CheckPoint>());
}
KENG_REGISTER_ENGINE_TYPE(VeyCheckPoint, "VeyCheckPoint")
template <>
void KUTL::RegisterMeta<Outside>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    // Members have to be registered to take part in copying and writing.
    KUTL_META_MEMBER(meta, Outside, m_value);
    KUTL_META_MEMBER(meta, Outside, m_names);
}
KENG_REGISTER_ENGINE_TYPE(Outside, "Outside")
template <>
void KUTL::RegisterMeta<Elsewhere>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(Elsewhere, "Elsewhere")
template <>
void KUTL::RegisterMeta<ChaseCamera>(KUTL::MetaType& meta) {
    // The registered base is Camera, although the class derives from PlayerCamera. PlayerCamera is
    // thus missing from the registered chain, and a lookup by it has to go by the C++ class.
    meta.AddBase(KUTL::MetaOf<KENG::Camera>());
}
KENG_REGISTER_ENGINE_TYPE(ChaseCamera, "ChaseCamera")

namespace {

// Records the groups it is given.
class GroupRecorder : public KUTL::ISerializer {
public:
    // Tells the components that they are being written, so they hand their values over and expect
    // none back.
    bool IsLoading() override { return false; }
    void String(const char* name, std::string*, const KUTL::MetaMember*) override { Value(name); }
    void Double(const char* name, double*, const KUTL::MetaMember*) override { Value(name); }
    void Float(const char* name, float*, const KUTL::MetaMember*) override { Value(name); }
    void Unsigned(const char* name, uint32_t*, const KUTL::MetaMember*) override { Value(name); }
    void UnsignedLong(const char* name, uint32_t*, const KUTL::MetaMember*) override { Value(name); }
    void Long(const char* name, int32_t*, const KUTL::MetaMember*) override { Value(name); }
    void Int(const char* name, int32_t*, const KUTL::MetaMember*) override { Value(name); }
    void Bool(const char* name, bool*, const KUTL::MetaMember*) override { Value(name); }
    void BeginGroup(const char* name, const char* typeName, const KUTL::MetaMember*, void*) override {
        // Only a group opened at depth 0 is a component; the groups its members open inside it are
        // counted but not recorded. Each BeginGroup needs its EndGroup, or later components would
        // be taken for nested ones.
        if (m_depth++ == 0) m_topGroups.push_back(std::string(name) + ":" + typeName);
    }
    void EndGroup() override { --m_depth; }
    Strings m_topGroups;

private:
    void Value(const char*) {}
    int m_depth = 0;
};

Strings TypesOf(const KENG::Entity& entity) {
    Strings out;
    for (const auto& component : entity.m_componentVector) out.push_back(component->GetMeta()->GetName());
    return out;
}

class EntityTest : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }
    // A member is built before SetUp runs, so what the engine's start writes to the log is cleared
    // before each test.
    HeadlessEngine m_engine;
};

// The position comes from a fixed list and is matched exactly: "Transform" is 0, while "transform"
// and the empty name give -1, as any name not on the list does.
TEST(ComponentOrder, ListedNamesAndOthers) {
    struct Case {
        const char* name;
        int index;
    };
    for (const Case& c : {Case{"Transform", 0}, Case{"Model", 1}, Case{"Body", 2}, Case{"VeyCheckPoint", 3},
                          Case{"Rail", 10}, Case{"HUD", 21}, Case{"Trigger", 23}, Case{"FinaleTrigger", 28},
                          Case{"transform", -1}, Case{"Camera", -1}, Case{"", -1}})
        EXPECT_EQ(KENG::ComponentOrderIndex(c.name), c.index) << c.name;
}

TEST_F(EntityTest, SortPutsUnlistedTypesFirstAndKeepsTheirOrder) {
    KUTL::KelvoPointer<KENG::Entity> entity = m_engine->CreateEntity("e");
    // Start without the Transform, attached again further down.
    KUTL::KelvoPointer<KENG::Component> transform = entity->m_componentVector.front();
    // Vector and map describe the same components and are cleared together. The Transform itself
    // lives on through the pointer taken above.
    entity->m_componentVector.clear();
    entity->m_componentMap.clear();
    auto trigger = entity->AddComponent<KENG::Trigger>();
    entity->AddComponent<Outside>();
    entity->AttachComponent(transform);
    entity->AddComponent<Elsewhere>();
    entity->AddComponent<KENG::Body>();
    EXPECT_EQ(TypesOf(*entity), (Strings{"Trigger", "Outside", "Transform", "Elsewhere", "Body"}));

    // The tag switches sorting off, so the call below must leave the order of attachment alone.
    entity->AddTag("noserialize");
    entity->SortComponents();
    EXPECT_EQ(TypesOf(*entity), (Strings{"Trigger", "Outside", "Transform", "Elsewhere", "Body"}));

    entity->m_tagList.clear();
    GroupRecorder recorder;
    // Sorts before it writes. Outside and Elsewhere are not listed, so both have -1 and keep their
    // order in front; then come Transform with 0, Body with 2 and Trigger with 23.
    entity->SerializeComponents(recorder);
    EXPECT_EQ(TypesOf(*entity), (Strings{"Outside", "Elsewhere", "Transform", "Body", "Trigger"}));
    EXPECT_EQ(recorder.m_topGroups, (Strings{"Outside:Outside", "Elsewhere:Elsewhere", "Transform:Transform",
                                             "Body:Body", "Trigger:Trigger"}));
}

TEST_F(EntityTest, LookupsByExactTypeThenByClass) {
    auto entity = m_engine->CreateEntity("e");
    auto vey = entity->AddComponent<VeyCheckPoint>();
    auto camera = entity->AddComponent<ChaseCamera>();
    // No plain CheckPoint was added, so the lookup falls back on a component of a derived type.
    EXPECT_EQ(entity->GetComponent<KENG::CheckPoint>().Get(), vey.Get());
    EXPECT_EQ(entity->GetCamera().Get(), camera.Get());
    // Found although PlayerCamera is not among the registered bases of ChaseCamera.
    EXPECT_EQ(entity->GetComponent<KENG::PlayerCamera>().Get(), camera.Get());
    EXPECT_EQ(entity->GetComponent<KENG::Trigger>().Get(), nullptr);

    auto body = entity->AddComponent<KENG::Body>();
    // A second component of the same type is allowed: both are in the vector, but the lookup keeps
    // returning the first.
    auto second = entity->AddComponent<KENG::Body>();
    EXPECT_NE(second.Get(), nullptr);
    EXPECT_EQ(entity->GetBody().Get(), body.Get());
    EXPECT_EQ(std::count(entity->m_componentVector.begin(), entity->m_componentVector.end(), second), 1);

    // Every component reaches the entity's Transform.
    EXPECT_EQ(camera->GetTransform().Get(), entity->GetTransform().Get());
    EXPECT_EQ(entity->m_componentVector.front().Get(), entity->GetTransform().Get());
}

TEST_F(EntityTest, TagsAreKeptOnceAndCompareExactly) {
    auto entity = m_engine->CreateEntity("e");
    entity->AddTag("serialize");
    entity->AddTag("serialize");
    EXPECT_EQ(entity->m_tagList, (Strings{"serialize"}));
    EXPECT_TRUE(entity->HasTag("serialize"));
    // Differs only in case, which is enough to be another tag.
    EXPECT_FALSE(entity->HasTag("Serialize"));
}

TEST_F(EntityTest, DestructionShutsComponentsDownLastFirstAndEmptiesEveryPointer) {
    auto entity = m_engine->CreateEntity("e");
    auto a = entity->AddComponent<RecordingComponent>();
    auto b = entity->AddComponent<RecordingComponent>();
    auto c = entity->AddComponent<RecordingComponent>();
    // All three have the same type, so names are needed to tell their log entries apart.
    a->m_objectName = "A";
    b->m_objectName = "B";
    c->m_objectName = "C";
    // Takes the entity into the map and starts it; the removal below then takes effect at the end
    // of the next frame.
    m_engine->Update(0.1f);
    Log().clear();
    // Counted just before the removal, so the difference holds only what goes with this entity.
    const size_t live = m_engine->m_factory.GetNumberLiveObjects();
    m_engine->RemoveEntity("e");
    m_engine->Update(0.1f);
    // Last first; each still reaches its entity (its name is in the log).
    Strings shutdowns;
    for (const std::string& entry : Log())
        if (entry.find("Shutdown") != std::string::npos) shutdowns.push_back(entry);
    // The "e/" is read from the owner during the shutdown, so the entity must still be there until
    // its last component has shut down.
    EXPECT_EQ(shutdowns, (Strings{"e/C.Shutdown", "e/B.Shutdown", "e/A.Shutdown"}));
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_EQ(c.Get(), nullptr);
    EXPECT_EQ(entity.Get(), nullptr);
    EXPECT_EQ(m_engine->m_factory.GetNumberLiveObjects(), live - 5);  // entity, Transform and three
}

TEST_F(EntityTest, ArchetypeCopyTakesComponentsMembersAndTags) {
    auto archetype = m_engine->CreateEntity("archetype");
    archetype->m_archtype = "Crate";
    archetype->AddTag("serialize");
    archetype->GetTransform()->m_translation = KMAT::Vector3(1, 2, 3);
    auto outside = archetype->AddComponent<Outside>();
    outside->m_value = 42;
    outside->m_names = {"x", "y"};
    archetype->AddComponent<KENG::Body>()->m_shapeName = "box";

    // The archetype has not been through an Update and is copied from the queue.
    auto copy = m_engine->CreateEntityFromArchetype(archetype, "copy");
    EXPECT_EQ(copy->m_name, "copy");
    // The tags are taken over but the archetype name is not.
    EXPECT_TRUE(copy->m_archtype.empty());
    EXPECT_EQ(copy->m_tagList, (Strings{"serialize"}));
    // The copy is created with a Transform already; the archetype's values go into that one, so
    // there is no second in the list.
    EXPECT_EQ(TypesOf(*copy), (Strings{"Transform", "Outside", "Body"}));
    EXPECT_EQ(copy->GetTransform()->m_translation, KMAT::Vector3(1, 2, 3));
    EXPECT_NE(copy->GetTransform().Get(), archetype->GetTransform().Get());
    auto copied = copy->GetComponent<Outside>();
    // The copy has an Outside of its own, filled by way of the registered members.
    EXPECT_NE(copied.Get(), outside.Get());
    EXPECT_EQ(copied->m_value, 42);
    EXPECT_EQ(copied->m_names, (Strings{"x", "y"}));
    EXPECT_EQ(outside->m_names, (Strings{"x", "y"}));  // the source keeps its own
    EXPECT_EQ(copy->GetBody()->m_shapeName, "box");
    // The owner must be the new entity; a pointer taken over from the source would tie the
    // component to the archetype.
    EXPECT_EQ(copied->GetOwner().Get(), copy.Get());
}

}  // namespace
