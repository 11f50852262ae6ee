/*
 * Builds a game folder tree on disk for tests: pictures, text, models and collision shapes made
 * from eight-cornered boxes, and levels saved from a headless engine. The constructor makes the
 * folders and records whether that worked. Each writer resolves its path under Resources, makes
 * the parent folder if needed, and reports a failure as false plus a line on stderr. A level is
 * built by an engine running inside the tree, so the shapes and models its build step names have
 * to be written first. Shaders, fonts and the game's sound project are linked from the source
 * resources.
 */
#include "gametest/fixturetree.h"

#include <lodepng.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "fmodtest/fixtures.h"
#include "graphicstest/resourcetree.h"
#include "matrix4.h"
#include "path.h"
#include "records/materialdata.h"
#include "records/meshdata.h"
#include "records/modeldata.h"
#include "records/modelfile.h"
#include "records/modelvertex.h"
#include "shapefile.h"
#include "vector4.h"

#include "enginetest/headlessengine.h"
#include "enginetest/levelwriter.h"
#include "systems/physics.h"

namespace gametest {

namespace {

namespace fs = std::filesystem;

// The box's faces, counter-clockwise seen from outside.
const std::array<std::array<int, 3>, 12> kFaces = {{{1, 3, 7}, {1, 7, 5}, {0, 4, 6}, {0, 6, 2}, {2, 6, 7}, {2, 7, 3},
                                                    {0, 1, 5}, {0, 5, 4}, {4, 5, 7}, {4, 7, 6}, {0, 2, 3}, {0, 3, 1}}};

// The piece's faces as one mesh with flat normals, in one plain material.
KelvoGFX::MeshData* MeshOf(const std::string& name, const Corners& corners) {
    auto* mesh = new KelvoGFX::MeshData(name);
    // Vertices are not shared between triangles, because each needs its own flat normal: 12 faces
    // give 36 vertices, and the indices simply count 0 to 35.
    std::vector<KelvoGFX::ModelVertex> vertices;
    std::vector<int32_t> indices;
    // The bounds start from a real corner, not from zero, so a piece lying far from the origin
    // does not get bounds stretched back to it.
    KMAT::Vector3 low = corners[0];
    KMAT::Vector3 high = corners[0];
    for (const auto& face : kFaces) {
        const KMAT::Vector3& a = corners[face[0]];
        const KMAT::Vector3& b = corners[face[1]];
        const KMAT::Vector3& c = corners[face[2]];
        KMAT::Vector3 normal = (b - a).Cross(c - a);
        // A face whose corners fall on one line has a zero cross product; it keeps the zero
        // normal, since normalising it would divide by zero.
        if (normal.LengthSquared() > 0.0f) normal.Normalize();
        for (const KMAT::Vector3* p : {&a, &b, &c}) {
            KelvoGFX::ModelVertex vertex;
            vertex.position = *p;
            vertex.normal = normal;
            // Texture coordinates come from x and y alone, one repeat per 100 units, so on
            // vertical faces the texture is stretched along z.
            vertex.u = p->x / 100.0f;
            vertex.v = p->y / 100.0f;
            indices.push_back(static_cast<int32_t>(vertices.size()));
            vertices.push_back(vertex);
            low = KMAT::Vector3(std::fmin(low.x, p->x), std::fmin(low.y, p->y), std::fmin(low.z, p->z));
            high = KMAT::Vector3(std::fmax(high.x, p->x), std::fmax(high.y, p->y), std::fmax(high.z, p->z));
        }
    }
    mesh->AppendVertices(vertices.data(), static_cast<int>(vertices.size()));
    mesh->AppendIndices(indices.data(), static_cast<int>(indices.size()));
    KelvoGFX::MaterialData material;
    material.name = "plain";
    // The one material covers all 12 triangles; this count has to match the indices appended
    // above.
    const int32_t triangles = static_cast<int32_t>(kFaces.size());
    mesh->AppendMaterials(&material, &triangles, 1);
    // The centre is the midpoint of the extremes and the radius is the half diagonal, so the
    // sphere encloses the whole box: half extents 3, 4, 0 give radius 5.
    mesh->m_boundsCentre = (low + high) * 0.5f;
    mesh->m_halfExtents = (high - low) * 0.5f;
    mesh->m_boundingRadius = mesh->m_halfExtents.Length();
    return mesh;
}

// Makes the folder a file is to go in, with its ancestors; a folder that already exists counts as
// success.
bool MakeParent(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!ec) return true;
    std::fprintf(stderr, "Error: the folder %s was not made: %s\n", path.parent_path().string().c_str(),
                 ec.message().c_str());
    return false;
}

// The writer's engine, run from the tree's working folder with the tree's
// shapes and level folder; both restored afterwards.
class WriterRun {
public:
    // The old working folder is saved in the initialiser, before the body changes it. The working
    // folder and the physics options belong to the whole process, so two runs must not overlap.
    // The root should be absolute: a relative one would be resolved against the new working folder
    // once it has changed.
    explicit WriterRun(const fs::path& root) : m_previous(fs::current_path()) {
        fs::current_path(root / "Game" / "Bin");
        // Set before the engine is constructed below, so that the engine starts with the tree's
        // shape folder already in force.
        KENG::Physics::SetWorldOptions(KUTL::Path((root / "Resources" / "Shapes").string()), 0);
        enginetest::HeadlessOptions options;
        options.game = "Varnisk";
        const std::string levels = (root / "Resources" / "Levels").string();
        // The level folder is captured by value, so the callback does not depend on this
        // constructor's local string.
        options.beforeGame = [levels](KENG::Engine& engine) {
            engine.m_launchOptions.levelDirectory = KUTL::Path(levels);
        };
        m_engine = std::make_unique<enginetest::HeadlessEngine>(options);
    }
    ~WriterRun() {
        // The engine goes first, while the working folder and physics options it ran with still
        // hold; only then are they put back.
        m_engine.reset();
        KENG::Physics::ResetWorldOptions();
        std::error_code ec;
        // The overload with an error code keeps a failed return to the old folder from throwing
        // out of the destructor.
        fs::current_path(m_previous, ec);
    }
    KENG::Engine& Engine() { return **m_engine; }

private:
    fs::path m_previous;
    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
};

}  // namespace

