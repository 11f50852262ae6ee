/*
 * Drives KENG::Factory and the constructor objects it holds: creating by name and by id, looking
 * types up, and above all swapping one constructor for another while instances are alive. The
 * fixture fills a fresh Factory with the program's static constructors and empties them again at
 * teardown, since they outlast a test and the Factory does not. The swap tests hand
 * AddConstructors a second constructor under a known type name, then compare the replacements with
 * what the old instances held. Constructors built inside a test live on its stack, so their
 * instances must be gone before the test body returns.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "delegate.h"

#include "engine/engine.h"
#include "enginetest/headlessengine.h"

class Widget;
class WidgetV2;
// The metadata declarations stand ahead of the classes because the inline GetMeta bodies below
// already use MetaOf for these types.
KUTL_DECLARE_META(Widget)
KUTL_DECLARE_META(WidgetV2)

// A type with one member of every kind the swap must carry over.
class Widget : public KENG::ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override { return KUTL::MetaOf<Widget>(); }
    void Initialize() override { ++m_initializeCount; }

    int32_t m_count = 0;
    float m_weight = 0.0f;
    std::string m_label;
    std::vector<int32_t> m_numbers;
    std::vector<std::string> m_words;
    std::map<std::string, int32_t> m_table;
    // The swap test writes and reads element 2, so a copy that took just the front of the array
    // would show.
    int32_t m_fixed[3] = {0, 0, 0};
    // Left out of RegisterMeta, so the swap has no description of it to carry. The 1 that the swap
    // test reads on a replacement therefore comes from one Initialize call on that new object.
    int m_initializeCount = 0;
};

template <>
void KUTL::RegisterMeta<Widget>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
    KUTL_META_MEMBER(meta, Widget, m_count);
    KUTL_META_MEMBER(meta, Widget, m_weight);
    KUTL_META_MEMBER(meta, Widget, m_label);
    KUTL_META_MEMBER(meta, Widget, m_numbers);
    KUTL_META_MEMBER(meta, Widget, m_words);
    KUTL_META_MEMBER(meta, Widget, m_table);
    KUTL_META_MEMBER(meta, Widget, m_fixed);
}
KENG_REGISTER_ENGINE_TYPE(Widget, "Widget")

// The rebuilt Widget: the same type name, a member added in front (so every
// offset moves) and one member of another size.
class WidgetV2 : public KENG::ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override { return KUTL::MetaOf<WidgetV2>(); }
    void Initialize() override { ++m_initializeCount; }

    // Widget has no member of this name, so after a swap it must still hold its default of 0.0.
    double m_added = 0.0;
    // The shared members stand in a different order from Widget's. Values reach the right place if
    // they are matched by name, not by position or offset.
    std::map<std::string, int32_t> m_table;
    std::vector<std::string> m_words;
    std::vector<int32_t> m_numbers;
    std::string m_label;
    double m_weight = 0.0;  // was a float
    int32_t m_count = 0;
    int32_t m_fixed[3] = {0, 0, 0};
    int m_initializeCount = 0;
};

template <>
void KUTL::RegisterMeta<WidgetV2>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
    KUTL_META_MEMBER(meta, WidgetV2, m_added);
    KUTL_META_MEMBER(meta, WidgetV2, m_table);
    KUTL_META_MEMBER(meta, WidgetV2, m_words);
    KUTL_META_MEMBER(meta, WidgetV2, m_numbers);
    KUTL_META_MEMBER(meta, WidgetV2, m_label);
    KUTL_META_MEMBER(meta, WidgetV2, m_weight);
    KUTL_META_MEMBER(meta, WidgetV2, m_count);
    KUTL_META_MEMBER(meta, WidgetV2, m_fixed);
}
// Defines the metadata under the name "Widget" without registering a constructor. The type table
// therefore keeps one "Widget" entry, and the swap test supplies the second constructor itself.
KUTL_DEFINE_META(WidgetV2, "Widget")

namespace {

struct DestructionLog {
    // The list is a function-local static, so entries pile up across tests in the same run. A test
    // that compares the log has to clear it first.
    static std::vector<std::string>& Entries() {
        static std::vector<std::string> entries;
        return entries;
    }
};

class Gadget : public KENG::ReferenceObject {
public:
    // The suffix tells an instance retired by a swap from one destroyed in the ordinary way: "g2
    // replaced" against plain "g2".
    ~Gadget() override {
        DestructionLog::Entries().push_back(m_objectName + (m_replaced ? " replaced" : ""));
    }
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace

// The unnamed namespace is closed here because a specialization of KUTL::RegisterMeta must stand
// in a namespace that encloses KUTL. GetMeta is defined out of the class for the same reason: it
// has to follow the declaration above it.
KUTL_DECLARE_META(Gadget)
KUTL::MetaType* Gadget::GetMeta() const { return KUTL::MetaOf<Gadget>(); }
template <>
void KUTL::RegisterMeta<Gadget>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KENG_REGISTER_ENGINE_TYPE(Gadget, "Gadget")

// Described but not registered: handed to the Factory by hand.
class Sprocket;
KUTL_DECLARE_META(Sprocket)
class Sprocket : public KENG::ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override { return KUTL::MetaOf<Sprocket>(); }
};
template <>
void KUTL::RegisterMeta<Sprocket>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::ReferenceObject>());
}
KUTL_DEFINE_META(Sprocket, "Sprocket")

namespace {

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture keeps its own vector, but the pointers in it lead to static constructors
        // shared by the tests. Instances left in them would be seen by the next test.
        m_constructors = KENG::EngineModuleInterface::Instance().GetConstructors();
        m_factory.AddConstructors(&m_constructors);
    }
    void TearDown() override {
        // Leave no instance behind in the static constructors.
        std::vector<uint32_t> ids;
        // The ids are copied out first, so that the loop does not walk m_liveObjects while
        // DestroyObject is changing it.
        for (const auto& [id, object] : m_factory.m_liveObjects) ids.push_back(id);
        for (uint32_t id : ids) m_factory.DestroyObject(id);
    }

    KENG::Factory m_factory;
    std::vector<KENG::IEngineObjectConstructor*> m_constructors;
};

// If the first id is 5, the three objects get 5, 6 and 7. Destroying 6 leaves a gap, and the next
// object gets 8: neither the freed id nor a count of live objects decides the new one.
TEST_F(FactoryTest, ObjectIdsCountUpAndSkipNothingReused) {
    auto a = m_factory.Create("Gadget");
    auto b = m_factory.Create("Gadget");
    auto c = m_factory.Create("Gadget");
    ASSERT_TRUE(a.Get() && b.Get() && c.Get());
    const uint32_t first = a->m_objectID;
    EXPECT_EQ(b->m_objectID, first + 1);
    EXPECT_EQ(c->m_objectID, first + 2);
    m_factory.DestroyObject(first + 1);
    EXPECT_EQ(b.Get(), nullptr);
    auto d = m_factory.Create("Gadget");
    EXPECT_EQ(d->m_objectID, first + 3);
    // Every object created shares the Factory's injector.
    EXPECT_EQ(d->m_injector.GetReferenceCount(), m_factory.m_injector.GetReferenceCount());
}

TEST_F(FactoryTest, TypeIdsFollowRegistrationOrder) {
    const auto& table = m_factory.GetConstructors();
    ASSERT_EQ(table.size(), m_constructors.size());
    // A type id is the constructor's index in the table, and three places must agree on it: the
    // position, GetConstructorId and FindTypeId. The odd starting value 99999 makes a lookup that
    // writes nothing fail the comparison.
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i]->GetConstructorId(), static_cast<int>(i));
        uint32_t id = 99999;
        ASSERT_TRUE(m_factory.FindTypeId(table[i]->GetName(), id));
        EXPECT_EQ(id, i);
    }
    // This program's own types registered before the engine's.
    EXPECT_STREQ(table[0]->GetName(), "Widget");
    EXPECT_STREQ(table[1]->GetName(), "Gadget");
    EXPECT_STREQ(table[2]->GetName(), "Component");
    EXPECT_STREQ(table.back()->GetName(), "Trigger");

    // Id 1 is "Gadget" by the order checked just above, so a change in registration order breaks
    // this line too.
    auto byId = m_factory.CreateById(1);
    ASSERT_NE(byId.Get(), nullptr);
    EXPECT_STREQ(byId->GetMeta()->GetName().c_str(), "Gadget");
    // The table's size is the first id past the end, the tightest out-of-range case.
    EXPECT_EQ(m_factory.CreateById(static_cast<uint32_t>(table.size())).Get(), nullptr);
}

TEST_F(FactoryTest, UnknownNamesChangeNothing) {
    const size_t types = m_factory.m_typeIds.size();
    // A failed lookup must leave the caller's variable alone, so it starts at a value that can be
    // recognised afterwards.
    uint32_t id = 7;
    EXPECT_FALSE(m_factory.FindTypeId("NoSuchType", id));
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(m_factory.Create("NoSuchType").Get(), nullptr);
    // Guards against a lookup that inserts the missing name, as operator[] on a map would.
    EXPECT_EQ(m_factory.m_typeIds.size(), types);
    EXPECT_EQ(m_factory.GetNumberLiveObjects(), 0u);
    m_factory.DestroyObject(123456);  // not live: nothing happens
    EXPECT_EQ(m_factory.GetConstructors().size(), types);
}

TEST_F(FactoryTest, NewNamesAreOnlyAppended) {
    auto gadget = m_factory.Create("Gadget");
    const size_t types = m_factory.GetConstructors().size();
    KENG::EngineObjectConstructor<Sprocket> added(nullptr, KUTL::MetaOf<Sprocket>(), false);
    std::vector<KENG::IEngineObjectConstructor*> incoming{&added};
    m_factory.AddConstructors(&incoming);

    ASSERT_EQ(m_factory.GetConstructors().size(), types + 1);
    EXPECT_EQ(m_factory.GetConstructors().back(), &added);
    // With n types in the table the newcomer gets id n, so ids handed out earlier keep their
    // meaning.
    EXPECT_EQ(added.GetConstructorId(), static_cast<int>(types));
    EXPECT_EQ(added.GetNumberInstances(), 0u);
    EXPECT_TRUE(m_factory.m_instanceLists["Sprocket"].empty());
    EXPECT_NE(gadget.Get(), nullptr);  // nothing else was touched

    auto sprocket = m_factory.Create("Sprocket");
    ASSERT_NE(sprocket.Get(), nullptr);
    EXPECT_EQ(sprocket->m_constructor, &added);
    // Destroyed by hand because added goes out of scope before TearDown runs, and the object's
    // m_constructor points at it.
    m_factory.DestroyObject(sprocket->m_objectID);
}

TEST_F(FactoryTest, DerivedTypesFollowMetadataBases) {
    auto names = [](const std::vector<KUTL::MetaType*>& types) {
        std::vector<std::string> out;
        for (auto* t : types) out.push_back(t->GetName());
        return out;
    };
    const auto components = names(m_factory.GetDerivedTypes("Component"));
    EXPECT_EQ(std::count(components.begin(), components.end(), "Component"), 0);
    // A count of 1 demands that the name is present and not repeated, while leaving room for
    // further component types. The systems below are compared as a full list, sorted first so that
    // table order does not matter.
    for (const char* expected : {"Transform", "Body", "Model", "Camera", "SplineCamera", "PlayerCamera", "Trigger"})
        EXPECT_EQ(std::count(components.begin(), components.end(), expected), 1) << expected;
    EXPECT_EQ(std::count(components.begin(), components.end(), "Entity"), 0);

    auto systems = names(m_factory.GetDerivedTypes("System"));
    std::sort(systems.begin(), systems.end());
    EXPECT_EQ(systems, (std::vector<std::string>{"Editor", "Graphics", "Physics"}));

    const auto cameras = names(m_factory.GetDerivedTypes("Camera"));
    // SplineCamera is listed under Component above but must be missing here: bases come from the
    // metadata, not from likeness of names.
    EXPECT_EQ(std::count(cameras.begin(), cameras.end(), "SplineCamera"), 0);
    EXPECT_EQ(std::count(cameras.begin(), cameras.end(), "EditorCamera"), 1);
}

// Three Widgets are filled with values that depend on i, then the constructor is replaced. For i =
// 1 the new object must be "w1" with count 11, label "label1", numbers {1, 2, 3} and m_fixed[2] of
// 41, so a mix-up between instances is visible.
TEST_F(FactoryTest, SwapReplacesLiveInstancesAndCarriesMembers) {
    std::vector<KUTL::KelvoPointer<Widget>> old;
    for (int i = 0; i < 3; ++i) {
        auto widget = m_factory.Create("Widget").DynamicCast<Widget>();
        ASSERT_NE(widget.Get(), nullptr);
        widget->m_objectName = "w" + std::to_string(i);
        widget->m_count = 10 + i;
        widget->m_weight = 1.5f;
        widget->m_label = "label" + std::to_string(i);
        widget->m_numbers = {i, i + 1, i + 2};
        widget->m_words = {"alpha", "beta"};
        widget->m_table = {{"k", i}};
        widget->m_fixed[2] = 40 + i;
        old.push_back(widget);
    }
    std::vector<uint32_t> ids;
    // Read before the swap, because the pointers in old are empty once their objects are
    // destroyed.
    for (auto& w : old) ids.push_back(w->m_objectID);

    KENG::EngineObjectConstructor<WidgetV2> rebuilt(nullptr, KUTL::MetaOf<WidgetV2>(), false);
    int signalled = 0;
    struct Counter {
        int* count;
        void Hit() { ++*count; }
    } counter{&signalled};
    m_factory.m_constructorsChanged.Connect(KUTL::MakeDelegate(&counter, &Counter::Hit));

    std::vector<KENG::IEngineObjectConstructor*> incoming{&rebuilt};
    m_factory.AddConstructors(&incoming);

    // One AddConstructors call gives one signal, although three instances were replaced.
    EXPECT_EQ(signalled, 1);
    EXPECT_EQ(m_factory.m_phase, 0);
    for (auto& w : old) EXPECT_EQ(w.Get(), nullptr);  // the old ones are gone

    uint32_t typeId = 0;
    ASSERT_TRUE(m_factory.FindTypeId("Widget", typeId));
    // The rebuilt constructor takes over the old one's slot, so the type id for "Widget" stays
    // valid.
    EXPECT_EQ(m_factory.GetConstructors()[typeId], &rebuilt);
    EXPECT_EQ(rebuilt.GetConstructorId(), static_cast<int>(typeId));
    ASSERT_EQ(rebuilt.GetNumberInstances(), 3u);
    ASSERT_EQ(m_factory.m_instanceLists["Widget"].size(), 3u);

    for (uint32_t i = 0; i < 3; ++i) {
        auto fresh = rebuilt.GetInstance(i).DynamicCast<WidgetV2>();
        ASSERT_NE(fresh.Get(), nullptr);
        EXPECT_EQ(fresh->m_objectName, "w" + std::to_string(i));
        EXPECT_EQ(fresh->m_objectID, ids[i]);
        EXPECT_EQ(fresh->m_constructionID, i);
        EXPECT_EQ(fresh->m_initializeCount, 1);
        EXPECT_EQ(fresh->m_count, static_cast<int32_t>(10 + i));
        EXPECT_EQ(fresh->m_label, "label" + std::to_string(i));
        EXPECT_EQ(fresh->m_numbers, (std::vector<int32_t>{int32_t(i), int32_t(i + 1), int32_t(i + 2)}));
        EXPECT_EQ(fresh->m_words, (std::vector<std::string>{"alpha", "beta"}));
        EXPECT_EQ(fresh->m_table, (std::map<std::string, int32_t>{{"k", int32_t(i)}}));
        EXPECT_EQ(fresh->m_fixed[2], static_cast<int32_t>(40 + i));
        EXPECT_EQ(fresh->m_weight, 0.0);  // size changed: not copied
        EXPECT_EQ(fresh->m_added, 0.0);
        // The live table follows the replacement.
        EXPECT_EQ(m_factory.FindObject(ids[i]).Get(), fresh.Get());
    }

    // Creating by the name now uses the new constructor; destroying a carried
    // id destroys the replacement.
    auto next = m_factory.Create("Widget");
    EXPECT_NE(next.DynamicCast<WidgetV2>().Get(), nullptr);
    // Taken before the destruction, because the instance list closes its gaps and index 0 then
    // holds another object.
    auto first = rebuilt.GetInstance(0);
    m_factory.DestroyObject(ids[0]);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(rebuilt.GetNumberInstances(), 3u);  // two survivors and the new one

    // Empties rebuilt while it still exists. Left to TearDown, these objects would outlive the
    // constructor they belong to.
    std::vector<uint32_t> live;
    for (const auto& [id, object] : m_factory.m_liveObjects) live.push_back(id);
    for (uint32_t id : live) m_factory.DestroyObject(id);
    EXPECT_EQ(rebuilt.GetNumberInstances(), 0u);
}

// Retiring from the end means that no remaining instance has to move in the dense list, so indices
// stay steady while the old constructor is emptied.
TEST_F(FactoryTest, SwapRetiresOldInstancesLastFirst) {
    for (const char* name : {"g0", "g1", "g2"}) m_factory.Create("Gadget")->m_objectName = name;
    KENG::IEngineObjectConstructor* original = m_factory.FindConstructor("Gadget");
    ASSERT_NE(original, nullptr);

    // A second constructor of the same type stands for a rebuilt one.
    KENG::EngineObjectConstructor<Gadget> rebuilt(nullptr, KUTL::MetaOf<Gadget>(), false);
    std::vector<KENG::IEngineObjectConstructor*> incoming{&rebuilt};
    // Gadgets from earlier tests wrote to the same log when they were destroyed.
    DestructionLog::Entries().clear();
    m_factory.AddConstructors(&incoming);

    EXPECT_EQ(DestructionLog::Entries(), (std::vector<std::string>{"g2 replaced", "g1 replaced", "g0 replaced"}));
    EXPECT_EQ(original->GetNumberInstances(), 0u);
    EXPECT_EQ(rebuilt.GetNumberInstances(), 3u);

    // Hand the original back so the static constructor holds the instances
    // that the fixture's teardown destroys.
    std::vector<KENG::IEngineObjectConstructor*> back{original};
    m_factory.AddConstructors(&back);
    EXPECT_EQ(rebuilt.GetNumberInstances(), 0u);
    EXPECT_EQ(original->GetNumberInstances(), 3u);
}

TEST_F(FactoryTest, EmptyLiveEntryIsLeftAlone) {
    auto gadget = m_factory.Create("Gadget");
    const uint32_t id = gadget->m_objectID;
    // Destroyed behind the Factory's back: the live entry reads empty.
    gadget->m_constructor->DestroyInstance(gadget->m_constructionID);
    ASSERT_EQ(m_factory.FindObject(id).Get(), nullptr);
    m_factory.DestroyObject(id);  // must not fail
    EXPECT_EQ(m_factory.FindObject(id).Get(), nullptr);
}

TEST(ConstructorObject, InstanceListStaysDense) {
    KENG::EngineObjectConstructor<Gadget> constructor(nullptr, KUTL::MetaOf<Gadget>(), false);
    std::vector<KUTL::KelvoPointer<KENG::EngineObject>> made;
    for (int i = 0; i < 3; ++i) made.push_back(constructor.Construct());
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(made[i]->m_constructionID, i);
        EXPECT_EQ(made[i]->m_constructor, &constructor);
    }
    // Removing index 0 moves the last instance into the hole: {0, 1, 2} becomes {2, 1}, and
    // made[2] must be told its new m_constructionID of 0. Without that update a later
    // DestroyInstance with its id would hit the wrong slot.
    constructor.DestroyInstance(0);
    EXPECT_EQ(made[0].Get(), nullptr);
    EXPECT_EQ(made[2]->m_constructionID, 0u);
    EXPECT_EQ(constructor.GetNumberInstances(), 2u);

    constructor.DestroyInstance(1);  // the last: nothing moves
    EXPECT_EQ(made[1].Get(), nullptr);
    EXPECT_EQ(made[2]->m_constructionID, 0u);
    constructor.DestroyInstance(5);  // out of range: nothing
    EXPECT_EQ(constructor.GetNumberInstances(), 1u);

    EXPECT_EQ(constructor.GetInstance(9).Get(), nullptr);
    // An index past the end yields a record with null members, so callers have to test it before
    // use.
    KENG::InstanceRecord none = constructor.GetInstanceRecord(9);
    EXPECT_EQ(none.m_meta, nullptr);
    EXPECT_EQ(none.m_object, nullptr);
    // Removes made[2], which has sat in slot 0 since the first removal, before the local
    // constructor is destroyed.
    constructor.DestroyInstance(0);
}

}  // namespace
