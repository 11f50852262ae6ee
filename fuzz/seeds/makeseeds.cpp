// Writes the seed corpora of the fuzz targets with the project's own writers
// (the serializer, the model and shape file writers, the FBX writer, the
// engine's level save, the font program's output) where the program has one,
// and small hand-made files where it has none (Photoshop documents,
// brim.config, the registry file, command lines). Run once: fuzz_make_seeds <fuzz folder>; the corpora are
// committed.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "container.h"
#include "fbx/fbxfilewriter.h"
#include "fmodtest/fixtures.h"
#include "photoshopfile.h"
#include "records/modelfile.h"
#include "registermeta.h"
#include "samplescene.h"
#include "shapefile.h"
#include "xmlserializer.h"

namespace fs = std::filesystem;

namespace {

// Builds sample inputs and stores each through Seed as <root>/<target>/corpus/<name>. Bytes come
// from literals, from encoders that fill a buffer, or from writers that need a path; the last kind
// write to a scratch folder and are read back with ReadFile. main sets this root from its first
// argument before any Seed call, because Seed reads it. The second argument is the repository,
// source of the sandbox level and the font metrics. The scratch folder goes at the end of a
// complete run.
fs::path g_root;

// Makes the folder when it is missing and replaces a seed of the same name, so a rerun refreshes
// the corpus but leaves files under other names. The string is written by its size, not up to the
// first zero, which the Photoshop and command line seeds depend on.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path folder = g_root / target / "corpus";
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Returns an empty string when the file cannot be opened; the size test in the font loop turns
// that into an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A serializer document of the container test record, as Save writes it.
std::string ContainerDocument(const fs::path& scratch, int elements) {
    KUTL::Container container;
    container.m_i = 5;
    container.m_f = 0.5f;
    for (int i = 0; i < elements; ++i) container.m_intVec.push_back(i);
    container.m_floatVec = {0.25f, -1.5f};
    // Nothing here calls Save: the record is serialized into the document and its text taken with
    // ToString.
    KUTL::XMLSerializer document(scratch.string() + "/", "Doc", false);
    KUTL::XMLSerializer::iterator writer = document.GetIterator();
    KUTL::MetaOf<KUTL::Container>()->Serialize(&container, writer);
    return document.ToString();
}

// The caller owns the returned model; main holds it in a unique_ptr. It has one mesh with one
// triangle and one material.
KelvoGFX::ModelData* Model() {
    auto* model = new KelvoGFX::ModelData("seed");
    auto* mesh = new KelvoGFX::MeshData("\\Crate");
    KelvoGFX::ModelVertex vertices[3];
    // Vertex 0 keeps its default position. With the origin there, the order 0, 1, 2 runs
    // counterclockwise seen from +z, which agrees with the normal: (1,0,0) x (0,1,0) = (0,0,1).
    vertices[1].position = KMAT::Vector3(1, 0, 0);
    vertices[2].position = KMAT::Vector3(0, 1, 0);
    for (KelvoGFX::ModelVertex& v : vertices) v.normal = KMAT::Vector3(0, 0, 1);
    const int32_t indices[3] = {0, 1, 2};
    KelvoGFX::MaterialData material;
    material.name = "hull";
    material.diffuse = "Textures\\t_hull.png";
    const int32_t counts[1] = {1};
    mesh->AppendVertices(vertices, 3);
    mesh->AppendIndices(indices, 3);
    mesh->AppendMaterials(&material, counts, 1);
    model->AddMesh(mesh, KMAT::Matrix4());
    return model;
}

}  // namespace

