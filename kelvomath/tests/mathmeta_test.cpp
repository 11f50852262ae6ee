/*
 * Checks the metadata registered for the math types from three sides: the records themselves, the
 * calls they make on a serializer, and a save and load through real XML. RecordingSerializer
 * stands in for a file by logging calls as strings, which tests compare with an expected list. The
 * helper templates fetch a type's record through MetaOf, so they work for any registered type.
 * Placement, registered here as well, combines all six math types for the final round trip.
 */
#include "mathexpect.h"
#include "matrix3.h"
#include "matrix4.h"
#include "quaternion.h"
#include "registermeta.h"
#include "sphere.h"
#include "vector3.h"
#include "vector4.h"
#include "xmlserializer.h"

#include <testsupport/tempdir.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Logs every call; while loading it answers counts with `loadCount` and values with 7.
class RecordingSerializer : public KUTL::ISerializer
{
public:
    // The defaults give a writing serializer, which logs and leaves the values alone.
    explicit RecordingSerializer(bool loading = false, uint32_t loadCount = 0)
        : m_loading(loading), m_loadCount(loadCount)
    {
    }

    bool IsLoading() override { return m_loading; }
    void String(const char* name, std::string*, const KUTL::MetaMember*) override { Log("String", name); }
    void Double(const char* name, double*, const KUTL::MetaMember*) override { Log("Double", name); }
    void Float(const char* name, float* value, const KUTL::MetaMember*) override
    {
        Log("Float", name);
        if (m_loading)
            *value = 7.0f;
    }
    void Unsigned(const char* name, uint32_t* value, const KUTL::MetaMember*) override
    {
        // Logged before the loading answer replaces it, so the log shows the count the caller
        // passed in: 9 in the oversized case below, although 40 is handed back.
        Log("Unsigned", name + ("=" + std::to_string(*value)));
        if (m_loading)
            *value = m_loadCount;
    }
    void UnsignedLong(const char* name, uint32_t*, const KUTL::MetaMember*) override { Log("UnsignedLong", name); }
    void Long(const char* name, int32_t*, const KUTL::MetaMember*) override { Log("Long", name); }
    void Int(const char* name, int32_t*, const KUTL::MetaMember*) override { Log("Int", name); }
    void Bool(const char* name, bool*, const KUTL::MetaMember*) override { Log("Bool", name); }
    void BeginGroup(const char* name, const char* typeName, const KUTL::MetaMember*, void*) override
    {
        // Yields entries such as "Begin center:Vector3", so the expected lists check the type name
        // too.
        Log("Begin", std::string(name) + ":" + typeName);
    }
    // The empty name leaves a trailing space, which is why expected lists contain "End ".
    void EndGroup() override { Log("End", ""); }

    std::vector<std::string> calls;

private:
    void Log(const char* what, const std::string& name) { calls.push_back(std::string(what) + " " + name); }

    bool m_loading;
    uint32_t m_loadCount;
};

// Builds the log expected for a float array: `count` is the number logged for the count entry,
// `elements` how many floats must follow it.
std::vector<std::string> ArrayCalls(int elements, int count)
{
    std::vector<std::string> calls = {"Begin data:Array", "Unsigned count=" + std::to_string(count)};
    for (int n = 0; n < elements; ++n)
        calls.push_back("Float Element" + std::to_string(n));
    calls.push_back("End ");
    return calls;
}

template <typename T>
std::vector<std::string> MemberNames()
{
    std::vector<std::string> names;
    for (const auto& [name, member] : KUTL::MetaOf<T>()->GetMembers())
        names.push_back(name);
    return names;
}

template <typename T>
T MadeByCreator()
{
    // The bytes are copied out before Delete, because the object belongs to the creator's New and
    // Delete pair. Copying with memcpy requires T to be trivially copyable.
    KUTL::MetaNotPOD* creator = KUTL::MetaOf<T>()->GetCreator();
    void* object = creator->New();
    T value;
    std::memcpy(&value, object, sizeof(T));
    creator->Delete(object);
    return value;
}

