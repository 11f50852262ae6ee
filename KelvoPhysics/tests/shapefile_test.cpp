/*
 * Checks the binary form of a shape file in both directions: byte strings put together by hand are
 * parsed and compared field by field, and hulls are serialized and compared with those bytes.
 * Bytes builds the input, Parse hands it to the class under test, and Tetrahedron gives a valid
 * file that other tests extend, cut or reuse. Later tests go through real files in a temporary
 * folder and check how a group name is taken from a path. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "physicstest.h"
#include "shapefile.h"
#include "testsupport/tempdir.h"

namespace {

// Little-endian bytes written by hand, independent of the writer under test.
class Bytes {
public:
    Bytes& U32(uint32_t v) {
        // Shifting takes the bytes by value, lowest first, so the host's byte order plays no part:
        // 13 becomes 0d 00 00 00.
        for (int i = 0; i < 4; ++i) m_text.push_back(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    Bytes& I32(int32_t v) { return U32(uint32_t(v)); }
    Bytes& F32(float f) {
        // memcpy takes the bit pattern without breaking the aliasing rules; 1.0f is 0x3f800000 and
        // is stored as 00 00 80 3f.
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return U32(u);
    }
    Bytes& Text(const std::string& s) {
        m_text += s;
        return *this;
    }
    // The fourth word is given as raw bits, not as a float, so a test can check that an exact
    // pattern survives.
    Bytes& Point(float x, float y, float z, uint32_t reserved = 0) { return F32(x).F32(y).F32(z).U32(reserved); }
    Bytes& Triangle(int32_t a, int32_t b, int32_t c) { return I32(a).I32(b).I32(c); }
    // n must not exceed the current length, or the unsigned subtraction wraps round to a huge
    // size.
    Bytes& Drop(size_t n) {
        m_text.resize(m_text.size() - n);
        return *this;
    }
    const std::string& Str() const { return m_text; }

private:
    std::string m_text;
};

bool Parse(KPHY::ShapeFile& file, const std::string& bytes, std::string* error = nullptr) {
    return file.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
}

// Header and first fields of a one-hull file named "\Crate\pCube1".
Bytes HullStart(uint32_t points, uint32_t triangles) {
    Bytes b;
    // The 13 is the length of the name with each escaped backslash counted once; no terminator
    // follows it.
    b.U32(1).U32(13).Text("\\Crate\\pCube1").U32(points).U32(triangles);
    return b;
}

Bytes Tetrahedron() {
    Bytes b = HullStart(4, 2);
    b.Point(0, 0, 0).Point(1, 0, 0, 0xdeadbeef).Point(0, 1, 0).Point(0, 0, 1);
    b.Triangle(0, 2, 1).Triangle(1, 2, 3);
    return b;
}

TEST(ShapeFile, ReadsHandMadeHullAndWritesTheSameBytes) {
    // The sum below is 4 + 13 + 8 + 64 + 24 = 113 bytes for the hull, 117 with the hull count in
    // front.
    const std::string bytes = Tetrahedron().Str();
    // 4 + L + 8 + 16 P + 12 T
    ASSERT_EQ(bytes.size(), 4u + (4 + 13 + 8 + 16 * 4 + 12 * 2));

    KPHY::ShapeFile file;
    ASSERT_TRUE(Parse(file, bytes));
    ASSERT_EQ(file.m_hulls.size(), 1u);
    const KPHY::ShapeFile::Hull& hull = file.m_hulls[0];
    EXPECT_EQ(hull.m_name, "\\Crate\\pCube1");
    ASSERT_EQ(hull.m_points.size(), 4u);
    EXPECT_EQ(hull.m_points[1].x, 1.0f);
    EXPECT_EQ(hull.m_points[3].z, 1.0f);
    ASSERT_EQ(hull.m_triangles.size(), 2u);
    EXPECT_EQ(hull.m_triangles[1], (KPHY::ShapeTriangle{1, 2, 3}));

    // Comparing the whole output also covers what isn't checked above, such as the odd fourth word
    // of the second point.
    const std::vector<uint8_t> written = file.Serialize();
    EXPECT_EQ(std::string(written.begin(), written.end()), bytes);
}

TEST(ShapeFile, EmptyModelIsFourBytesOfZeroHulls) {
    KPHY::ShapeFile file;
    EXPECT_EQ(file.Serialize(), (std::vector<uint8_t>{0, 0, 0, 0}));
    ASSERT_TRUE(Parse(file, Bytes().U32(0).Str()));
    EXPECT_TRUE(file.m_hulls.empty());
}

TEST(ShapeFile, RefusesDamagedFilesAndKeepsNoHulls) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"short hull count", "\x01\x00\x00"},
        {"more hulls than bytes", Bytes().U32(0x7fffffff).U32(0).Str()},
        {"negative hull count", Bytes().U32(0xffffffff).Str()},
        {"second hull missing", Bytes().U32(2).Text(Tetrahedron().Str().substr(4)).Str()},
        {"name past the end", Bytes().U32(1).U32(100).Text("abc").Str()},
        {"negative point count", Bytes().U32(1).U32(0).U32(0xffffffff).U32(0).Str()},
        {"negative triangle count", Bytes().U32(1).U32(0).U32(1).U32(0x80000000).Point(0, 0, 0).Str()},
        {"points past the end", HullStart(4, 0).Point(0, 0, 0).Str()},
        {"last triangle cut short", Tetrahedron().Drop(1).Str()},
        {"hull without points", HullStart(0, 0).Str()},
        {"index equal to the point count", HullStart(3, 1).Point(0, 0, 0).Point(1, 0, 0).Point(0, 1, 0).Triangle(0, 1, 3).Str()},
        {"negative index", HullStart(3, 1).Point(0, 0, 0).Point(1, 0, 0).Point(0, 1, 0).Triangle(0, -1, 2).Str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KPHY::ShapeFile file;
        file.m_hulls.resize(3);  // left over from an earlier read
        std::string error;
        EXPECT_FALSE(Parse(file, c.bytes, &error));
        EXPECT_TRUE(file.m_hulls.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(ShapeFile, TrailingBytesAfterTheLastHullAreIgnored) {
    KPHY::ShapeFile file;
    // The extra word comes after the one hull that the count announces, so it is never taken for
    // hull data.
    ASSERT_TRUE(Parse(file, Tetrahedron().U32(12345).Str()));
    EXPECT_EQ(file.m_hulls.size(), 1u);
}

TEST(ShapeFile, WritesAndReadsThroughWindowsStylePaths) {
    testsupport::TempDir dir;
    // Write doesn't create folders, as the failing write to missing\folder below shows, so the
    // target folder is made first.
    std::filesystem::create_directories(dir / "Shapes");
    KPHY::ShapeFile file;
    file.m_hulls = {physicstest::BoxHull("\\Crate\\pCube1", KMAT::Vector3(1, 2, 3)),
                    physicstest::BoxHull("\\Crate\\pCube2", KMAT::Vector3(4, 5, 6))};
    const KUTL::Path path(dir.Str() + "\\Shapes\\m_crate.kshp");
    ASSERT_TRUE(file.Write(path));
    EXPECT_TRUE(std::filesystem::exists(dir / "Shapes/m_crate.kshp"));

    KPHY::ShapeFile read;
    ASSERT_TRUE(read.Read(path));
    ASSERT_EQ(read.m_hulls.size(), 2u);
    EXPECT_EQ(read.m_hulls[1].m_name, "\\Crate\\pCube2");
    // Corner 7 lies on the positive side of all three axes, so its z is the half size 6.
    EXPECT_EQ(read.m_hulls[1].m_points[7].z, 6.0f);
    EXPECT_EQ(read.m_hulls[0].m_triangles, file.m_hulls[0].m_triangles);

    EXPECT_FALSE(file.Write(KUTL::Path(dir.Str() + "\\missing\\folder\\x.kshp")));
    std::string error;
    EXPECT_FALSE(read.Read(KUTL::Path(dir.Str() + "\\Shapes\\none.kshp"), &error));
    // The object still held two hulls from the successful read, so a failed open has to clear them
    // too.
    EXPECT_TRUE(read.m_hulls.empty());
}

TEST(ShapeFile, GroupNameIsTheFileNameWithoutFoldersAndExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"..\\..\\Resources\\Shapes\\Props\\m_crate.kshp", "m_crate"},
        {"/tmp/shapes/rock.kshp", "rock"},
        {"a\\b/c.d.kshp", "c.d"},
        {"noextension", "noextension"},
    };
    // Both kinds of slash separate folders, and only the last dot starts the extension, so
    // a\b/c.d.kshp gives c.d.
    for (const auto& [path, group] : cases) EXPECT_EQ(KPHY::ShapeFile::GroupName(KUTL::Path(path)), group) << path;
}

}  // namespace