// Bit 0 of a corner's index picks x, bit 1 y and bit 2 z, with a set bit taking the high value:
// corner 5 (binary 101) is high x, low y, high z. The face table relies on this order, so shapes
// that move corners must keep each index on its side of the box.
Corners Box(KMAT::Vector3 low, KMAT::Vector3 high) {
    Corners corners;
    for (int i = 0; i < 8; ++i)
        corners[i] = KMAT::Vector3(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z);
    return corners;
}

bool WriteModelFile(const std::string& path, const std::vector<ModelPart>& parts) {
    if (!MakeParent(path)) return false;
    KelvoGFX::ModelData model;
    for (const ModelPart& part : parts)
        model.AddMesh(MeshOf(part.mesh, part.corners), part.transform);
    // The model writer returns 0 for success, unlike the bool functions here.
    if (KelvoGFX::WriteModelFile(path, model) == 0) return true;
    std::fprintf(stderr, "Error: the model %s was not written.\n", path.c_str());
    return false;
}

// Writes one hull from the same corners and face table as the model, so what is drawn and what is
// collided with agree. The hull's name is stored inside the file, apart from the file's own name.
bool WriteShapeFile(const std::string& path, const std::string& name, const Corners& corners) {
    if (!MakeParent(path)) return false;
    KPHY::ShapeFile::Hull hull;
    hull.m_name = name;
    for (const KMAT::Vector3& c : corners) hull.m_points.push_back(KMAT::Vector4(c.x, c.y, c.z, 0.0f));
    for (const auto& face : kFaces) hull.m_triangles.push_back({face[0], face[1], face[2]});
    KPHY::ShapeFile file;
    file.m_hulls.push_back(hull);
    if (file.Write(KUTL::Path(path))) return true;
    std::fprintf(stderr, "Error: the shape file %s was not written.\n", path.c_str());
    return false;
}

// Stops at the first folder that cannot be made and leaves the tree marked as not ok; the
// constructor does not throw for this, so callers must ask before writing.
FixtureTree::FixtureTree(const std::string& root) : m_root(root) {
    std::error_code ec;
    for (const char* folder : {"Resources/Levels", "Resources/Shapes", "Game/Bin"}) {
        fs::create_directories(fs::path(root) / folder, ec);
        if (!ec) continue;
        std::fprintf(stderr, "Error: the fixture tree's folder %s was not made under %s: %s\n", folder, root.c_str(),
                     ec.message().c_str());
        m_ok = false;
        return;
    }
}

std::string FixtureTree::Resources() const { return (fs::path(m_root) / "Resources").string(); }
std::string FixtureTree::Levels() const { return (fs::path(m_root) / "Resources" / "Levels").string(); }
std::string FixtureTree::WorkingFolder() const { return (fs::path(m_root) / "Game" / "Bin").string(); }