// Stricter than the types' own comparison: no tolerance, and the w of a Vector3 counts too.
template <typename T>
bool BitEqual(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}

TEST(MathMeta, RecordsDescribeTheValueTypes)
{
    // The actual names are gathered in the table because MemberNames needs the type as a template
    // argument, while the loop has just a MetaType pointer.
    struct Case
    {
        KUTL::MetaType* meta;
        std::string name;
        int32_t size;
        std::vector<std::string> members;
        std::vector<std::string> actual;
    } cases[] = {
        {KUTL::MetaOf<KMAT::Vector3>(), "Vector3", 16, {"x", "y", "z"}, MemberNames<KMAT::Vector3>()},
        {KUTL::MetaOf<KMAT::Quaternion>(), "Quaternion", 16, {"i", "j", "k", "r"}, MemberNames<KMAT::Quaternion>()},
        {KUTL::MetaOf<KMAT::Matrix4>(), "Matrix4", 64, {"data"}, MemberNames<KMAT::Matrix4>()},
        {KUTL::MetaOf<KMAT::Vector4>(), "Vector4", 16, {"x", "y", "z", "w"}, MemberNames<KMAT::Vector4>()},
        {KUTL::MetaOf<KMAT::Sphere>(), "Sphere", 20, {"center", "radius"}, MemberNames<KMAT::Sphere>()},
        {KUTL::MetaOf<KMAT::Matrix3>(), "Matrix3", 36, {"data"}, MemberNames<KMAT::Matrix3>()},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.meta->GetName(), c.name);
        EXPECT_EQ(c.meta->GetSize(), c.size) << c.name;
        EXPECT_FALSE(c.meta->IsPlainData()) << c.name;
        EXPECT_NE(c.meta->GetCreator(), nullptr) << c.name;
        EXPECT_EQ(c.actual, c.members) << c.name;
    }

    const KUTL::MetaMember* center = KUTL::MetaOf<KMAT::Sphere>()->FindMember("center");
    // Stops the test on a missing member, since the next lines dereference it.
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(center->m_type, KUTL::MetaOf<KMAT::Vector3>());
    // The size covers all four floats, including the w that is not registered.
    EXPECT_EQ(center->m_size, 16);
    EXPECT_EQ(KUTL::MetaOf<KMAT::Sphere>()->FindMember("radius")->m_offset, 16);
    // r is the fourth float: 3 * 4 = 12.
    EXPECT_EQ(KUTL::MetaOf<KMAT::Quaternion>()->FindMember("r")->m_offset, 12);

    struct ArrayCase
    {
        KUTL::MetaType* meta;
        int32_t size;
    } arrays[] = {{KUTL::MetaOf<KMAT::Matrix4>(), 64}, {KUTL::MetaOf<KMAT::Matrix3>(), 36}};
    for (const ArrayCase& c : arrays)
    {
        const KUTL::MetaMember* data = c.meta->FindMember("data");
        ASSERT_NE(data, nullptr);
        // The flag marks a fixed array, and the size is that of the whole array in bytes: 16 * 4 =
        // 64 and 9 * 4 = 36.
        EXPECT_EQ(data->m_flags, KUTL::MetaMember::kArray);
        EXPECT_EQ(data->m_size, c.size);
    }
}