int main(int argc, char** argv) {
    // Three means the program name and two arguments. Wrong usage exits with 2, missing font
    // metrics with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <fuzz folder> <repository root>\n");
        return 2;
    }
    g_root = argv[1];
    const fs::path repository = argv[2];
    // The name is fixed, without a process id, so runs must not overlap: the first to finish
    // removes the folder for both.
    const fs::path scratch = fs::temp_directory_path() / "kelvo-fuzz-seeds";
    fs::create_directories(scratch);

    // Serializer documents, the guarded read, levels.
    for (const char* target : {"xmldocument", "serializer"}) {
        // Both targets take XML text, so they share these documents, which differ in the length of
        // m_intVec alone: 0 to 2 here, 0 to 39 in the long one.
        Seed(target, "container.xml", ContainerDocument(scratch, 3));
        Seed(target, "long-vector.xml", ContainerDocument(scratch, 40));
    }
    const std::string sandbox = ReadFile(repository / "Resources/Levels/Sandbox/Sandbox.xml");
    Seed("level", "sandbox.xml", sandbox);
    Seed("xmldocument", "sandbox.xml", sandbox);
    // The level inside the group is called "Fuzz", the name under which the level target stores
    // and loads its input.
    Seed("level", "group.xml",
         "<?xml version=\"1.0\" ?>\n<LevelGroup>\n    <Level name=\"Fuzz\">\n        <Vector3 name=\"positionOffset\">"
         "<float name=\"x\">1</float></Vector3>\n    </Level>\n</LevelGroup>\n");
    // The emitter carries a name attribute, so the target's walk over the children looks up
    // "core".
    Seed("particleeffect", "spark.pfx",
         "<?xml version=\"1.0\" ?>\n<ParticleEffect name=\"spark\">\n    <Emitter name=\"core\">\n"
         "        <float name=\"rate\">10.000000</float>\n    </Emitter>\n</ParticleEffect>\n");
    // Here the emitters are named by a Name element instead of an attribute, so the same walk
    // looks up the empty name for both. The second emitter also has an empty Settings element and
    // a model as its asset.
    Seed("particleeffect", "fountain.pfx",
         "<?xml version=\"1.0\" ?>\n<ParticleEffect>\n  <ParticleEmitter>\n    <Name>sparks</Name>\n    <Settings>\n"
         "      <V name=\"spawnInterval\"><E>0.02</E><E>0.05</E></V>\n"
         "      <V name=\"particlesPerSpawn\"><E>2</E><E>4</E></V>\n      <V name=\"burstMode\">false</V>\n"
         "      <V name=\"direction\"><E>0</E><E>0</E><E>1</E></V>\n"
         "      <V name=\"directionVariance\"><E>0</E><E>0.35</E></V>\n      <V name=\"maxParticles\">400</V>\n"
         "    </Settings>\n    <Description>\n      <V name=\"asset\">Textures\\spark.png</V>\n"
         "      <V name=\"lifeTime\"><E>1.2</E><E>1.8</E></V>\n      <V name=\"speed\"><E>9</E><E>12</E></V>\n"
         "      <V name=\"gravity\"><E>0</E><E>0</E><E>-10</E></V>\n"
         "      <V name=\"opacity\"><S><E>1</E><E>1</E></S><F><E>0</E><E>0</E></F></V>\n"
         "      <V name=\"additiveBlending\">true</V>\n    </Description>\n  </ParticleEmitter>\n"
         "  <ParticleEmitter>\n    <Name>drops</Name>\n    <Settings/>\n    <Description>\n"
         "      <V name=\"asset\">Models\\drop.KMB</V>\n      <V name=\"lockToEmitter\">t</V>\n"
         "    </Description>\n  </ParticleEmitter>\n</ParticleEffect>\n");

    // Model and shape files.
    std::unique_ptr<KelvoGFX::ModelData> model(Model());
    // The writer takes a path, hence the detour through the scratch folder before the bytes become
    // a seed.
    KelvoGFX::WriteModelFile((scratch / "seed.kmb").string(), *model);
    Seed("modelfile", "crate.kmb", ReadFile(scratch / "seed.kmb"));
    KPHY::ShapeFile shapes;
    KPHY::ShapeFile::Hull hull;
    hull.m_name = "\\Crate";
    hull.m_points = {KMAT::Vector4(0, 0, 0, 0), KMAT::Vector4(1, 0, 0, 0), KMAT::Vector4(0, 1, 0, 0),
                     KMAT::Vector4(0, 0, 1, 0)};
    // Indices into the four points, wound so that each face's normal points outward: {0, 2, 1}
    // gives (0,1,0) x (1,0,0) = (0,0,-1), away from the point at z = 1. A new face should keep
    // this winding.
    hull.m_triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    // The same hull twice, so the file holds two entries with one name.
    shapes.m_hulls = {hull, hull};
    shapes.Write(KUTL::Path((scratch / "seed.kshp").string()));
    Seed("shapefile", "tetrahedra.kshp", ReadFile(scratch / "seed.kshp"));

    // FBX, both encodings.
    const fbxfile::Document scene = fbxtest::SampleScene();
    std::vector<uint8_t> binary;
    std::string error;
    // The same scene is encoded twice into one buffer, with plain and then compressed arrays. Seed
    // has to write the first result out before the second call reuses the buffer.
    fbxfile::EncodeBinary(scene, binary, error, {.compressArrays = false});
    Seed("fbxbinary", "sample-raw.fbx", std::string(binary.begin(), binary.end()));
    fbxfile::EncodeBinary(scene, binary, error, {.compressArrays = true});
    Seed("fbxbinary", "sample.fbx", std::string(binary.begin(), binary.end()));
    std::string ascii;
    fbxfile::EncodeAscii(scene, ascii, error);
    Seed("fbxascii", "sample.fbx", ascii);

    // Photoshop documents: raw and PackBits, three and four channels.
    using testsupport::PhotoshopFile;
    // Three runs of six bytes, 18 in all, which is six for each of the three channels.
    Seed("photoshop", "raw.psd", PhotoshopFile{.data = std::string("\x01\x02\x07\x07\x07\x07", 6) + std::string(6, '\x10') +
                                                       "\x20\x21\x22\x23\x24\x25"}.Bytes());
    // The last literal needs its explicit length of 6 because it ends in a zero byte, which
    // construction from a plain literal would drop.
    Seed("photoshop", "packbits-alpha.psd",
         PhotoshopFile{.channels = 4, .sections = {"", "res", "layers"}, .compression = 1,
                       .data = std::string(16, '\0') + "\x01\x01\x02\x80\xFD\x07" + "\xFB\x10" +
                               "\x05\x20\x21\x22\x23\x24\x25" + std::string("\x80\x80\xFE\x80\xFE\x00", 6)}
             .Bytes());

    // The event project of the sound layer's tests.
    Seed("eventproject", "project.fev", ReadFile(fmodtest::WriteProject(scratch / "sound")));

    // Text inputs without a writer in the program.
    Seed("brimconfig", "brim.config",
         "\"Working Directory\" : /work/Game\n\"Resources Directory\" : /work/Resources\n");
    // Neither line has the plain form of the seed above: the first has text before the quoted key
    // and ends in a carriage return and line feed, the second lacks the colon.
    Seed("brimconfig", "warnings.config", "x \"Working Directory\" : a\r\n\"Resources Directory\" b\n");
    // Backslashes are escaped twice, once for C++ and once for the .reg syntax, so four here are
    // two in the file and one in the value. The text also covers a comment, a key marked for
    // deletion and a deleted value.
    Seed("registry", "registry.reg",
         "; settings\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Autodesk\\Maya\\2014\\Setup\\InstallPath]\n"
         "\"MAYA_INSTALL_LOCATION\"=\"C:\\\\Program Files\\\\Maya\\\\\"\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n"
         "\"Removed\"=-\n");
    // Arguments are separated by zero bytes, so the length must be given. The text has 51
    // characters; 52 takes in the literal's own terminator, so this seed ends in a zero byte.
    Seed("commandline", "folders", std::string("-i\0/work/Game\0--output-directory\0/work/Resources\0-x", 52));
    // 6 + 1 + 2 = 9 stops right after -q, so unlike the seed above this one has no zero at its
    // end.
    Seed("commandline", "help", std::string("--help\0-q", 9));
    Seed("textureanimation", "flame.atx", "columns: 4\nrows: 2\nframeCount: 8\nframeLength: 0.125\n");

    // Font metrics as the font program (Game/Generators) wrote them for the
    // content target.
    for (const std::string font : {"MeiryoUI", "Opificio"}) {
        const std::string metrics = ReadFile(repository / "Resources" / "Fonts" / (font + ".DAT"));
        // A metrics file is exactly 273 bytes; a missing one reads as empty and fails here too.
        if (metrics.size() != 273) {
            std::fprintf(stderr, "fuzz_make_seeds: no metrics of %s in Resources/Fonts (build the content target)\n",
                         font.c_str());
            // By now the other corpora are written and stay; the scratch folder stays as well,
            // since its removal comes after this loop.
            return 1;
        }
        Seed("fontmetrics", font + ".DAT", metrics);
    }

    fs::remove_all(scratch);
    return 0;
}