// Resource paths are written with backslashes, as the game names them; they become forward slashes
// here so the folders are also split on systems where a backslash is an ordinary character.
std::string FixtureTree::Place(const std::string& relative) const {
    std::string native = relative;
    for (char& c : native)
        if (c == '\\') c = '/';
    return (fs::path(Resources()) / native).string();
}

bool FixtureTree::WriteLevel(const std::string& name, const std::vector<std::string>& gameModes,
                             const std::function<void(KENG::Engine&)>& build, const KENG::LevelData& data) {
    // A fresh engine for each level, so nothing built for one level leaks into the next. It lives
    // until the level has been saved, and the old working folder returns on leaving the function.
    WriterRun run(m_root);
    if (build) build(run.Engine());
    return enginetest::WriteLevel(run.Engine(), Levels(), name, gameModes, data);
}

bool FixtureTree::WritePicture(const std::string& relative, unsigned width, unsigned height, uint32_t rgba) {
    const std::string path = Place(relative);
    if (!MakeParent(path)) return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    // The colour is read from its top byte down as red, green, blue, alpha: 0x2A4A8CFF gives the
    // bytes 2A, 4A, 8C, FF.
    for (size_t i = 0; i < pixels.size(); i += 4)
        for (int c = 0; c < 4; ++c) pixels[i + c] = static_cast<unsigned char>(rgba >> (24 - 8 * c));
    if (lodepng::encode(path, pixels, width, height) == 0) return true;
    std::fprintf(stderr, "Error: the picture %s was not written.\n", path.c_str());
    return false;
}

bool FixtureTree::WriteModel(const std::string& relative, const std::vector<ModelPart>& parts) {
    return WriteModelFile(Place(relative), parts);
}

bool FixtureTree::WriteShape(const std::string& relative, const std::string& name, const Corners& corners) {
    return WriteShapeFile(Place(relative), name, corners);
}

bool FixtureTree::WriteText(const std::string& relative, const std::string& text) {
    const std::string path = Place(relative);
    if (!MakeParent(path)) return false;
    // Binary mode keeps line ends exactly as given on every platform.
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closed before the check, so an error that appears only when the buffer is flushed is also
    // reported.
    file.close();
    if (file) return true;
    std::fprintf(stderr, "Error: the file %s was not written.\n", path.c_str());
    return false;
}

bool FixtureTree::WriteSoundProject() {
    const fs::path project = fmodtest::WriteProject(fs::path(Resources()) / "Audio");
    // Success is judged by the project file being there, as the writer hands back only its path.
    if (fs::exists(project)) return true;
    std::fprintf(stderr, "Error: the sound project %s was not written.\n", project.string().c_str());
    return false;
}

bool FixtureTree::LinkSourceResources() {
    const fs::path source = graphicstest::SourceResources();
    const fs::path resources = Resources();
    std::error_code ec;
    // If the source folder cannot be opened, the loop runs zero times and the error code stays set
    // for the check after it.
    for (const auto& entry : fs::directory_iterator(source, ec)) {
        const std::string name = entry.path().filename().string();
        // Of the folders only shaders and fonts are taken, and of the files only the pictures at
        // the top level; textures are left out, so a test sees just those the tree writes itself.
        const bool wanted = entry.is_directory() ? (name == "Shaders" || name == "Fonts")
                                                 : entry.path().extension() == ".png";
        // A name already in the tree is kept, so a fixture's own file takes precedence over the
        // source's if it is written before linking.
        if (!wanted || fs::exists(resources / name)) continue;
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), resources / name, ec);
        else
            fs::create_symlink(entry.path(), resources / name, ec);
        if (!ec) continue;
        std::fprintf(stderr, "Error: %s was not linked into the fixture tree: %s\n", name.c_str(),
                     ec.message().c_str());
        return false;
    }
    if (!ec) return true;
    std::fprintf(stderr, "Error: the source resources %s were not read: %s\n", source.string().c_str(),
                 ec.message().c_str());
    return false;
}

bool FixtureTree::LinkGameSoundProject() {
    const fs::path source = graphicstest::SourceResources() / "Audio";
    const fs::path audio = fs::path(Resources()) / "Audio";
    std::error_code ec;
    // An Audio folder already in the tree is left alone and counts as success, as the error code
    // is then still clear.
    if (!fs::exists(audio)) fs::create_directory_symlink(source, audio, ec);
    if (!ec) return true;
    std::fprintf(stderr, "Error: the game's sound project was not linked into the fixture tree: %s\n",
                 ec.message().c_str());
    return false;
}

}  // namespace gametest
