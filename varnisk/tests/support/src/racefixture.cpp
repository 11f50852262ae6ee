#include "racetest/racefixture.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "matrix4.h"
#include "path.h"
#include "records/materialdata.h"
#include "records/meshdata.h"
#include "records/modeldata.h"
#include "records/modelfile.h"
#include "records/modelvertex.h"
#include "shapefile.h"
#include "vector4.h"

#include "components/body.h"
#include "components/boostring.h"
#include "components/creature.h"
#include "components/finaletrigger.h"
#include "components/jumppad.h"
#include "components/model.h"
#include "components/rail.h"
#include "components/switch.h"
#include "components/transform.h"
#include "components/veycheckpoint.h"
#include "engine/entity.h"
#include "enginetest/headlessengine.h"
#include "enginetest/levelwriter.h"
#include "game/trackmanager.h"
#include "systems/physics.h"

namespace racetest {

namespace {

// A convex piece given by its eight corners, indexed x + 2y + 4z (bit set =
// the positive side), as a box would be.
using Corners = std::array<KMAT::Vector3, 8>;

// The box's faces, counter-clockwise seen from outside.
const std::array<std::array<int, 3>, 12> kFaces = {{{1, 3, 7}, {1, 7, 5}, {0, 4, 6}, {0, 6, 2}, {2, 6, 7}, {2, 7, 3},
                                                    {0, 1, 5}, {0, 5, 4}, {4, 5, 7}, {4, 7, 6}, {0, 2, 3}, {0, 3, 1}}};

Corners Box(KMAT::Vector3 low, KMAT::Vector3 high) {
    Corners corners;
    for (int i = 0; i < 8; ++i)
        corners[i] = KMAT::Vector3(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z);
    return corners;
}

struct Piece {
    const char* entity;
    const char* name;  // shape file, hull, model and mesh
    Corners corners;
};

std::vector<Piece> Pieces() {
    using L = TrackLayout;
    std::vector<Piece> pieces;
    pieces.push_back({"TrackSlab", "track_slab",
                      Box(KMAT::Vector3(-L::kSlabHalfWidth, L::kSlabStart, -20.0f),
                          KMAT::Vector3(L::kSlabHalfWidth, L::kSlabEnd, 0.0f))});
    // Flat at its start, 30 degrees up to its end; a thin base below z = 0.
    Corners ramp = Box(KMAT::Vector3(L::kRampMinX, L::kRampStart, -1.0f), KMAT::Vector3(L::kRampMaxX, L::kRampEnd, 0.0f));
    const float rise = (L::kRampEnd - L::kRampStart) * std::tan(30.0f * 3.14159265f / 180.0f);
    for (int i = 4; i < 8; ++i)
        if (i & 2) ramp[i].z = rise;
    pieces.push_back({"TrackRamp", "track_ramp", ramp});
    // Its top rises outward from the slab's left edge at 50 degrees; 2 thick.
    const float angle = 50.0f * 3.14159265f / 180.0f;
    const KMAT::Vector3 normal(std::sin(angle), 0.0f, std::cos(angle));
    Corners bank;
    for (int i = 0; i < 8; ++i) {
        const bool inner = i & 1;
        KMAT::Vector3 top(inner ? -L::kSlabHalfWidth : -L::kSlabHalfWidth - L::kBankWidth * std::cos(angle),
                          i & 2 ? L::kBankEnd : L::kBankStart, inner ? 0.0f : L::kBankWidth * std::sin(angle));
        bank[i] = i & 4 ? top : top - normal * 2.0f;
    }
    pieces.push_back({"TrackBank", "track_bank", bank});
    pieces.push_back({"TrackWall", "track_wall",
                      Box(KMAT::Vector3(-L::kSlabHalfWidth, L::kSlabEnd, -20.0f),
                          KMAT::Vector3(L::kSlabHalfWidth, L::kSlabEnd + 40.0f, L::kWallHeight))});
    return pieces;
}

std::vector<Piece> FinalePieces() {
    using L = TrackLayout;
    using F = FinaleLayout;
    return {{"FinaleNear", "finale_near",
             Box(KMAT::Vector3(-L::kSlabHalfWidth, L::kSlabStart, -20.0f), KMAT::Vector3(L::kSlabHalfWidth, F::kNearEnd, 0.0f))},
            {"FinaleFar", "finale_far",
             Box(KMAT::Vector3(-L::kSlabHalfWidth, F::kFarStart, -20.0f), KMAT::Vector3(L::kSlabHalfWidth, F::kFarEnd, 0.0f))},
            {"FinaleWall", "finale_wall",
             Box(KMAT::Vector3(-L::kSlabHalfWidth, F::kFarEnd, -20.0f),
                 KMAT::Vector3(L::kSlabHalfWidth, F::kFarEnd + 40.0f, L::kWallHeight))}};
}

KPHY::ShapeFile::Hull HullOf(const std::string& name, const Corners& corners) {
    KPHY::ShapeFile::Hull hull;
    hull.m_name = name;
    for (const KMAT::Vector3& c : corners) hull.m_points.push_back(KMAT::Vector4(c.x, c.y, c.z, 0.0f));
    for (const auto& face : kFaces) hull.m_triangles.push_back({face[0], face[1], face[2]});
    return hull;
}

// The piece's faces as one mesh with flat normals, in one plain material.
KelvoGFX::MeshData* MeshOf(const std::string& name, const Corners& corners) {
    auto* mesh = new KelvoGFX::MeshData(name);
    std::vector<KelvoGFX::ModelVertex> vertices;
    std::vector<int32_t> indices;
    KMAT::Vector3 low = corners[0];
    KMAT::Vector3 high = corners[0];
    for (const auto& face : kFaces) {
        const KMAT::Vector3& a = corners[face[0]];
        const KMAT::Vector3& b = corners[face[1]];
        const KMAT::Vector3& c = corners[face[2]];
        KMAT::Vector3 normal = (b - a).Cross(c - a);
        if (normal.LengthSquared() > 0.0f) normal.Normalize();
        for (const KMAT::Vector3* p : {&a, &b, &c}) {
            KelvoGFX::ModelVertex vertex;
            vertex.position = *p;
            vertex.normal = normal;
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
    const int32_t triangles = static_cast<int32_t>(kFaces.size());
    mesh->AppendMaterials(&material, &triangles, 1);
    mesh->m_boundsCentre = (low + high) * 0.5f;
    mesh->m_halfExtents = (high - low) * 0.5f;
    mesh->m_boundingRadius = mesh->m_halfExtents.Length();
    return mesh;
}

struct Part {
    std::string mesh;
    Corners corners;
};

bool WriteModel(const std::filesystem::path& path, const std::vector<Part>& parts) {
    KelvoGFX::ModelData model;
    for (const Part& part : parts) model.AddMesh(MeshOf(part.mesh, part.corners), KMAT::Matrix4::Identity());
    if (KelvoGFX::WriteModelFile(path.string(), model) == 0) return true;
    std::fprintf(stderr, "Error: the model %s was not written.\n", path.string().c_str());
    return false;
}

bool WriteModel(const std::filesystem::path& path, const std::string& mesh, const Corners& corners) {
    return WriteModel(path, {Part{mesh, corners}});
}

bool WriteAnimation(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.string().c_str(), "w");
    const bool written = file && std::fputs("columns: 4\nrows: 4\nframeCount: 16\nframeLength: 0.05\n", file) >= 0;
    if (file && std::fclose(file) != 0) return false;
    if (!written) std::fprintf(stderr, "Error: the animation %s was not written.\n", path.string().c_str());
    return written;
}

bool WriteShape(const std::filesystem::path& path, const KPHY::ShapeFile::Hull& hull) {
    KPHY::ShapeFile file;
    file.m_hulls.push_back(hull);
    if (file.Write(KUTL::Path(path.string()))) return true;
    std::fprintf(stderr, "Error: the shape file %s was not written.\n", path.string().c_str());
    return false;
}

// Runs the writer's engine from the tree's working folder, with the tree's
// shapes and its level folder, and restores both afterwards.
class WriterRun {
public:
    WriterRun(const std::filesystem::path& root)
        : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(root / "Game" / "Bin");
        KENG::Physics::SetWorldOptions(KUTL::Path((root / "Resources" / "Shapes").string()), 0);
        enginetest::HeadlessOptions options;
        options.game = "Varnisk";
        const std::string levels = (root / "Resources" / "Levels").string();
        options.beforeGame = [levels](KENG::Engine& engine) {
            engine.m_launchOptions.levelDirectory = KUTL::Path(levels);
        };
        m_engine = std::make_unique<enginetest::HeadlessEngine>(options);
    }
    ~WriterRun() {
        m_engine.reset();
        KENG::Physics::ResetWorldOptions();
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
    }
    KENG::Engine& Engine() { return **m_engine; }

private:
    std::filesystem::path m_previous;
    std::unique_ptr<enginetest::HeadlessEngine> m_engine;
};

// The finish line (scoring 1) and the checkpoints in order, made by the
// track manager as the editor's commands do, and the pieces with their
// models and hulls.
bool AddCourse(KENG::Engine& engine, int checkPoints, KMAT::Vector3 (*checkPoint)(int), const std::vector<Piece>& pieces) {
    KUTL::KelvoPointer<VRN::TrackManager> track = engine.Create<VRN::TrackManager>();
    if (!track.Get()) return false;
    KUTL::KelvoPointer<VRN::VeyCheckPoint> finishLine =
        track->GetOrCreateFinishLine(TrackLayout::FinishLine(), KMAT::Vector3(0.0f, 1.0f, 0.0f));
    if (finishLine.Get()) finishLine->m_scoreValue = 1;
    for (int i = 0; i < checkPoints; ++i) {
        KUTL::KelvoPointer<VRN::VeyCheckPoint> made;
        track->CreateCheckPoint(checkPoint(i), made);
    }
    engine.m_factory.DestroyObject(track->m_objectID);
    for (const Piece& piece : pieces) {
        KUTL::KelvoPointer<KENG::Entity> entity = engine.CreateEntity(piece.entity);
        if (KENG::Model* model = entity->AddComponent<KENG::Model>().Get())
            model->LoadModel(std::string("Models\\") + piece.name + ".kmb");
        if (KENG::Body* body = entity->AddComponent<KENG::Body>().Get()) body->SetShape(piece.name);
    }
    return true;
}

bool WriteRaceLevel(const std::filesystem::path& root) {
    WriterRun run(root);
    KENG::Engine& engine = run.Engine();
    if (!AddCourse(engine, TrackLayout::kCheckPointCount, &TrackLayout::CheckPoint, Pieces())) return false;
    return enginetest::WriteLevel(engine, (root / "Resources" / "Levels").string(), kRaceLevel, {"GrandPrix"},
                                  KENG::LevelData());
}

constexpr const char* kGizmoModel = "Models\\m_editor_gizmo_checkPoint.kmb";

KUTL::KelvoPointer<KENG::Entity> MakeAt(KENG::Engine& engine, const char* name, const KMAT::Vector3& at) {
    KUTL::KelvoPointer<KENG::Entity> entity = engine.CreateEntity(name);
    entity->GetTransform()->SetTranslation(at);
    return entity;
}

// A procedural sphere of the radius (contacts reported, never resolved); its
// scale reaches the shape through the entity's Model.
void AddSphereVolume(KENG::Entity& entity, float radius) {
    entity.GetTransform()->SetScale(KMAT::Vector3(radius, radius, radius));
    entity.AddComponent<KENG::Model>()->LoadModel(kGizmoModel);
    entity.AddComponent<KENG::Body>()->SetShape("sphere");
}

void AddRail(KENG::Engine& engine, const char* name, const KMAT::Vector3& at, const char* next, const char* tag = "") {
    KUTL::KelvoPointer<KENG::Rail> rail = MakeAt(engine, name, at)->AddComponent<KENG::Rail>();
    rail->nextRailName = next;
    rail->property0 = tag;
}

bool WriteFinaleLevel(const std::filesystem::path& root) {
    using F = FinaleLayout;
    WriterRun run(root);
    KENG::Engine& engine = run.Engine();
    if (!AddCourse(engine, F::kCheckPointCount, &F::CheckPoint, FinalePieces())) return false;

    KUTL::KelvoPointer<KENG::Entity> ring = MakeAt(engine, "BoostRing0", F::Switch());
    ring->AddComponent<KENG::Model>()->LoadModel(kGizmoModel);
    ring->AddComponent<KENG::Body>()->SetShape("sphere");
    ring->AddComponent<VRN::Switch>()->m_activeTimeMax = F::kSwitchActiveTime;
    KUTL::KelvoPointer<VRN::BoostRing> boost = ring->AddComponent<VRN::BoostRing>();
    boost->m_startPosition = F::Switch();
    boost->m_endPosition = F::Switch() + KMAT::Vector3(0.0f, 0.0f, 20.0f);
    ring->GetTransform()->SetTranslation(F::Switch());

    KUTL::KelvoPointer<KENG::Entity> pad = MakeAt(engine, "JumpPad0", F::JumpPad());
    AddSphereVolume(*pad, F::kPadRadius);
    pad->AddComponent<VRN::JumpPad>()->m_jumpUpFactor = F::kJumpUpFactor;

    KUTL::KelvoPointer<KENG::Entity> finale = MakeAt(engine, "FinaleTrigger0", F::FinaleTrigger());
    AddSphereVolume(*finale, F::kTriggerRadius);
    finale->AddComponent<VRN::FinaleTrigger>();

    // The finale camera rides beside the course looking down it.
    AddRail(engine, "FinalCameraRail_0", F::FinaleTrigger() + KMAT::Vector3(250.0f, -300.0f, 150.0f), "FinalCameraRail_1");
    AddRail(engine, "FinalCameraRail_1", F::FinaleTrigger() + KMAT::Vector3(250.0f, 900.0f, 150.0f), "");
    AddRail(engine, "FinalLookAtCameraRail_0", F::FinaleTrigger() + KMAT::Vector3(0.0f, 100.0f, 10.0f),
            "FinalLookAtCameraRail_1");
    AddRail(engine, "FinalLookAtCameraRail_1", F::FinaleTrigger() + KMAT::Vector3(0.0f, 1700.0f, 40.0f), "");
    AddRail(engine, "DragonRail_0", F::DragonStart(), "DragonRail_1", "killfire");
    AddRail(engine, "DragonRail_1", F::DragonEnd(), "", "killfire");
    KUTL::KelvoPointer<VRN::Creature> dragon = MakeAt(engine, "FinalDragon0", F::DragonStart())->AddComponent<VRN::Creature>();
    dragon->m_modelPath = std::string("Models\\") + kCreatureModel + ".kmb";
    dragon->m_railName = "DragonRail_0";
    return enginetest::WriteLevel(engine, (root / "Resources" / "Levels").string(), kFinaleLevel, {"GrandPrix"},
                                  KENG::LevelData());
}

// One emitter, its scale ranges given: start (1, 2), end (4, 6).
bool WriteEffect(const std::filesystem::path& path) {
    static const char* const kEffect =
        "<?xml version=\"1.0\" ?>\n<ParticleEffect>\n  <ParticleEmitter>\n    <Name>main</Name>\n"
        "    <SpawnSettings>\n"
        "      <Value name=\"spawnInterval\"><Item>0.05</Item><Item>0.1</Item></Value>\n"
        "      <Value name=\"particlesPerSpawn\"><Item>2</Item><Item>3</Item></Value>\n"
        "      <Value name=\"maxParticles\">60</Value>\n"
        "    </SpawnSettings>\n    <ParticleDescription>\n"
        "      <Value name=\"lifeTime\"><Item>0.5</Item><Item>1</Item></Value>\n"
        "      <Value name=\"scale\"><Start><Item>1</Item><Item>2</Item></Start>"
        "<End><Item>4</Item><Item>6</Item></End></Value>\n"
        "      <Value name=\"asset\">__DEFAULT__.png</Value>\n"
        "    </ParticleDescription>\n  </ParticleEmitter>\n</ParticleEffect>\n";
    FILE* file = std::fopen(path.string().c_str(), "wb");
    const bool written = file && std::fputs(kEffect, file) >= 0;
    if (file && std::fclose(file) != 0) return false;
    if (!written) std::fprintf(stderr, "Error: the effect %s was not written.\n", path.string().c_str());
    return written;
}

// The ship's and the dust's effects, the wing models and the sky.
bool WriteShipEffects(const std::filesystem::path& resources) {
    for (const char* name : kShipEffectNames)
        if (!WriteEffect(resources / "ParticleEffects" / (std::string(name) + ".pfx"))) return false;
    const Corners wing = Box(KMAT::Vector3(-0.5f, -1.0f, -0.1f), KMAT::Vector3(0.5f, 1.0f, 0.1f));
    for (int i = 0; i < 4; ++i)
        if (!WriteModel(resources / "Models" / ("m_ship_vavazezi_00_wing" + std::to_string(i) + ".kmb"), "wing", wing))
            return false;
    KelvoGFX::ModelData sky;
    for (const SkyNode& node : SkyNodes()) sky.AddMesh(MeshOf(node.path, node.corners), node.transform);
    if (KelvoGFX::WriteModelFile((resources / "Models" / "m_sky_ring_00.kmb").string(), sky) == 0) return true;
    std::fprintf(stderr, "Error: the sky model was not written.\n");
    return false;
}

bool WriteMenuLevel(const std::filesystem::path& root) {
    WriterRun run(root);
    return enginetest::WriteLevel(run.Engine(), (root / "Resources" / "Levels").string(), kMenuLevel, {"GameMode"},
                                  KENG::LevelData());
}

}  // namespace

bool WriteChildModel(const std::string& path, const std::vector<ModelChild>& children) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    KelvoGFX::ModelData model;
    for (const auto& [name, at] : children) {
        const KMAT::Vector3 half(1.0f, 1.0f, 1.0f);
        model.AddMesh(MeshOf(name, Box(half * -1.0f, half)), KMAT::Matrix4::Translation(at.x, at.y, at.z));
    }
    if (KelvoGFX::WriteModelFile(path, model) == 0) return true;
    std::fprintf(stderr, "Error: the model %s was not written.\n", path.c_str());
    return false;
}

