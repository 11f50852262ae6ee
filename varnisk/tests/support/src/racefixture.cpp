/*
 * Writes the resource tree the race tests run on: collision hulls and matching models for a simple
 * track and a finale course, stand-alone models for ships, turret, creatures and sky, effects,
 * interface files and the levels. Course pieces are described once as eight corners and used for
 * the shape file, the model and the level entity alike. Shapes and models are written first,
 * because building a level loads them by name. Results travel as bools, and the first failure ends
 * the run.
 */
#include "racetest/racefixture.h"
#include "racetest/raceinterface.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "matrix4.h"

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
#include "game/trackmanager.h"
#include "gametest/fixturetree.h"
#include "graphicstest/resourcetree.h"

namespace racetest {

namespace {

using gametest::Box;
using gametest::Corners;
using gametest::ModelPart;

// Ties a level entity to its geometry. One name serves for four things, so the level finds by name
// exactly the files written from these corners.
struct Piece {
    const char* entity;
    const char* name;  // shape file, hull, model and mesh
    Corners corners;
};

// The plain race track: a slab with its top at z = 0, a ramp and a bank of known slope, and a wall
// closing the far end. Positions come from the shared layout, so tests can work out expected
// heights and angles from the same constants.
std::vector<Piece> Pieces() {
    using L = TrackLayout;
    std::vector<Piece> pieces;
    pieces.push_back({"TrackSlab", "track_slab",
                      Box(KMAT::Vector3(-L::kSlabHalfWidth, L::kSlabStart, -20.0f),
                          KMAT::Vector3(L::kSlabHalfWidth, L::kSlabEnd, 0.0f))});
    // Flat at its start, 30 degrees up to its end; a thin base below z = 0.
    Corners ramp = Box(KMAT::Vector3(L::kRampMinX, L::kRampStart, -1.0f), KMAT::Vector3(L::kRampMaxX, L::kRampEnd, 0.0f));
    // Height gained over the ramp's length at 30 degrees: a run of 100 would rise 57.7.
    const float rise = (L::kRampEnd - L::kRampStart) * std::tan(30.0f * 3.14159265f / 180.0f);
    // Indices 4 to 7 are the upper corners, and bit 1 marks the far end in y, so only corners 6
    // and 7 are lifted; 4 and 5 stay at z = 0 and the ramp starts level with the slab.
    for (int i = 4; i < 8; ++i)
        if (i & 2) ramp[i].z = rise;
    pieces.push_back({"TrackRamp", "track_ramp", ramp});
    // Its top rises outward from the slab's left edge at 50 degrees; 2 thick.
    const float angle = 50.0f * 3.14159265f / 180.0f;
    // The unit normal of the bank's surface. Going outward the surface runs along (-cos, 0, sin),
    // and its dot product with (sin, 0, cos) is zero. At 50 degrees the normal is about (0.766, 0,
    // 0.643), leaning towards the track.
    const KMAT::Vector3 normal(std::sin(angle), 0.0f, std::cos(angle));
    Corners bank;
    for (int i = 0; i < 8; ++i) {
        // Bit 0 means high x, which on the left bank is the edge touching the slab. Keeping the
        // index order of Box keeps the faces wound outward.
        const bool inner = i & 1;
        KMAT::Vector3 top(inner ? -L::kSlabHalfWidth : -L::kSlabHalfWidth - L::kBankWidth * std::cos(angle),
                          i & 2 ? L::kBankEnd : L::kBankStart, inner ? 0.0f : L::kBankWidth * std::sin(angle));
        // The lower corners are pushed back along the normal, not straight down, so the thickness
        // is 2 measured across the slope: a shift of about (-1.53, 0, -1.29).
        bank[i] = i & 4 ? top : top - normal * 2.0f;
    }
    pieces.push_back({"TrackBank", "track_bank", bank});
    // Begins exactly where the slab ends and goes as deep as it does, so there is no gap at the
    // joint.
    pieces.push_back({"TrackWall", "track_wall",
                      Box(KMAT::Vector3(-L::kSlabHalfWidth, L::kSlabEnd, -20.0f),
                          KMAT::Vector3(L::kSlabHalfWidth, L::kSlabEnd + 40.0f, L::kWallHeight))});
    return pieces;
}

std::vector<Piece> FinalePieces() {
    using L = TrackLayout;
    using F = FinaleLayout;
    // The course is split in two slabs, one ending at kNearEnd and the other starting at
    // kFarStart, with no piece laid between them. The wall stands against the end of the far slab.
    return {{"FinaleNear", "finale_near",
             Box(KMAT::Vector3(-L::kSlabHalfWidth, L::kSlabStart, -20.0f), KMAT::Vector3(L::kSlabHalfWidth, F::kNearEnd, 0.0f))},
            {"FinaleFar", "finale_far",
             Box(KMAT::Vector3(-L::kSlabHalfWidth, F::kFarStart, -20.0f), KMAT::Vector3(L::kSlabHalfWidth, F::kFarEnd, 0.0f))},
            {"FinaleWall", "finale_wall",
             Box(KMAT::Vector3(-L::kSlabHalfWidth, F::kFarEnd, -20.0f),
                 KMAT::Vector3(L::kSlabHalfWidth, F::kFarEnd + 40.0f, L::kWallHeight))}};
}

// The finish line (scoring 1) and the checkpoints in order, made by the
// track manager as the editor's commands do, and the pieces with their
// models and hulls.
bool AddCourse(KENG::Engine& engine, int checkPoints, KMAT::Vector3 (*checkPoint)(int), const std::vector<Piece>& pieces) {
    KUTL::KelvoPointer<VRN::TrackManager> track = engine.Create<VRN::TrackManager>();
    if (!track.Get()) return false;
    KUTL::KelvoPointer<VRN::VeyCheckPoint> finishLine =
        track->GetOrCreateFinishLine(TrackLayout::FinishLine(), KMAT::Vector3(0.0f, 1.0f, 0.0f));
    // Only the finish line is given a score here; the checkpoints keep what the track manager gave
    // them.
    if (finishLine.Get()) finishLine->m_scoreValue = 1;
    // Created in ascending index, as the order of creation sets their order on the course.
    for (int i = 0; i < checkPoints; ++i) {
        KUTL::KelvoPointer<VRN::VeyCheckPoint> made;
        track->CreateCheckPoint(checkPoint(i), made);
    }
    // The manager is a tool for making the course; it is removed once the checkpoints exist,
    // before the level is saved.
    engine.m_factory.DestroyObject(track->m_objectID);
    for (const Piece& piece : pieces) {
        KUTL::KelvoPointer<KENG::Entity> entity = engine.CreateEntity(piece.entity);
        if (KENG::Model* model = entity->AddComponent<KENG::Model>().Get())
            model->LoadModel(std::string("Models\\") + piece.name + ".kmb");
        // The shape is asked for by hull name without folder or extension, so the shape file has
        // to be in the tree's Shapes folder by now.
        if (KENG::Body* body = entity->AddComponent<KENG::Body>().Get()) body->SetShape(piece.name);
    }
    return true;
}

// The build step returns nothing, so its result comes out through a captured flag. The reference
// is sound because the step runs inside the WriteLevel call. Both results count: a level could be
// saved even though its course was not made.
bool WriteRaceLevel(gametest::FixtureTree& tree) {
    bool made = false;
    const bool written = tree.WriteLevel(kRaceLevel, {"GrandPrix"}, [&made](KENG::Engine& engine) {
        made = AddCourse(engine, TrackLayout::kCheckPointCount, &TrackLayout::CheckPoint, Pieces());
        MakeStartRails(engine);
    });
    return made && written;
}

// A small box that WriteRaceFixture writes before the levels; the spheres below use it as their
// model.
constexpr const char* kGizmoModel = "Models\\m_editor_gizmo_checkPoint.kmb";

// Creates a named entity already standing at its place, before components are added to it.
KUTL::KelvoPointer<KENG::Entity> MakeAt(KENG::Engine& engine, const char* name, const KMAT::Vector3& at) {
    KUTL::KelvoPointer<KENG::Entity> entity = engine.CreateEntity(name);
    entity->GetTransform()->SetTranslation(at);
    return entity;
}

// A procedural sphere of the radius (contacts reported, never resolved); its
// scale reaches the shape through the entity's Model.
void AddSphereVolume(KENG::Entity& entity, float radius) {
    // The scale doubles as the radius, so the sphere shape is taken to have radius 1: a radius of
    // 40 is a scale of 40 on each axis.
    entity.GetTransform()->SetScale(KMAT::Vector3(radius, radius, radius));
    entity.AddComponent<KENG::Model>()->LoadModel(kGizmoModel);
    entity.AddComponent<KENG::Body>()->SetShape("sphere");
}

// Rails form a chain by name: each holds the name of the next, and an empty name ends the chain.
// The next rail need not exist yet when this one is made.
void AddRail(KENG::Engine& engine, const char* name, const KMAT::Vector3& at, const char* next, const char* tag = "") {
    KUTL::KelvoPointer<KENG::Rail> rail = MakeAt(engine, name, at)->AddComponent<KENG::Rail>();
    rail->nextRailName = next;
    rail->property0 = tag;
}

// Adds to the finale course, in order, the switch ring, the jump pad, the finale trigger, the
// camera's rails and the dragon with its rails. Fails only if the course itself could not be made.
// Entity names end in a number, which the rail names use to link to each other.
bool BuildFinale(KENG::Engine& engine) {
    using F = FinaleLayout;
    if (!AddCourse(engine, F::kCheckPointCount, &F::CheckPoint, FinalePieces())) return false;

    KUTL::KelvoPointer<KENG::Entity> ring = MakeAt(engine, "BoostRing0", F::Switch());
    // The ring carries the sphere without a scale of its own, unlike the pad and the trigger,
    // which go through AddSphereVolume.
    ring->AddComponent<KENG::Model>()->LoadModel(kGizmoModel);
    ring->AddComponent<KENG::Body>()->SetShape("sphere");
    // The switch and the boost ring sit on the same entity, so both share one body and one
    // position.
    ring->AddComponent<VRN::Switch>()->m_activeTimeMax = F::kSwitchActiveTime;
    KUTL::KelvoPointer<VRN::BoostRing> boost = ring->AddComponent<VRN::BoostRing>();
    boost->m_startPosition = F::Switch();
    // The ring's travel is 20 units straight up from the switch's position.
    boost->m_endPosition = F::Switch() + KMAT::Vector3(0.0f, 0.0f, 20.0f);
    ring->GetTransform()->SetTranslation(F::Switch());

    KUTL::KelvoPointer<KENG::Entity> pad = MakeAt(engine, "JumpPad0", F::JumpPad());
    AddSphereVolume(*pad, F::kPadRadius);
    pad->AddComponent<VRN::JumpPad>()->m_jumpUpFactor = F::kJumpUpFactor;

    KUTL::KelvoPointer<KENG::Entity> finale = MakeAt(engine, "FinaleTrigger0", F::FinaleTrigger());
    AddSphereVolume(*finale, F::kTriggerRadius);
    finale->AddComponent<VRN::FinaleTrigger>();

    // The finale camera climbs beside the course for about 13 s, looking down
    // its far half, where the dragon flies.
    AddRail(engine, "FinalCameraRail_0", F::FinaleTrigger() + KMAT::Vector3(250.0f, -300.0f, 150.0f), "FinalCameraRail_1");
    AddRail(engine, "FinalCameraRail_1", F::FinaleTrigger() + KMAT::Vector3(250.0f, 2400.0f, 2600.0f), "");
    // A second chain gives the point looked at while the first gives the camera's position. Both
    // start near the trigger and run forward in y, the target from 100 to 2500 ahead, the camera
    // from 300 behind to 2400 ahead.
    AddRail(engine, "FinalLookAtCameraRail_0", F::FinaleTrigger() + KMAT::Vector3(0.0f, 100.0f, 10.0f),
            "FinalLookAtCameraRail_1");
    AddRail(engine, "FinalLookAtCameraRail_1", F::FinaleTrigger() + KMAT::Vector3(0.0f, 2500.0f, 0.0f), "");
    // Both ends of the dragon's path carry the same tag, and the dragon starts at the first rail's
    // position.
    AddRail(engine, "DragonRail_0", F::DragonStart(), "DragonRail_1", "killfire");
    AddRail(engine, "DragonRail_1", F::DragonEnd(), "", "killfire");
    KUTL::KelvoPointer<VRN::Creature> dragon = MakeAt(engine, "FinalDragon0", F::DragonStart())->AddComponent<VRN::Creature>();
    // The model's path is built from the same constant that WriteRaceFixture uses to write it, and
    // the rail name must equal the first rail's name above.
    dragon->m_modelPath = std::string("Models\\") + kDragonModel + ".kmb";
    dragon->m_railName = "DragonRail_0";
    return true;
}

// Works like WriteRaceLevel, with the flag reporting whether the finale was built.
bool WriteFinaleLevel(gametest::FixtureTree& tree) {
    bool made = false;
    const bool written =
        tree.WriteLevel(kFinaleLevel, {"GrandPrix"}, [&made](KENG::Engine& engine) { made = BuildFinale(engine); });
    return made && written;
}

// One emitter, its scale ranges given: start (1, 2), end (4, 6).
bool WriteEffect(gametest::FixtureTree& tree, const std::string& relative) {
    // Pairs of items are ranges from low to high, while a single value is fixed; the start and end
    // scales do not overlap, so growth over a particle's life can be told apart from random
    // spread.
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
    return tree.WriteText(relative, kEffect);
}

// The ship's and the dust's effects, the wing models and the sky.
bool WriteShipEffects(gametest::FixtureTree& tree) {
    // Every effect name gets the same content, so tests can tell effects apart by name but not by
    // look.
    for (const char* name : kShipEffectNames)
        if (!WriteEffect(tree, std::string("ParticleEffects\\") + name + ".pfx")) return false;
    // One wing box, 1 by 2 by 0.2 units and centred on its origin, serves for all four wing
    // models.
    const Corners wing = Box(KMAT::Vector3(-0.5f, -1.0f, -0.1f), KMAT::Vector3(0.5f, 1.0f, 0.1f));
    for (int i = 0; i < 4; ++i)
        if (!tree.WriteModel("Models\\m_ship_vavazezi_00_wing" + std::to_string(i) + ".kmb", {ModelPart{"wing", wing}}))
            return false;
    std::vector<ModelPart> sky;
    // A node's path becomes the mesh name, slash included, so the rings are named as children of
    // their pivot.
    for (const SkyNode& node : SkyNodes()) sky.push_back(ModelPart{node.path, node.corners, node.transform});
    return tree.WriteModel("Models\\m_sky_ring_00.kmb", sky);
}

}  // namespace

// Takes a full file path, not one relative to a tree. Every child gets the same cube around its
// own origin and is moved into place by its transform, so turning a child turns it about its own
// centre.
bool WriteChildModel(const std::string& path, const std::vector<ModelChild>& children, float halfSize) {
    std::vector<ModelPart> parts;
    const KMAT::Vector3 half(halfSize, halfSize, halfSize);
    for (const auto& [name, at] : children)
        parts.push_back(ModelPart{name, Box(half * -1.0f, half), KMAT::Matrix4::Translation(at.x, at.y, at.z)});
    return gametest::WriteModelFile(path, parts);
}

std::vector<SkyNode> SkyNodes() {
    // Each shell and ring a thin slab around its own origin, placed away from
    // its parent's origin and tilted, so a turn about its own Y axis differs
    // from one about the parent's.
    std::vector<SkyNode> nodes;
    const Corners slab = Box(KMAT::Vector3(-5.0f, -5.0f, -0.5f), KMAT::Vector3(5.0f, 5.0f, 0.5f));
    int n = 0;
    // The counter gives each node a placement of its own. The first node is moved by (10, -3, 2)
    // and tilted by 0.1 radians; the last, number 21, is moved by (210, -63, 2) and tilted by 2.1.
    auto place = [&n]() {
        ++n;
        return KMAT::Matrix4::Translation(10.0f * n, -3.0f * n, 2.0f) * KMAT::Matrix4::RotationX(0.1f * n);
    };
    // The pivot is the fifth node and is added before the rings whose paths lie under it.
    for (const char* shell : {"globe", "clouds0", "clouds1", "clouds2", "ring_pivot"}) nodes.push_back({shell, slab, place()});
    for (int ring = 0; ring < 16; ++ring) {
        char path[32];
        // Two digits, zero padded: ring_pivot/ring00 to ring_pivot/ring15. At 17 characters plus
        // the terminator the path fits the buffer.
        std::snprintf(path, sizeof path, "ring_pivot/ring%02d", ring);
        nodes.push_back({path, slab, place()});
    }
    return nodes;
}

// Writes the whole fixture under the root folder and returns false at the first failure, leaving
// what was written until then. The levels come last, since building them loads the shapes and
// models written before.
bool WriteRaceFixture(const std::string& rootFolder) {
    gametest::FixtureTree tree(rootFolder);
    if (!tree.Ok()) return false;
    std::vector<Piece> pieces = Pieces();
    // Both courses' pieces go through one loop; their names differ, so no file overwrites another.
    for (const Piece& piece : FinalePieces()) pieces.push_back(piece);
    for (const Piece& piece : pieces) {
        // File name and hull name are the same, which is what lets a body find its shape by the
        // piece's name.
        if (!tree.WriteShape(std::string("Shapes\\") + piece.name + ".kshp", piece.name, piece.corners)) return false;
        if (!tree.WriteModel(std::string("Models\\") + piece.name + ".kmb", {ModelPart{piece.name, piece.corners}}))
            return false;
    }
    const Corners ship = Box(KMAT::Vector3(-3.0f, -4.0f, -1.0f), KMAT::Vector3(3.0f, 4.0f, 1.0f));
    // Five hull models, numbered 00 to 04, share one box 6 wide, 8 long and 2 high.
    for (int n = 0; n <= 4; ++n)
        if (!tree.WriteModel("Models\\m_ship_vavazezi_0" + std::to_string(n) + ".kmb", {ModelPart{"hull", ship}}))
            return false;
    const Corners gizmo = Box(KMAT::Vector3(-0.1f, -0.1f, -0.1f), KMAT::Vector3(0.1f, 0.1f, 0.1f));
    for (const char* name : {"m_editor_gizmo_checkPoint", "m_editor_gizmo_finishLine"})
        if (!tree.WriteModel(std::string("Models\\") + name + ".kmb", {ModelPart{"gizmo", gizmo}})) return false;
    // The turret: its base, the arm (raised along its local +Z) with the gun
    // and the wreck.
    if (!tree.WriteModel(std::string("Models\\") + kTurretModel + ".kmb",
                         {ModelPart{"compartment", Box(KMAT::Vector3(-20.0f, -20.0f, 0.0f), KMAT::Vector3(20.0f, 20.0f, 40.0f))},
                          ModelPart{"compartment/arm/turret",
                                    Box(KMAT::Vector3(-5.0f, -45.0f, 60.0f), KMAT::Vector3(5.0f, 0.0f, 80.0f))},
                          ModelPart{"compartment/arm/turret_destroyed",
                                    Box(KMAT::Vector3(-6.0f, -30.0f, 40.0f), KMAT::Vector3(6.0f, 0.0f, 55.0f))}}))
        return false;
    // The creature models are written through WriteChildModel, which does not know the tree, so
    // the full path is put together here.
    const std::filesystem::path models = std::filesystem::path(tree.Resources()) / "Models";
    const auto creature = [&models](const char* name, const std::vector<ModelChild>& children) {
        return WriteChildModel((models / (std::string(name) + ".kmb")).string(), children);
    };
    // The three creature models are a straight chain 10 apart, one whose tail is set 41 to the
    // side, and one with a head alone.
    if (!creature(kCreatureModel, {{"head", {0, 0, 0}}, {"body", {0, -10, 0}}, {"tail", {0, -20, 0}}}) ||
        !creature(kCreatureWideModel, {{"head", {0, 0, 0}}, {"body", {0, -10, 0}}, {"tail", {41, -20, 0}}}) ||
        !creature(kCreatureSingleModel, {{"head", {0, 0, 0}}}) ||
        !WriteChildModel((models / (std::string(kDragonModel) + ".kmb")).string(),
                         {{"head", {0, 0, 0}}, {"body", {0, -20, 0}}, {"tail", {0, -40, 0}}}, 10.0f))
        return false;
    // Four columns by four rows match the 16 frames.
    if (!tree.WriteText("Animations\\Pulveriser.atx", "columns: 4\nrows: 4\nframeCount: 16\nframeLength: 0.05\n"))
        return false;
    if (!WriteRaceInterface(tree)) return false;
    // The menu and hangar levels have no build step; they give the race a level to change to.
    return WriteShipEffects(tree) && WriteRaceLevel(tree) && WriteFinaleLevel(tree) &&
           tree.WriteLevel(kMenuLevel, {"GameMode"}) && tree.WriteLevel(kHangarLevel, {"GameMode"});
}

// Copies real resources instead of linking them, so a test may alter its copy without touching the
// source. Errors are thrown as filesystem exceptions, including when a file is already there, so
// the target should not hold these resources yet.
void CopySourceResources(const std::string& resources) {
    const std::filesystem::path source = graphicstest::SourceResources();
    std::filesystem::create_directories(resources);
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        // Takes three folders with all they contain, and from the top level only the pictures; the
        // recursive option has no effect on a single file.
        if (entry.is_directory() ? (name == "Shaders" || name == "Textures" || name == "ParticleEffects")
                                : entry.path().extension() == ".png")
            std::filesystem::copy(entry.path(), std::filesystem::path(resources) / name,
                                  std::filesystem::copy_options::recursive);
    }
}

}  // namespace racetest