TEST(MathMeta, CreatorsMakeTheDefaultObjects)
{
    // The bitwise comparison also fixes the default w: 0 for Vector3 here, 1 for Vector4 below.
    EXPECT_TRUE(BitEqual(MadeByCreator<KMAT::Vector3>(), KMAT::Vector3(0, 0, 0, 0)));
    EXPECT_TRUE(BitEqual(MadeByCreator<KMAT::Quaternion>(), KMAT::Quaternion(0, 0, 0, 1)));
    EXPECT_TRUE(BitEqual(MadeByCreator<KMAT::Vector4>(), KMAT::Vector4(0, 0, 0, 1)));
    EXPECT_TRUE(BitEqual(MadeByCreator<KMAT::Matrix4>(), KMAT::Matrix4::Identity()));
    EXPECT_TRUE(BitEqual(MadeByCreator<KMAT::Matrix3>(), KMAT::Matrix3::Identity()));
    const KMAT::Sphere sphere = MadeByCreator<KMAT::Sphere>();
    EXPECT_TRUE(BitEqual(sphere.center, KMAT::Vector3::Zero));
    EXPECT_EQ(sphere.radius, 1.0f);

    KUTL::MetaNotPOD* creator = KUTL::MetaOf<KMAT::Vector3>()->GetCreator();
    // w = 4 is not a registered member, so equality shows that Copy carries the whole object and
    // not just the listed fields.
    const KMAT::Vector3 source(1, 2, 3, 4);
    void* copy = creator->Copy(&source);
    EXPECT_TRUE(BitEqual(*static_cast<KMAT::Vector3*>(copy), source));
    // The copy was made by the creator and goes back to it.
    creator->Delete(copy);
}

TEST(MathMeta, MatrixDataIsAnArrayGroup)
{
    KMAT::Matrix4 m4;
    RecordingSerializer write4;
    KUTL::MetaOf<KMAT::Matrix4>()->Serialize(&m4, write4);
    EXPECT_EQ(write4.calls, ArrayCalls(16, 16));

    KMAT::Matrix3 m3;
    RecordingSerializer write3;
    KUTL::MetaOf<KMAT::Matrix3>()->Serialize(&m3, write3);
    EXPECT_EQ(write3.calls, ArrayCalls(9, 9));

    // A stored count beyond the array reads no more elements than fit.
    RecordingSerializer tooMany(true, 40);
    KUTL::MetaOf<KMAT::Matrix3>()->Serialize(&m3, tooMany);
    EXPECT_EQ(tooMany.calls, ArrayCalls(9, 9));
    // The serializer answers each float with 7, so this shows that all nine elements were loaded.
    for (float value : m3.data)
        EXPECT_EQ(value, 7.0f);
}

TEST(MathMeta, SphereWritesItsCentreAsAGroup)
{
    KMAT::Sphere sphere;
    RecordingSerializer recorder;
    KUTL::MetaOf<KMAT::Sphere>()->Serialize(&sphere, recorder);
    // Radius follows the "End " entry, so it belongs to the sphere and not to the nested group.
    const std::vector<std::string> expected = {"Begin center:Vector3", "Float x", "Float y", "Float z", "End ",
                                               "Float radius"};
    EXPECT_EQ(recorder.calls, expected);
}

TEST(MathMeta, CopyMembersCarriesEveryComponent)
{
    const KMAT::Sphere source({1, 2, 3}, 4);
    KMAT::Sphere destination;
    // The cast drops const from an object that really is const, so CopyMembers must not write to
    // its source.
    KUTL::MetaOf<KMAT::Sphere>()->CopyMembers(&destination, const_cast<KMAT::Sphere*>(&source),
                                              KUTL::MetaOf<KMAT::Sphere>());
    // Zero tolerance: copying must not change a value.
    EXPECT_VEC3_NEAR(destination.center, 1, 2, 3, 0);
    EXPECT_EQ(destination.radius, 4.0f);

    KMAT::Matrix4 from = KMAT::Matrix4::Translation(5, 6, 7), to;
    // Exercises the other copy routine, this time on an array member.
    KUTL::MetaOf<KMAT::Matrix4>()->CopySerializableMembers(&to, &from, KUTL::MetaOf<KMAT::Matrix4>());
    EXPECT_TRUE(Near(to, from, 0));
}

namespace
{
// One field of each math type, so a single save and load covers them all, including the nested
// sphere centre.
struct Placement
{
    KMAT::Vector3 m_translation;
    KMAT::Quaternion m_rotation;
    KMAT::Matrix4 m_matrix;
    KMAT::Matrix3 m_inertia;
    KMAT::Vector4 m_colour;
    KMAT::Sphere m_bounds;
};
}

