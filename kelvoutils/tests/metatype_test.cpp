/*
 * Checks the type records that drive serializing, copying and creating objects by member name.
 * RegisterMeta specializations fill a MetaType with bases and members, MetaOf hands out that
 * record, and the tests walk it with real objects. A recording serializer turns each walk into a
 * list of strings, so order and arguments can be compared exactly. Other tests build records by
 * hand to copy between two layouts of one type. The full copy may change its source, so the order
 * of steps inside a test matters.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "container.h"
#include "iserializer.h"
#include "kelvopointer.h"
#include "metatype.h"
#include "path.h"
#include "registermeta.h"

namespace {

// Logs every call; while loading it also writes fixed values into targets.
class RecordingSerializer : public KUTL::ISerializer {
public:
    // By default the recorder acts as a writer and leaves the objects it visits unchanged.
    explicit RecordingSerializer(bool loading = false) : m_loading(loading) {}

    bool IsLoading() override { return m_loading; }
    void String(const char* name, std::string* value, const KUTL::MetaMember* member) override {
        Log("String", name, member);
        if (m_loading) *value = "read";
    }
    // Double, UnsignedLong, Long and Bool are logged but leave their target alone even while
    // loading, so a loading test can't expect new values from them.
    void Double(const char* name, double*, const KUTL::MetaMember* member) override { Log("Double", name, member); }
    void Float(const char* name, float* value, const KUTL::MetaMember* member) override {
        Log("Float", name, member);
        if (m_loading) *value = 2.5f;
    }
    void Unsigned(const char* name, uint32_t* value, const KUTL::MetaMember* member) override {
        Log("Unsigned", name, member);
        if (m_loading) *value = 2;
    }
    void UnsignedLong(const char* name, uint32_t*, const KUTL::MetaMember* member) override {
        Log("UnsignedLong", name, member);
    }
    void Long(const char* name, int32_t*, const KUTL::MetaMember* member) override { Log("Long", name, member); }
    void Int(const char* name, int32_t* value, const KUTL::MetaMember* member) override {
        Log("Int", name, member);
        if (m_loading) *value = 7;
    }
    void Bool(const char* name, bool*, const KUTL::MetaMember* member) override { Log("Bool", name, member); }
    // Base groups arrive without a member or object and member groups with both; the logged words
    // "null", "member" and "object" make that difference comparable as text.
    void BeginGroup(const char* name, const char* typeName, const KUTL::MetaMember* member, void* object) override {
        m_calls.push_back(std::string("BeginGroup ") + name + " " + typeName + (member ? " member" : " null") +
                          (object ? " object" : " null"));
        // Null objects are stored too, so an index here equals the position of the group among the
        // BeginGroup calls.
        m_objects.push_back(object);
    }
    void EndGroup() override { m_calls.push_back("EndGroup"); }

    std::vector<std::string> m_calls;
    std::vector<void*> m_objects;

private:
    void Log(const char* op, const char* name, const KUTL::MetaMember* member) {
        m_calls.push_back(std::string(op) + " " + name + (member ? " member" : " null"));
    }
    bool m_loading;
};

}  // namespace

// A small hierarchy with virtual functions: Grand <- Parent <- Child.
namespace metatest {

struct Grand {
    virtual ~Grand() = default;
    int32_t m_g = 1;
};

struct Parent : Grand {
    float m_p = 2.0f;
};

struct Inner {
    float m_x = 0.0f;
};

// Covers the member kinds the tests need: a string, a nested struct, a vector of counted pointers,
// a raw pointer and a private flag. Members added here must also be registered below, and the
// expected call list changes if they are serialized.
class Child : public Parent {
public:
    // The registration below names the private m_hidden, which ordinary outside code could not do.
    KUTL_META_FRIEND(metatest::Child);
    std::string m_name = "child";
    Inner m_inner;
    std::vector<KUTL::KelvoPointer<Child>> m_children;
    Inner* m_node = nullptr;
    // Gives the tests access to the private flag, so that they can see whether a copy carried it
    // over.
    bool& Hidden() { return m_hidden; }

private:
    bool m_hidden = false;
};

}  // namespace metatest

KUTL_DECLARE_META(metatest::Grand)
KUTL_DECLARE_META(metatest::Parent)
KUTL_DECLARE_META(metatest::Inner)
KUTL_DECLARE_META(metatest::Child)

template <>
void KUTL::RegisterMeta<metatest::Grand>(KUTL::MetaType& meta) {
    KUTL_META_MEMBER(meta, metatest::Grand, m_g);
}
template <>
void KUTL::RegisterMeta<metatest::Parent>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<metatest::Grand>());
    KUTL_META_MEMBER(meta, metatest::Parent, m_p);
}
template <>
void KUTL::RegisterMeta<metatest::Inner>(KUTL::MetaType& meta) {
    KUTL_META_MEMBER(meta, metatest::Inner, m_x);
}
template <>
void KUTL::RegisterMeta<metatest::Child>(KUTL::MetaType& meta) {
    // Only the direct base is added. Grand is reached through the record of Parent, which is why
    // it shows up nested inside the Parent group.
    meta.AddBase(KUTL::MetaOf<metatest::Parent>());
    KUTL_META_MEMBER(meta, metatest::Child, m_name);
    KUTL_META_MEMBER(meta, metatest::Child, m_inner);
    KUTL_META_MEMBER(meta, metatest::Child, m_children);
    KUTL_META_MEMBER(meta, metatest::Child, m_node);
    KUTL_META_MEMBER(meta, metatest::Child, m_hidden);
    // The lookup works only once m_hidden has been added, so this line has to follow its
    // registration. Clearing the flag keeps the member in the record but takes it out of
    // serializing and of the serializable copy.
    meta.FindMember("m_hidden")->m_serializable = false;
}

// Child registers before its bases on purpose: records are referred to by address.
KUTL_DEFINE_META(metatest::Child, "Child")
KUTL_DEFINE_META(metatest::Inner, "Inner")
KUTL_DEFINE_META(metatest::Parent, "Parent")
KUTL_DEFINE_META(metatest::Grand, "Grand")

namespace {

using KUTL::MetaMember;
using KUTL::MetaOf;
using KUTL::MetaType;

// The walk opens a group for the base, goes through that base completely, closes the group and
// then visits the type's own members in registration order. Grand is therefore nested in Parent
// and its m_g comes before m_p. The pointer members m_children and m_node are serializable yet
// leave no call, and m_hidden is skipped because of its flag.
TEST(MetaType, SerializeWritesBaseGroupsFirstThenSerializableMembers) {
    metatest::Child child;
    RecordingSerializer recorder;
    MetaOf<metatest::Child>()->Serialize(&child, recorder);
    const std::vector<std::string> expected = {
        "BeginGroup Parent Parent null null",
        "BeginGroup Grand Grand null null",
        "Int m_g member",
        "EndGroup",
        "Float m_p member",
        "EndGroup",
        "String m_name member",
        "BeginGroup m_inner Inner member object",
        "Float m_x member",
        "EndGroup",
    };
    EXPECT_EQ(recorder.m_calls, expected);
    // Groups open in the order Parent, Grand, m_inner, so index 2 is the nested struct, and its
    // object must be the address inside this child.
    EXPECT_EQ(recorder.m_objects[2], &child.m_inner);
}

// Reading uses the same Serialize call; only the serializer decides the direction. The fixed
// values land at each depth: 7 in m_g two bases up, 2.5 in m_p one base up and 2.5 in m_x inside
// the nested struct.
TEST(MetaType, SerializeReadsThroughTheSameWalk) {
    metatest::Child child;
    RecordingSerializer reader(true);
    MetaOf<metatest::Child>()->Serialize(&child, reader);
    EXPECT_EQ(child.m_g, 7);
    EXPECT_EQ(child.m_p, 2.5f);
    EXPECT_EQ(child.m_name, "read");
    EXPECT_EQ(child.m_inner.m_x, 2.5f);
}

// A type counts as its own kind and as each of its bases, but not the other way round. The type of
// a member, Inner, is no base, and names are compared with case.
TEST(MetaType, IsAFollowsBasesDepthFirst) {
    const MetaType* child = MetaOf<metatest::Child>();
    EXPECT_TRUE(child->IsA("Child"));
    EXPECT_TRUE(child->IsA("Parent"));
    EXPECT_TRUE(child->IsA("Grand"));
    EXPECT_FALSE(child->IsA("Inner"));
    EXPECT_FALSE(child->IsA("child"));
    EXPECT_FALSE(MetaOf<metatest::Grand>()->IsA("Child"));
}

// Members of a base are not found through the derived record; a caller has to ask the record of
// the base itself. The name must match in case too.
TEST(MetaType, FindMemberSearchesOwnMembersOnly) {
    const MetaType* child = MetaOf<metatest::Child>();
    EXPECT_NE(child->FindMember("m_name"), nullptr);
    EXPECT_EQ(child->FindMember("m_p"), nullptr);
    EXPECT_EQ(child->FindMember("m_g"), nullptr);
    EXPECT_EQ(child->FindMember("M_NAME"), nullptr);
}

// A repeat is recognized by name and record together. Adding the same record again returns it and
// the count stays 1, while a new record also named "a" is stored as a second one. A lookup by name
// then gives the one added first.
TEST(MetaType, AddMemberKeepsSameNameRecordsButNotTheSamePairTwice) {
    MetaType type("T", 8, nullptr, false);
    MetaMember* first = type.AddMember(new MetaMember("a", "int"));
    EXPECT_EQ(type.AddMember(first), first);
    ASSERT_EQ(type.GetMembers().size(), 1u);
    MetaMember* second = type.AddMember(new MetaMember("a", "float"));
    EXPECT_EQ(type.GetMembers().size(), 2u);
    EXPECT_NE(second, first);
    EXPECT_EQ(type.FindMember("a"), first);
}

// Compares recorded offsets with addresses in a live object. Grand and Parent offsets can be
// measured from the start of the Child because single inheritance places the base part at the
// front, so one object address serves the records of all three types.
TEST(MetaType, OffsetsMatchTheObjectLayoutOfVirtualClasses) {
    metatest::Child child;
    const char* base = reinterpret_cast<const char*>(&child);
    const MetaType* type = MetaOf<metatest::Child>();
    EXPECT_EQ(type->FindMember("m_name")->m_offset, reinterpret_cast<const char*>(&child.m_name) - base);
    EXPECT_EQ(type->FindMember("m_inner")->m_offset, reinterpret_cast<const char*>(&child.m_inner) - base);
    EXPECT_EQ(MetaOf<metatest::Grand>()->FindMember("m_g")->m_offset,
              reinterpret_cast<const char*>(&child.m_g) - base);
    EXPECT_EQ(MetaOf<metatest::Parent>()->FindMember("m_p")->m_offset,
              reinterpret_cast<const char*>(&child.m_p) - base);

    KUTL::Container container;
    const char* cbase = reinterpret_cast<const char*>(&container);
    // The array name already yields the address of its first element, so no address operator is
    // used here.
    EXPECT_EQ(container.GetMeta()->FindMember("m_arrayInt")->m_offset,
              reinterpret_cast<const char*>(container.m_arrayInt) - cbase);
}

// The serializable flag governs both Serialize and CopySerializableMembers, while CopyMembers
// ignores it. With source.Hidden() set to true, the first copy keeps its default false and the
// second gets true.
TEST(MetaType, NonSerializableMemberIsCopiedOnlyByCopyMembers) {
    const MetaType* type = MetaOf<metatest::Child>();
    metatest::Child source;
    source.m_name = "source";
    source.Hidden() = true;

    RecordingSerializer recorder;
    type->Serialize(&source, recorder);
    for (const std::string& call : recorder.m_calls) EXPECT_EQ(call.find("m_hidden"), std::string::npos);

    metatest::Child serializableCopy;
    type->CopySerializableMembers(&serializableCopy, &source, type);
    EXPECT_EQ(serializableCopy.m_name, "source");
    EXPECT_FALSE(serializableCopy.Hidden());

    metatest::Child fullCopy;
    type->CopyMembers(&fullCopy, &source, type);
    EXPECT_EQ(fullCopy.m_name, "source");
    EXPECT_TRUE(fullCopy.Hidden());
}

// Two hand-built records of one type, as an old and a rebuilt module would
// have them: "count" changed its size, "values" moved.
struct OldThing {
    int32_t count = 0;
    std::vector<int32_t> values;
    int32_t base = 0;
};
struct NewThing {
    std::vector<int32_t> values;
    double count = 0.0;
    int32_t base = 0;
};

// Copying runs on the destination's record and looks up each member by name in the source's
// record, so the different offsets of "values" do no harm. A member whose size differs keeps the
// destination's value, and bases are paired by name as well.
TEST(MetaType, CopyBetweenRecordsMatchesByNameAndSkipsSizeChanges) {
    MetaType oldBase("Base", 4, nullptr, false);
    KUTL::AddMember<OldThing>(oldBase, "base", &OldThing::base);
    MetaType newBase("Base", 4, nullptr, false);
    KUTL::AddMember<NewThing>(newBase, "base", &NewThing::base);
    MetaType unrelatedBase("Other", 4, nullptr, false);
    KUTL::AddMember<OldThing>(unrelatedBase, "base", &OldThing::base);

    MetaType oldType("Thing", sizeof(OldThing), nullptr, false);
    oldType.AddBase(&oldBase);
    KUTL::AddMember<OldThing>(oldType, "count", &OldThing::count);
    KUTL::AddMember<OldThing>(oldType, "values", &OldThing::values);
    MetaType newType("Thing", sizeof(NewThing), nullptr, false);
    newType.AddBase(&newBase);
    KUTL::AddMember<NewThing>(newType, "values", &NewThing::values);
    KUTL::AddMember<NewThing>(newType, "count", &NewThing::count);

    OldThing source;
    source.count = 9;
    source.values = {1, 2, 3};
    source.base = 4;
    NewThing destination;
    // These starting values differ from the source, so a skipped member and a swapped one can both
    // be recognized afterwards.
    destination.values = {8};
    destination.count = 0.5;

    // The full copy exchanges vectors instead of duplicating them: the destination ends with 1, 2,
    // 3 and the source with the 8 the destination held before. Callers can't count on the source
    // being unchanged.
    newType.CopyMembers(&destination, &source, &oldType);
    EXPECT_EQ(destination.count, 0.5);  // 4 bytes against 8: skipped
    EXPECT_EQ(destination.values, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(source.values, (std::vector<int32_t>{8}));  // swapped
    EXPECT_EQ(destination.base, 4);

    NewThing copy;
    // The swap above left 8 in the source, so it gets new contents before the second kind of copy
    // is tried.
    source.values = {5, 6};
    newType.CopySerializableMembers(&copy, &source, &oldType);
    EXPECT_EQ(copy.values, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(source.values, (std::vector<int32_t>{5, 6}));  // assigned, not moved

    // Both types are named "Thing", but their bases are "Base" and "Other". Since the base names
    // don't match, the base member stays 0 although the source holds 4 and both bases have a
    // member called "base".
    MetaType otherType("Thing", sizeof(NewThing), nullptr, false);
    otherType.AddBase(&newBase);
    MetaType sourceWithOtherBase("Thing", sizeof(OldThing), nullptr, false);
    sourceWithOtherBase.AddBase(&unrelatedBase);
    NewThing untouched;
    otherType.CopyMembers(&untouched, &source, &sourceWithOtherBase);
    EXPECT_EQ(untouched.base, 0);
}

TEST(MetaMember, SpacesInTypeNamesBecomeUnderscores) {
    EXPECT_EQ(MetaMember("m", "unsigned int").m_typeName, "unsigned_int");
    EXPECT_EQ(MetaMember("m", "int").m_typeName, "int");
    const MetaMember* vec = MetaOf<KUTL::Container>()->FindMember("m_intVec");
    EXPECT_EQ(vec->m_typeName.find(' '), std::string::npos);
    // A reverse search limited to position 0 is a test for the start of the text. The rest of the
    // name depends on how the standard library spells the allocator, so it is only checked for
    // spaces.
    EXPECT_EQ(vec->m_typeName.rfind("std::vector<int,", 0), 0u) << vec->m_typeName;
}

// The tag is compared whole: "isColorVectorX" contains the right word and still does not count.
// Further tags beside the right one do no harm.
TEST(MetaMember, IsColorVectorNeedsTheExactTag) {
    MetaMember member("m_color", "Vector3");
    EXPECT_FALSE(member.IsColorVector());
    member.m_tags.push_back("isColorVectorX");
    EXPECT_FALSE(member.IsColorVector());
    member.m_tags.push_back("isColorVector");
    EXPECT_TRUE(member.IsColorVector());
}

// Pins the name, size and plain-data flag of the basic records, along with the presence of a
// creator. "long" is fetched by its own function because it has the same 4-byte integer type as
// "int", for which MetaOf already gives a different record.
TEST(MetaRegistration, ScalarAndPathRecords) {
    struct Row {
        const MetaType* type;
        const char* name;
        int32_t size;
        bool plain;
    };
    const Row rows[] = {
        {MetaOf<bool>(), "bool", 1, true},
        {MetaOf<int32_t>(), "int", 4, true},
        {MetaOf<uint32_t>(), "unsigned", 4, true},
        {KUTL::LongMetaType(), "long", 4, true},
        {MetaOf<char>(), "char", 1, true},
        {MetaOf<float>(), "float", 4, true},
        {MetaOf<double>(), "double", 8, true},
        {MetaOf<std::string>(), "string", static_cast<int32_t>(sizeof(std::string)), true},
        {MetaOf<KUTL::Path>(), "Path", static_cast<int32_t>(sizeof(KUTL::Path)), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.type->GetName(), row.name);
        EXPECT_EQ(row.type->GetSize(), row.size) << row.name;
        EXPECT_EQ(row.type->IsPlainData(), row.plain) << row.name;
        EXPECT_NE(row.type->GetCreator(), nullptr) << row.name;
    }
    // Members are kept as pairs of name and record in registration order, so the indexes below
    // depend on that order.
    const auto& pathMembers = MetaOf<KUTL::Path>()->GetMembers();
    ASSERT_EQ(pathMembers.size(), 2u);
    EXPECT_EQ(pathMembers[0].first, "m_path");
    EXPECT_EQ(pathMembers[1].first, "m_workingDirectory");
    EXPECT_EQ(pathMembers[1].second->m_type, MetaOf<std::string>());
}

// For a vector the recorded type is that of its elements and the hint says "vector", while the
// size is that of the whole vector object. The counted pointer and the array have no type record
// and are told apart by hint and flags.
TEST(MetaRegistration, ContainerMembersByKind) {
    struct Row {
        const char* name;
        const MetaType* type;
        uint16_t flags;
        const char* hint;
        int32_t size;
    };
    const Row rows[] = {
        {"m_i", MetaOf<int32_t>(), 0, "", 4},
        {"m_f", MetaOf<float>(), 0, "", 4},
        {"m_intVec", MetaOf<int32_t>(), 0, "vector", sizeof(std::vector<int32_t>)},
        {"m_floatVec", MetaOf<float>(), 0, "vector", sizeof(std::vector<float>)},
        {"m_kelvoInt", nullptr, 0, "uptr", sizeof(KUTL::KelvoPointer<int>)},
        {"m_arrayInt", nullptr, 256, "", 16},
    };
    const MetaType* type = MetaOf<KUTL::Container>();
    EXPECT_EQ(type->GetName(), "Container");
    EXPECT_FALSE(type->IsPlainData());
    // The rows are matched to members by index, so a member added to Container needs a row at the
    // same position.
    ASSERT_EQ(type->GetMembers().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const MetaMember* member = type->GetMembers()[i].second;
        EXPECT_EQ(member->m_name, rows[i].name);
        EXPECT_EQ(member->m_type, rows[i].type) << rows[i].name;
        EXPECT_EQ(member->m_flags, rows[i].flags) << rows[i].name;
        EXPECT_EQ(member->m_hint, rows[i].hint) << rows[i].name;
        EXPECT_EQ(member->m_size, rows[i].size) << rows[i].name;
        EXPECT_TRUE(member->m_serializable);
    }
}

// The serialize callbacks are called directly to show that pointer members write nothing even when
// they hold something. Copying still handles them.
TEST(MetaRegistration, PointerMembersAreNotWrittenButCopied) {
    const MetaType* type = MetaOf<metatest::Child>();
    const MetaMember* children = type->FindMember("m_children");
    const MetaMember* node = type->FindMember("m_node");
    EXPECT_EQ(children->m_hint, "uptr");
    EXPECT_EQ(node->m_hint, "");
    EXPECT_EQ(node->m_flags, 0);
    EXPECT_EQ(node->m_type, nullptr);
    metatest::Child child;
    child.m_children.emplace_back();
    metatest::Inner inner;
    child.m_node = &inner;
    RecordingSerializer recorder;
    children->m_serialize("m_children", &child.m_children, recorder, children);
    node->m_serialize("m_node", &child.m_node, recorder, node);
    EXPECT_TRUE(recorder.m_calls.empty());

    metatest::Child copy;
    type->CopySerializableMembers(&copy, &child, type);
    // The raw pointer is copied as an address, so both objects refer to the same Inner and it must
    // outlive them; the pointee is not duplicated.
    EXPECT_EQ(copy.m_node, &inner);
    EXPECT_EQ(copy.m_children.size(), 1u);
}

// Runs the full copy over each kind of member in Container: plain values and array elements are
// copied, and the vector is swapped, which leaves the destination's former 7 in the source.
TEST(MetaRegistration, ContainerCopyCallbacks) {
    const MetaType* type = MetaOf<KUTL::Container>();
    KUTL::Container source;
    source.m_i = 3;
    source.m_intVec = {1, 2};
    source.m_kelvoInt = KUTL::KelvoPointer<int>(new int(42));
    source.m_arrayInt[2] = 9;
    KUTL::Container destination;
    destination.m_intVec = {7};

    type->CopyMembers(&destination, &source, type);
    EXPECT_EQ(destination.m_i, 3);
    EXPECT_EQ(destination.m_intVec, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(source.m_intVec, (std::vector<int32_t>{7}));
    EXPECT_EQ(destination.m_kelvoInt.GetReferenceCount(), source.m_kelvoInt.GetReferenceCount());
    EXPECT_EQ(destination.m_arrayInt[2], 9);
}

// The creator works on untyped pointers, so the caller must cast to the type the record belongs to
// and hand the object back to that same creator. New gives a default object, Copy duplicates one
// including its counted pointer, and Delete accepts null.
TEST(MetaRegistration, CreatorMakesCopiesAndDeletes) {
    KUTL::MetaNotPOD* creator = MetaOf<KUTL::Container>()->GetCreator();
    auto* made = static_cast<KUTL::Container*>(creator->New());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->m_intVec.empty());
    EXPECT_EQ(made->m_kelvoInt.Get(), nullptr);
    made->m_kelvoInt = KUTL::KelvoPointer<int>(new int(5));
    made->m_floatVec = {1.5f};
    auto* copy = static_cast<KUTL::Container*>(creator->Copy(made));
    EXPECT_EQ(copy->m_floatVec, made->m_floatVec);
    EXPECT_EQ(copy->m_kelvoInt.GetReferenceCount(), made->m_kelvoInt.GetReferenceCount());
    // The original goes first, and the copy is still deleted on its own afterwards, so the two
    // have separate lifetimes.
    creator->Delete(made);
    creator->Delete(copy);
    creator->Delete(nullptr);

    KUTL::MetaNotPOD* scalar = MetaOf<int32_t>()->GetCreator();
    void* value = scalar->New();
    // New gives a zeroed scalar, not an uninitialized one.
    EXPECT_EQ(*static_cast<int32_t*>(value), 0);
    scalar->Delete(value);
}

}  // namespace