std::vector<SkyNode> SkyNodes() {
    // Each shell and ring a thin slab around its own origin, placed away from
    // its parent's origin and tilted, so a turn about its own Y axis differs
    // from one about the parent's.
    std::vector<SkyNode> nodes;
    const Corners slab = Box(KMAT::Vector3(-5.0f, -5.0f, -0.5f), KMAT::Vector3(5.0f, 5.0f, 0.5f));
    int n = 0;
    auto place = [&n]() {
        ++n;
        return KMAT::Matrix4::Translation(10.0f * n, -3.0f * n, 2.0f) * KMAT::Matrix4::RotationX(0.1f * n);
    };
    for (const char* shell : {"globe", "clouds0", "clouds1", "clouds2", "ring_pivot"}) nodes.push_back({shell, slab, place()});
    for (int ring = 0; ring < 16; ++ring) {
        char path[32];
        std::snprintf(path, sizeof path, "ring_pivot/ring%02d", ring);
        nodes.push_back({path, slab, place()});
    }
    return nodes;
}

bool WriteRaceFixture(const std::string& rootFolder) {
    const std::filesystem::path root(rootFolder);
    const std::filesystem::path resources = root / "Resources";
    std::error_code ec;
    for (const char* folder : {"Shapes", "Models", "Levels", "Animations", "ParticleEffects"})
        std::filesystem::create_directories(resources / folder, ec);
    std::filesystem::create_directories(root / "Game" / "Bin", ec);
    if (ec) {
        std::fprintf(stderr, "Error: the race fixture's folders were not made under %s: %s\n", rootFolder.c_str(),
                     ec.message().c_str());
        return false;
    }
    std::vector<Piece> pieces = Pieces();
    for (const Piece& piece : FinalePieces()) pieces.push_back(piece);
    for (const Piece& piece : pieces) {
        if (!WriteShape(resources / "Shapes" / (std::string(piece.name) + ".kshp"), HullOf(piece.name, piece.corners)))
            return false;
        if (!WriteModel(resources / "Models" / (std::string(piece.name) + ".kmb"), piece.name, piece.corners))
            return false;
    }
    const Corners ship = Box(KMAT::Vector3(-3.0f, -4.0f, -1.0f), KMAT::Vector3(3.0f, 4.0f, 1.0f));
    for (int n = 0; n <= 4; ++n)
        if (!WriteModel(resources / "Models" / ("m_ship_vavazezi_0" + std::to_string(n) + ".kmb"), "hull", ship))
            return false;
    const Corners gizmo = Box(KMAT::Vector3(-0.1f, -0.1f, -0.1f), KMAT::Vector3(0.1f, 0.1f, 0.1f));
    for (const char* name : {"m_editor_gizmo_checkPoint", "m_editor_gizmo_finishLine"})
        if (!WriteModel(resources / "Models" / (std::string(name) + ".kmb"), "gizmo", gizmo)) return false;
    // The turret: its base, the arm (raised along its local +Z) with the gun
    // and the wreck.
    if (!WriteModel(resources / "Models" / (std::string(kTurretModel) + ".kmb"),
                    {Part{"compartment", Box(KMAT::Vector3(-20.0f, -20.0f, 0.0f), KMAT::Vector3(20.0f, 20.0f, 40.0f))},
                     Part{"compartment/arm/turret",
                          Box(KMAT::Vector3(-5.0f, -45.0f, 60.0f), KMAT::Vector3(5.0f, 0.0f, 80.0f))},
                     Part{"compartment/arm/turret_destroyed",
                          Box(KMAT::Vector3(-6.0f, -30.0f, 40.0f), KMAT::Vector3(6.0f, 0.0f, 55.0f))}}))
        return false;
    const auto creature = [&resources](const char* name, const std::vector<ModelChild>& children) {
        return WriteChildModel((resources / "Models" / (std::string(name) + ".kmb")).string(), children);
    };
    if (!creature(kCreatureModel, {{"head", {0, 0, 0}}, {"body", {0, -10, 0}}, {"tail", {0, -20, 0}}}) ||
        !creature(kCreatureWideModel, {{"head", {0, 0, 0}}, {"body", {0, -10, 0}}, {"tail", {41, -20, 0}}}) ||
        !creature(kCreatureSingleModel, {{"head", {0, 0, 0}}}))
        return false;
    if (!WriteAnimation(resources / "Animations" / "Pulveriser.atx")) return false;
    return WriteShipEffects(resources) && WriteRaceLevel(root) && WriteFinaleLevel(root) && WriteMenuLevel(root);
}

}  // namespace racetest
