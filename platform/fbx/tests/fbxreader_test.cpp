/*
 * Tests the FBX reader with files built in memory: encoded samples that are then cut or altered,
 * ASCII text, and binary records assembled byte by byte. Most tests pass the bytes to Decode and
 * check either the resulting Document or a fragment of the error text. The importer test instead
 * goes through files on disk and the FbxImporter calls. The damage helpers rely on fixed offsets
 * in the binary layout, so a change to the header or record layout has to be followed in them as
 * well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "fbx/fbxfilereader.h"
#include "fbx/fbxfilewriter.h"
#include "fbx/fbximporter.h"
#include "fbx/fbxmanager.h"
#include "fbx/fbxnode.h"
#include "fbx/fbxscene.h"
#include "samplescene.h"
#include "testsupport/tempdir.h"

namespace {

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// has a result. A failed encode is reported with its reason, and the calling test still goes on
// with whatever bytes there are.
std::vector<uint8_t> Binary(const fbxfile::Document& doc, bool compress = true) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(fbxfile::EncodeBinary(doc, bytes, error, {.compressArrays = compress})) << error;
    return bytes;
}

// The sample with one mesh large enough for its arrays to be compressed.
fbxfile::Document WithLargeMesh() {
    fbxfile::Document doc = fbxtest::SampleScene();
    fbxfile::Mesh& mesh = doc.meshes[1];
    // The points go at the end, so polygon vertices already in the mesh keep naming the same
    // points. Forty points of three doubles add 960 bytes of coordinates to the array.
    for (int i = 0; i < 40; ++i) mesh.controlPoints.push_back({double(i), 1, 2});
    return doc;
}

// Callers write the Decode call as the first argument and pass the same error string as the
// second. That works because error is a reference: it is read here, after Decode has filled it, in
// whatever order the arguments were evaluated.
void Expect(bool ok, const std::string& error, const char* fragment, const char* what) {
    EXPECT_FALSE(ok) << what;
    EXPECT_NE(error.find(fragment), std::string::npos) << what << ": " << error;
}

// Fields in the file are not aligned, the first record starting at byte 27 for example, so the
// value is copied instead of read through a pointer. The copy keeps the machine's byte order,
// which has to match the little-endian order of the file.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// Position of the length byte before a record name.
size_t RecordAt(const std::vector<uint8_t>& b, const std::string& name, size_t from = 0) {
    // The length byte is part of the key, so "Vertices" is matched as a complete eight-letter name
    // and not as the tail of a longer one. The first match from the given position wins.
    const std::string key = char(name.size()) + name;
    auto it = std::search(b.begin() + from, b.end(), key.begin(), key.end());
    EXPECT_NE(it, b.end()) << name;
    return size_t(it - b.begin());
}

TEST(FbxReader, EveryTruncationOfABinaryFileIsRefused) {
    const std::vector<uint8_t> bytes = Binary(WithLargeMesh());
    fbxfile::Document doc;
    std::string error;
    // This successful read leaves doc filled. The loop reuses it, so the emptiness check there
    // also shows that a refused read discards what an earlier one left behind.
    ASSERT_TRUE(fbxfile::Decode(bytes, doc, error)) << error;
    // The footer carries no content: cutting into it still reads the whole scene.
    const size_t contentEnd = bytes.size() - 176;
    for (size_t size = 0; size < contentEnd; ++size) {
        // Cleared on each pass, so that the message tested below must come from this very cut.
        error.clear();
        ASSERT_FALSE(fbxfile::Decode(bytes.data(), size, doc, error)) << size;
        ASSERT_FALSE(error.empty()) << size;
        ASSERT_TRUE(doc.roots.empty() && doc.meshes.empty()) << size;
    }
}

TEST(FbxReader, AsciiTruncationsFailOrReadTheWholeScene) {
    const fbxfile::Document original = fbxtest::SampleScene();
    std::string text, error;
    ASSERT_TRUE(fbxfile::EncodeAscii(original, text, error));
    for (size_t size = 0; size < text.size(); ++size) {
        fbxfile::Document doc;
        // A text file may lose its last characters, such as the final newline, and still be
        // complete. A cut that is accepted must therefore give a document equal to the original; a
        // partly read scene would fail here.
        if (fbxfile::Decode(text.substr(0, size), doc, error)) {
            ASSERT_EQ(doc, original) << size;
        } else {
            ASSERT_FALSE(error.empty()) << size;
        }
    }
}

// One byte is altered at a time, on a fresh copy. Success is an accepted outcome, since a changed
// coordinate or letter in a name can still leave a well-formed file; a refusal has to come with a
// message.
TEST(FbxReader, FlippedBytesNeverCrashTheReader) {
    const std::vector<uint8_t> original = Binary(WithLargeMesh());
    for (size_t at = 0; at < original.size(); ++at) {
        static const uint8_t kMasks[] = {0xff, 0x80, 0x01};
        std::vector<uint8_t> bytes = original;
        // The position picks the mask: all eight bits, the top bit, or the lowest bit. The byte at
        // 4 gets 0x80, for example, since 4 % 3 is 1.
        bytes[at] ^= kMasks[at % 3];
        fbxfile::Document doc;
        std::string error;
        if (!fbxfile::Decode(bytes, doc, error)) {
            ASSERT_FALSE(error.empty()) << at;
        }
    }
}

// The type byte of the first mesh's vertex array (raw) or the second's (compressed).
size_t VerticesAt(const std::vector<uint8_t>& b, int which) {
    size_t at = RecordAt(b, "Vertices");
    // Starting one byte further on keeps the search from finding the first record again.
    if (which == 1) at = RecordAt(b, "Vertices", at + 1);
    // Skips the length byte and the eight letters of the name, which lands on the type byte. From
    // there the element count is at +1, the encoding at +5 (0 raw, 1 compressed), the byte length
    // at +9 and the data at +13.
    return at + 9;
}

// Fixed positions used in the table: the version is at byte 23 and the first record starts at 27
// with its end offset, property count at 31 and property list length at 35. The two oversized
// counts reach different checks. 0x7fffffff elements of 8 bytes pass the 1 GiB limit at once,
// while 20000000 take 160 MB, fit the limit, and are refused because the short stream could not
// expand that far.
TEST(FbxReader, DamagedBinaryStructureIsRefused) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*damage)(std::vector<uint8_t>&);
        const char* message;
    };
    // Vertices of the large mesh are compressed; those of the first mesh are raw.
    const Case cases[] = {
        {"version", [](std::vector<uint8_t>& b) { PutU32(b, 23, 6100); }, "unsupported binary FBX version"},
        {"first record end past the file",
         [](std::vector<uint8_t>& b) { PutU32(b, 27, uint32_t(b.size() + 10)); }, "end offset out of range"},
        {"property list longer than the record",
         [](std::vector<uint8_t>& b) { PutU32(b, 35, 100000); }, "runs past the record"},
        {"unknown property type", [](std::vector<uint8_t>& b) { b[VerticesAt(b, 0)] = 'Q'; },
         "unknown property type"},
        {"raw array count larger than its data",
         [](std::vector<uint8_t>& b) { PutU32(b, VerticesAt(b, 0) + 1, 13); }, "does not match"},
        {"raw array data past its list",
         [](std::vector<uint8_t>& b) { PutU32(b, VerticesAt(b, 0) + 9, 100000); }, "runs past"},
        {"unknown array encoding",
         [](std::vector<uint8_t>& b) { PutU32(b, VerticesAt(b, 0) + 5, 2); }, "unknown array encoding"},
        {"compressed array claiming a huge size",
         [](std::vector<uint8_t>& b) { PutU32(b, VerticesAt(b, 1) + 1, 0x7fffffff); }, "1 GiB of memory"},
        {"compressed array claiming more than zlib can expand",
         [](std::vector<uint8_t>& b) { PutU32(b, VerticesAt(b, 1) + 1, 20000000); }, "more data than it can hold"},
        {"compressed array a little longer than its stream",
         [](std::vector<uint8_t>& b) {
             const size_t at = VerticesAt(b, 1) + 1;
             // Three extra elements are few enough to pass the memory and expansion checks, so the
             // mismatch comes to light when the stream has been inflated and is too short.
             PutU32(b, at, U32(b, at) + 3);
         },
         "wrong length"},
        {"compressed stream damaged",
         [](std::vector<uint8_t>& b) {
             // The type byte and three four-byte fields make 13 bytes before the stream.
             const size_t data = VerticesAt(b, 1) + 13;
             // Starts at 2 to leave the two-byte zlib header intact, so that the damage lies in
             // the compressed data itself.
             for (size_t i = 2; i < 12; ++i) b[data + i] ^= 0x5a;
         },
         "compressed array"},
    };
    for (const Case& c : cases) {
        // Each case starts from newly encoded bytes, so damage does not add up from one case to
        // the next.
        std::vector<uint8_t> bytes = Binary(WithLargeMesh());
        c.damage(bytes);
        fbxfile::Document doc;
        std::string error;
        Expect(fbxfile::Decode(bytes, doc, error), error, c.message, c.what);
    }
}

// One top-level record "Big" declaring count properties in a list of
// properties.size() bytes, then the closing null record.
std::vector<uint8_t> OneRecord(uint32_t count, const std::vector<uint8_t>& properties) {
    std::vector<uint8_t> b;
    const char magic[] = "Kaydara FBX Binary  ";
    // sizeof counts the terminating zero, which belongs to the file's signature: 21 bytes here and
    // 6 more below make the 27-byte header, its last four being the version.
    b.insert(b.end(), magic, magic + sizeof(magic));
    b.insert(b.end(), {0x1a, 0x00, 0, 0, 0, 0});
    // A version below 7500 means 32-bit record fields, which is why the record header is 12 bytes
    // and the null record 13.
    PutU32(b, 23, 7400);
    const size_t start = b.size();
    // Reserves the record header, which is filled in further down once the size of the record is
    // known.
    b.insert(b.end(), 12, 0);
    b.insert(b.end(), {3, 'B', 'i', 'g'});
    b.insert(b.end(), properties.begin(), properties.end());
    // The end offset counts from the start of the file and is taken before the null record is
    // added, so the record ends right after its properties and has no children.
    PutU32(b, start, uint32_t(b.size()));
    PutU32(b, start + 4, count);
    PutU32(b, start + 8, uint32_t(properties.size()));
    b.insert(b.end(), 13, 0);
    return b;
}

TEST(FbxReader, ForgedCountsAreRefusedBeforeTheyAreAllocated) {
    // A compressed byte array of 120 million elements in 120 KB: within what
    // zlib can expand, but kept as 8-byte values it would take 960 MB plus
    // the 120 MB it inflates into.
    std::vector<uint8_t> array = {'b'};
    // 13 bytes of type and array header, then a stream of zeros. The zeros are no valid zlib data,
    // so the expected message also shows that the refusal comes before inflating.
    array.resize(13 + 120000, 0);
    // Kept elements and inflate buffer come to 1080000000 bytes against a limit of 1073741824.
    // Either one alone would fit, so the case depends on both being charged.
    PutU32(array, 1, 120000000);
    PutU32(array, 5, 1);
    PutU32(array, 9, 120000);
    // 11 million properties declared in as many bytes: each kept value is
    // far larger than the byte that declares it.
    const std::vector<uint8_t> manyValues(11000000, 'C');
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {{"array", OneRecord(1, array)}, {"values", OneRecord(11000000, manyValues)}};
    for (const auto& c : cases) {
        fbxfile::Document doc;
        std::string error;
        Expect(fbxfile::Decode(c.file, doc, error), error, "would take more than 1 GiB of memory to read", c.what);
    }
}

// Records nested depth deep, each empty but for its child.
std::vector<uint8_t> Nested(int depth) {
    std::vector<uint8_t> b;
    const char magic[] = "Kaydara FBX Binary  ";
    b.insert(b.end(), magic, magic + sizeof(magic));
    b.insert(b.end(), {0x1a, 0x00, 0, 0, 0, 0});
    PutU32(b, 23, 7400);
    std::vector<size_t> starts;
    // Writes the opening part of each record, 14 bytes: a zeroed header, the name length and the
    // name "a". With property count and list length left at zero, the next record begins as its
    // child.
    for (int i = 0; i < depth; ++i) {
        starts.push_back(b.size());
        b.insert(b.end(), 12, 0);
        b.push_back(1);
        b.push_back('a');
    }
    // Closes from the innermost record outwards, because an outer record's end offset must include
    // the end of its child. Each null record ends one child list.
    for (int i = depth - 1; i >= 0; --i) {
        b.insert(b.end(), 13, 0);
        PutU32(b, starts[i], uint32_t(b.size()));
    }
    b.insert(b.end(), 13, 0);
    return b;
}

TEST(FbxReader, NestingDepthIsBounded) {
    fbxfile::Document doc;
    std::string error;
    // Ten levels stay below kMaxRecordDepth, so the reader gets through the tree and complains
    // about the missing section instead. This shows that the second refusal is due to depth and
    // not to the way the file is built.
    Expect(fbxfile::Decode(Nested(10), doc, error), error, "no connections section", "shallow");
    Expect(fbxfile::Decode(Nested(5000), doc, error), error, "nested too deeply", "deep");
}

// The closing braces follow the arguments directly, so each non-empty argument has to end with a
// newline.
std::string AsciiFile(const std::string& objects, const std::string& connections) {
    return "; test\nObjects:  {\n" + objects + "}\nConnections:  {\n" + connections + "}\n";
}

const char* kModel = "Model: 10, \"Model::m\", \"Mesh\" {\n}\n";

TEST(FbxReader, DamagedContentIsRefused) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Places the body inside geometry 20, connected to model 10, which is connected to the root,
    // id 0. With the surroundings valid, the body is the one thing left to refuse.
    auto geometry = [](const std::string& body) {
        return AsciiFile(std::string(kModel) + "Geometry: 20, \"Geometry::g\", \"Mesh\" {\n" + body + "}\n",
                         "C: \"OO\",10,0\nC: \"OO\",20,10\n");
    };
    // Model 1 hangs under the root and each later model under the one before it, giving a
    // hierarchy 300 levels deep against a limit of 256. The records themselves lie side by side,
    // so the record nesting limit is not involved.
    std::string chain, links = "C: \"OO\",1,0\n";
    for (int i = 1; i <= 300; ++i) {
        chain += "Model: " + std::to_string(i) + ", \"Model::n\", \"Null\" {\n}\n";
        if (i > 1) links += "C: \"OO\"," + std::to_string(i) + "," + std::to_string(i - 1) + "\n";
    }
    std::string nested;
    // 100 records are opened and none closed. The depth limit of 64 must be reported before the
    // reader gets to the end and finds braces missing.
    for (int i = 0; i < 100; ++i) nested += "x: {\n";
    // In PolygonVertexIndex the last vertex of a polygon is stored as -(v + 1), so -3 stands for
    // vertex 2. Six coordinates make two points, numbered 0 and 1, which leaves 2 without a point;
    // the list 0,1,2 has no negative entry and so never closes its polygon.
    const Case cases[] = {
        {"nested too deeply", nested, "nested too deeply"},
        {"vertex past the points",
         geometry("Vertices: *6 {\na: 0,0,0,1,1,1\n}\nPolygonVertexIndex: *3 {\na: 0,1,-3\n}\n"), "names no control point"},
        {"open polygon", geometry("Vertices: *9 {\na: 0,0,0,1,1,1,2,2,2\n}\nPolygonVertexIndex: *3 {\na: 0,1,2\n}\n"),
         "not closed"},
        {"partial point", geometry("Vertices: *4 {\na: 0,0,0,1\n}\n"), "whole points"},
        {"vertices not numbers", geometry("Vertices: \"text\"\n"), "not an array of numbers"},
        {"index beyond 32 bits", geometry("PolygonVertexIndex: *1 {\na: 5000000000\n}\n"), "32-bit"},
        {"partial UV", geometry("LayerElementUV: 0 {\nName: \"map1\"\nUV: *3 {\na: 0,1,2\n}\n}\n"), "whole vectors"},
        {"UV index of reals",
         geometry("LayerElementUV: 0 {\nUV: *2 {\na: 0,1\n}\nUVIndex: *1 {\na: 0.5\n}\n}\n"), "32-bit"},
        {"no connections", "Objects:  {\n}\n", "no connections section"},
        {"object without id", AsciiFile("Model: \"Model::m\" {\n}\n", ""), "without an id"},
        {"hierarchy too deep", AsciiFile(chain, links), "deeper than 256"},
        {"array count too small", geometry("Vertices: *2 {\na: 0,0,0\n}\n"), "more elements than its count"},
        {"array count too large", geometry("Vertices: *4 {\na: 0,0,0\n}\n"), "fewer elements"},
        {"array not closed", geometry("Vertices: *3 {\na: 0,0,0\nVersion: 1\n}\n"), "array not closed"},
        {"cut after a name", "Objects: {\n}\nConnections:", "ends inside \"Connections\""},
        {"string not closed", "Objects: {\nModel: 1, \"Model::m\n}\n", "string not closed"},
        {"stray brace", "}\n", "without '{'"},
        {"brace missing", "Objects: {\nModel: 1, \"Model::m\", \"Null\" {\n}\n", "missing at the end"},
        {"bad number", "Objects: {\nVersion: 12x3\n}\nConnections: {\n}\n", "bad number"},
        {"bad character", "Objects: {\nVersion: @\n}\n", "unexpected character"},
    };
    for (const Case& c : cases) {
        fbxfile::Document doc;
        std::string error;
        Expect(fbxfile::Decode(c.text, doc, error), error, c.message, c.what);
    }
}

TEST(FbxReader, ConnectionsKeepFileOrderAndIgnoreWhatTheyCannotUse) {
    // Children and material slots in connection order; a second parent, a
    // loop, unknown ids and foreign objects are ignored.
    const std::string text = AsciiFile(
        "Model: 1, \"Model::b\", \"Null\" {\n}\n"
        "Model: 2, \"Model::a\", \"Null\" {\n}\n"
        "Model: 3, \"Model::child\", \"Null\" {\n}\n"
        "Model: 4, \"Model::loop1\", \"Null\" {\n}\n"
        "Model: 5, \"Model::loop2\", \"Null\" {\n}\n"
        "Material: 7, \"Material::m2\", \"\" {\n}\n"
        "Material: 8, \"Material::m1\", \"\" {\n}\n"
        "AnimationStack: 9, \"AnimStack::take\", \"\" {\n}\n",
        "C: \"OO\",2,0\nC: \"OO\",1,0\nC: \"OO\",3,1\nC: \"OO\",3,2\nC: \"OO\",4,5\nC: \"OO\",5,4\n"
        "C: \"OO\",8,1\nC: \"OO\",7,1\nC: \"OO\",8,1\nC: \"OO\",99,1\nC: \"OO\",9,1\nC: \"OO\",1,1\n");
    fbxfile::Document doc;
    std::string error;
    ASSERT_TRUE(fbxfile::Decode(text, doc, error)) << error;
    // Models 4 and 5 are connected to each other and not to id 0, so neither becomes a root. Model
    // 2 is connected before model 1, which puts "a" ahead of "b" although "b" is declared first.
    ASSERT_EQ(doc.roots.size(), 2u);
    EXPECT_EQ(doc.roots[0].name, "a");
    EXPECT_EQ(doc.roots[1].name, "b");
    ASSERT_EQ(doc.roots[1].children.size(), 1u);
    EXPECT_EQ(doc.roots[1].children[0].name, "child");
    // The child was connected to model 1 first, so its later connection to model 2 has no effect.
    EXPECT_TRUE(doc.roots[0].children.empty());
    // Materials are numbered as declared: m2 is 0 and m1 is 1. The usable connections 8, 7, 8 give
    // 1, 0, 1, so a repeated material keeps its own slot. Dropping the duplicate would shift the
    // slots that follow it.
    EXPECT_EQ(doc.roots[1].materials, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(doc.materials[1].name, "m1");
}

TEST(FbxReader, AsciiFromOtherWritersReads) {
    // Layouts that other writers produce: comments, bare words, values on
    // wrapped lines, spelling variants of mappings and index names, FBX 6
    // style mapping "ByVertex", rotation only active with RotationActive.
    const std::string text =
        "; FBX 7.3.0 project file\n"
        "FBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003 ; trailing comment\n\tFBXVersion: 7300\n}\n"
        "GlobalSettings:  {\n\tProperties70:  {\n\t\tP: \"UpAxis\", \"int\", \"Integer\", \"\",2\n\t}\n}\n"
        "Objects:  {\n"
        "\tModel: 10, \"Model::pCube1\", \"Mesh\" {\n\t\tShading: T\n\t\tProperties70:  {\n"
        "\t\t\tP: \"PreRotation\", \"Vector3D\", \"Vector\", \"\",90,0,0\n"
        "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",1,\n\t\t\t\t2,3\n\t\t}\n\t}\n"
        "\tGeometry: 20, \"Geometry::\", \"Mesh\" {\n"
        "\t\tVertices: *9 {\n\t\t\ta: 0,0,0,\n1,0,0,0,1.5e0,0\n\t\t}\n"
        "\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n"
        "\t\tLayerElementNormal: 0 {\n\t\t\tMappingInformationType: \"ByVertex\"\n"
        "\t\t\tReferenceInformationType: \"IndexToDirect\"\n"
        "\t\t\tNormals: *3 {\n\t\t\t\ta: 0,0,1\n\t\t\t}\n\t\t\tNormalIndex: *3 {\n\t\t\t\ta: 0,0,0\n\t\t\t}\n\t\t}\n"
        "\t\tLayerElementUV: 1 {\n\t\t\tName: \"second\"\n\t\t\tUV: *0 {\n\t\t\t\ta: \n\t\t\t}\n\t\t}\n"
        "\t\tLayerElementUV: 0 {\n\t\t\tName: \"map1\"\n\t\t\tUV: *2 {\n\t\t\t\ta: 0.5,0.5\n\t\t\t}\n\t\t}\n"
        "\t}\n}\n"
        "Connections:  {\n\t;Model::pCube1, Model::RootNode\n\tC: \"OO\",10,0\n\tC: \"OO\",20,10\n}\n";
    fbxfile::Document doc;
    std::string error;
    ASSERT_TRUE(fbxfile::Decode(text, doc, error)) << error;
    EXPECT_EQ(doc.upAxis, 2);
    ASSERT_EQ(doc.roots.size(), 1u);
    const fbxfile::Node& node = doc.roots[0];
    // The values 2 and 3 stand on the line after a trailing comma and still belong to the same
    // property.
    EXPECT_EQ(node.translation, FbxDouble3(1, 2, 3));
    EXPECT_EQ(node.preRotation, FbxDouble3()) << "pre-rotation without RotationActive";
    ASSERT_EQ(node.mesh, 0);
    const fbxfile::Mesh& mesh = doc.meshes[0];
    // The file stores three coordinates per point; the fourth component, 1, is supplied by the
    // reader. The point also spans the wrapped array line and uses exponent notation.
    EXPECT_EQ(mesh.controlPoints[2], FbxVector4(0, 1.5, 0, 1));
    ASSERT_EQ(mesh.normals.size(), 1u);
    EXPECT_EQ(mesh.normals[0].mapping, FbxLayerElement::eByControlPoint);
    EXPECT_EQ(mesh.normals[0].reference, FbxLayerElement::eIndexToDirect);
    // The text spells the name "NormalIndex", so these entries are found through the accepted
    // variant.
    EXPECT_EQ(mesh.normals[0].index, (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(mesh.uvs.size(), 2u);
    EXPECT_EQ(mesh.uvs[0].name, "map1") << "layer elements ordered by their index";
    // The layer with index 1 comes first in the text and moves to second place. Its array of count
    // 0 reads as empty, and the layer is kept.
    EXPECT_TRUE(mesh.uvs[1].direct.empty());
}

TEST(FbxReader, ImporterReportsWhyAFileCannotBeRead) {
    testsupport::TempDir dir;
    std::vector<uint8_t> bytes = Binary(fbxtest::SampleScene());
    // Half a file still has a valid signature, so it is taken for binary and fails as a damaged
    // file.
    bytes.resize(bytes.size() / 2);
    dir.Write("damaged.fbx", std::string(bytes.begin(), bytes.end()));
    dir.Write("text.fbx", "just some text\n");
    std::filesystem::create_directories(dir / "folder.fbx");
    // Sparse: refused by its size, never read.
    dir.Write("huge.fbx", "");
    // One byte above the limit is the smallest size that must be refused.
    std::filesystem::resize_file(dir / "huge.fbx", fbxfile::kMaxFileBytes + 1);
    std::string error;
    // The first attempt is enough if the writer creates the missing folder. Otherwise the folder
    // is made here and the write repeated, so the test accepts both behaviours.
    ASSERT_TRUE(fbxfile::WriteBinaryFile(fbxtest::SampleScene(), (dir / "Sub" / "Scene.fbx").string(), error) ||
                (std::filesystem::create_directories(dir / "Sub") &&
                 fbxfile::WriteBinaryFile(fbxtest::SampleScene(), (dir / "Sub" / "Scene.fbx").string(), error)))
        << error;

    FbxManager* manager = FbxManager::Create();
    FbxScene* scene = FbxScene::Create(manager, "myScene");
    FbxImporter* importer = FbxImporter::Create(manager, "");
    EXPECT_FALSE(importer->Import(scene)) << "nothing initialised";
    const struct {
        std::string path;
        const char* message;
    } failures[] = {
        {(dir / "none.fbx").string(), "cannot open"},
        {(dir / "damaged.fbx").string(), "damaged FBX file at byte"},
        {(dir / "text.fbx").string(), "damaged ASCII FBX file"},
        {(dir / "folder.fbx").string(), "not a regular file (a folder)"},
        {(dir / "huge.fbx").string(), "the file is larger than 1073741824 bytes"},
        {"", "No file name"},
    };
    for (const auto& failure : failures) {
        EXPECT_FALSE(importer->Initialize(failure.path.c_str(), -1)) << failure.path;
        EXPECT_TRUE(importer->GetStatus().Error());
        EXPECT_NE(std::string(importer->GetStatus().GetErrorString()).find(failure.message), std::string::npos)
            << failure.path << ": " << importer->GetStatus().GetErrorString();
        // After a failed Initialize there must be nothing to import, even though the same importer
        // is used throughout.
        EXPECT_FALSE(importer->Import(scene));
    }
    // The file exists and is readable, so the refusal can come just from the format argument 0;
    // the calls that succeed or report file problems use -1 or the default.
    EXPECT_FALSE(importer->Initialize((dir / "Sub" / "Scene.fbx").string().c_str(), 0)) << "only detection is known";
    // Windows-style text, spelled in another case, finds the file.
    const std::string windows = dir.Str() + "\\sub\\scene.FBX";
    ASSERT_TRUE(importer->Initialize(windows.c_str())) << importer->GetStatus().GetErrorString();
    // The earlier failures were reported through this same status, so a successful Initialize has
    // to clear it.
    EXPECT_FALSE(importer->GetStatus().Error());
    ASSERT_TRUE(importer->Import(scene));
    EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 2);
    EXPECT_FALSE(importer->Import(scene)) << "one import per initialisation";
    // Objects still alive go with the manager.
    manager->Destroy();
}

}  // namespace

namespace {

// A binary file put together by hand, with the value types our writer does
// not use: 16-bit and bool scalars, floats, 64-bit and bool arrays.
struct HandRecord {
    // The name is written behind a single length byte, which limits it to 255 characters.
    std::string name;
    std::vector<std::string> properties;  // each: type byte and data
    std::vector<HandRecord> children;
};

// Copies the value's memory behind its type byte, so the C++ type sets the stored width and must
// match the code. That is why callers spell out types: Bytes('I', int32_t(3)) gives 5 bytes,
// Bytes('L', int64_t(10)) gives 9.
template <class T>
std::string Bytes(char type, const T& v) {
    std::string out(1, type);
    out.append(reinterpret_cast<const char*>(&v), sizeof(v));
    return out;
}
// The length is taken from the string and not from a terminator, so text with zero bytes inside is
// stored whole. Str("OO") takes 1 + 4 + 2 = 7 bytes.
std::string Str(const std::string& s) {
    const uint32_t length = uint32_t(s.size());
    return Bytes('S', length) + s;
}
template <class T>
std::string RawArray(char type, const std::vector<T>& values) {
    // Element count, encoding 0 for raw, and byte length. Nine floats give 9, 0 and 36.
    const uint32_t header[3] = {uint32_t(values.size()), 0, uint32_t(values.size() * sizeof(T))};
    std::string out(1, type);
    out.append(reinterpret_cast<const char*>(header), sizeof(header));
    out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    return out;
}

// End offsets count from the start of the file, so at must be the exact position where the record
// will be placed. A "C" record at 27 with "OO" and two 'L' values has a body of 2 + 7 + 9 + 9 = 27
// bytes and ends at 27 + 12 + 27 = 66.
std::string Serialize(const HandRecord& r, size_t at) {
    std::string properties;
    for (const std::string& p : r.properties) properties += p;
    const std::string body = char(r.name.size()) + r.name + properties;
    std::string children;
    // The child's position is worked out from what already stands before it: this record's header
    // and body and the children written so far.
    for (const HandRecord& child : r.children) children += Serialize(child, at + 12 + body.size() + children.size());
    // A null record closes a list of children. A record with neither properties nor children gets
    // one too, while one with properties alone ends right after them.
    if (!r.children.empty() || r.properties.empty()) children += std::string(13, '\0');
    const uint32_t header[3] = {uint32_t(at + 12 + body.size() + children.size()), uint32_t(r.properties.size()),
                                uint32_t(properties.size())};
    return std::string(reinterpret_cast<const char*>(header), 12) + body + children;
}

std::string HandFile(const std::vector<HandRecord>& records) {
    // The length is given because the text contains zero bytes; without it the string would stop
    // at the first one.
    std::string out("Kaydara FBX Binary  \0\x1a\0", 23);
    const uint32_t version = 7300;
    out.append(reinterpret_cast<const char*>(&version), 4);
    // out.size() is the position the next record will take, so records have to be added one after
    // another in file order.
    for (const HandRecord& r : records) out += Serialize(r, out.size());
    return out + std::string(13, '\0');
}

TEST(FbxReader, BinaryValueTypesOfOtherWriters) {
    // Builds a property record: the name, three more strings, then the values. The reader has to
    // find the values from the fifth entry on.
    auto p = [](const char* name, std::vector<std::string> values) {
        HandRecord r{"P", {Str(name), Str(""), Str(""), Str("A")}, {}};
        for (std::string& v : values) r.properties.push_back(std::move(v));
        return r;
    };
    // Binary object names hold the name, the bytes 0 and 1, and then the class. "box", two bytes
    // and "Model" make the length of 10, which must be given because of the zero. The translation
    // mixes float, 16-bit and 32-bit values on purpose.
    const HandRecord model{"Model",
                           {Bytes('L', int64_t(10)), Str(std::string("box\0\1Model", 10)), Str("Mesh")},
                           {{"Properties70",
                             {},
                             {p("Lcl Translation", {Bytes('F', 1.5f), Bytes('Y', int16_t(-2)), Bytes('I', int32_t(3))}),
                              p("RotationActive", {Bytes('C', uint8_t(1))}),
                              p("PreRotation", {Bytes('D', 90.0), Bytes('L', int64_t(0)), Bytes('D', 0.0)})}}}};
    const HandRecord geometry{
        "Geometry",
        {Bytes('L', int64_t(20)), Str(std::string("\0\1Geometry", 10)), Str("Mesh")},
        {{"Vertices", {RawArray('f', std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0})}, {}},
         {"PolygonVertexIndex", {RawArray('l', std::vector<int64_t>{0, 1, -3})}, {}},
         {"LayerElementMaterial",
          {Bytes('I', int32_t(0))},
          {{"MappingInformationType", {Str("AllSame")}, {}},
           {"Materials", {RawArray('b', std::vector<uint8_t>{1})}, {}}}}}};
    const std::string file =
        HandFile({{"FBXHeaderExtension", {}, {{"FBXVersion", {Bytes('I', int32_t(7300))}, {}}}},
                  {"Objects", {}, {model, geometry}},
                  {"Connections",
                   {},
                   {{"C", {Str("OO"), Bytes('L', int64_t(10)), Bytes('L', int64_t(0))}, {}},
                    {"C", {Str("OO"), Bytes('L', int64_t(20)), Bytes('L', int64_t(10))}, {}}}}});
    fbxfile::Document doc;
    std::string error;
    ASSERT_TRUE(fbxfile::Decode(file, doc, error)) << error;
    ASSERT_EQ(doc.roots.size(), 1u);
    EXPECT_EQ(doc.roots[0].name, "box");
    EXPECT_EQ(doc.roots[0].translation, FbxDouble3(1.5, -2, 3));
    // Takes effect because RotationActive is set, here by a one-byte 'C' value. The three angles
    // come from mixed double and 64-bit entries.
    EXPECT_EQ(doc.roots[0].preRotation, FbxDouble3(90, 0, 0));
    ASSERT_EQ(doc.roots[0].mesh, 0);
    const fbxfile::Mesh& mesh = doc.meshes[0];
    // The stored name starts directly with the separator bytes, so nothing is left before them.
    EXPECT_EQ(mesh.name, "");
    EXPECT_EQ(mesh.controlPoints[1], FbxVector4(1, 0, 0, 1));
    EXPECT_EQ(mesh.polygonSizes, std::vector<int>{3});
    // The 64-bit list 0, 1, -3 closes one polygon of three, with -3 turned back into vertex 2.
    EXPECT_EQ(mesh.polygonVertices, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_EQ(mesh.materials[0].mapping, FbxLayerElement::eAllSame);
    // The one-byte array value 1 is kept as an index, although the file declares no material
    // objects.
    EXPECT_EQ(mesh.materials[0].index, std::vector<int>{1});

    // The same file cut anywhere is refused.
    for (size_t size = 0; size < file.size(); ++size) {
        // HandFile ends with the closing null record and adds no footer, so a cut of even one byte
        // removes needed content and no length has to be left out.
        ASSERT_FALSE(fbxfile::Decode(file.substr(0, size), doc, error)) << size;
    }
}

}  // namespace