KUTL_DECLARE_META(Placement)

template <>
void KUTL::RegisterMeta<Placement>(KUTL::MetaType& meta)
{
    // A field left out here would be missing from the file and keep its default when read back.
    KUTL_META_MEMBER(meta, Placement, m_translation);
    KUTL_META_MEMBER(meta, Placement, m_rotation);
    KUTL_META_MEMBER(meta, Placement, m_matrix);
    KUTL_META_MEMBER(meta, Placement, m_inertia);
    KUTL_META_MEMBER(meta, Placement, m_colour);
    KUTL_META_MEMBER(meta, Placement, m_bounds);
}
KUTL_DEFINE_META(Placement, "Placement")

TEST(MathMeta, RoundTripThroughTheXmlSerializer)
{
    // Has to outlive both serializers, because the reader opens what the writer saved in this
    // folder.
    testsupport::TempDir temp;
    const std::string folder = temp.Str() + "/";

    Placement written;
    written.m_translation = {1, 2, 3};
    // Six decimals at most, matching the precision of the written text.
    written.m_rotation = {0.1f, -0.2f, 0.3f, 0.927362f};
    // The rotation adds sines and cosines that six decimals cannot hold exactly; rounding shifts
    // them by up to 0.0000005, within the 1e-6 allowed below.
    written.m_matrix = KMAT::Matrix4::Translation(10, -20, 30.5f) * KMAT::Matrix4::RotationY(0.5f);
    written.m_inertia = KMAT::Matrix3(0.2f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f);
    written.m_colour = {0.5f, 0.25f, 1, 0.75f};
    written.m_bounds = {{-1, 0, 4}, 2.5f};
    {
        // The inner block ends the writer's life before the reader is created. The last argument
        // is false for writing and true for loading.
        KUTL::XMLSerializer writer(folder, "Placement", false);
        KUTL::XMLSerializer::iterator root = writer.GetIterator();
        KUTL::MetaOf<Placement>()->Serialize(&written, root);
        const std::string text = writer.ToString();
        // Pins the text format: type name as tag, field name as attribute, six decimals and four
        // spaces per level.
        EXPECT_NE(text.find("<Vector3 name=\"m_translation\">\n"
                            "        <float name=\"x\">1.000000</float>\n"
                            "        <float name=\"y\">2.000000</float>\n"
                            "        <float name=\"z\">3.000000</float>\n"
                            "    </Vector3>"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("<Array name=\"data\">\n            <unsigned name=\"count\">16</unsigned>"),
                  std::string::npos)
            << text;
        // Without a saved file the checks below would mean nothing, so failure ends the test.
        ASSERT_TRUE(writer.Save());
    }

    Placement read;
    // Starts away from 2.5, so the last check passes only if the radius is read.
    read.m_bounds.radius = 0;
    KUTL::XMLSerializer reader(folder, "Placement", true);
    KUTL::XMLSerializer::iterator root = reader.GetIterator();
    KUTL::MetaOf<Placement>()->Serialize(&read, root);

    EXPECT_VEC3_NEAR(read.m_translation, 1, 2, 3, 1e-6f);
    EXPECT_QUAT_NEAR(read.m_rotation, 0.1f, -0.2f, 0.3f, 0.927362f, 1e-6f);
    EXPECT_TRUE(Near(read.m_matrix, written.m_matrix, 1e-6f));
    EXPECT_TRUE(Near(read.m_inertia, written.m_inertia, 1e-6f));
    // Uses Vector4's tolerant comparison, which includes the fourth component.
    EXPECT_TRUE(read.m_colour == written.m_colour);
    EXPECT_VEC3_NEAR(read.m_bounds.center, -1, 0, 4, 1e-6f);
    EXPECT_FLOAT_EQ(read.m_bounds.radius, 2.5f);
}
