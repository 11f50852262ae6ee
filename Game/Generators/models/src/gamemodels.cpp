/*
 * Holds the game's models as tables of boxes and colours and turns them into source files on disk.
 * Small helpers build single scenes; GameScenes gathers them into one list on first use, and
 * WriteGameModels writes the texture documents, then one scene file per entry, stopping at the
 * first failure. Materials, nodes and documents are tied together by plain strings, so a renamed
 * material or document must be changed wherever it is used. WriteBunny stands apart from the
 * table: it writes its own OBJ text straight to the path it is given.
 */
#include "modelgen/gamemodels.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "modelgen/scenewriters.h"
#include "modelgen/texturerow.h"

namespace modelgen {

// Must stay relative: WriteGameModels appends it to the working folder with the path operator /,
// which would drop the left side if this began at a root.
const char* const kGameAssets = "Art/Assets";

namespace {

// Each row gives the file, its size in pixels, the light and dark colours, the number of squares
// or bands, and the pattern. One document may serve many materials: t_metal_prop.psd is used by
// the turret, the switch and the hangar wall among others, so a change to its row shows on all of
// them.
const TextureRow kTextures[] = {
    {"t_ship_vavazezi_d.psd", 128, {235, 235, 240}, {70, 75, 90}, 1, Pattern::Checker},
    {"t_sky_globe.psd", 64, {120, 160, 220}, {40, 60, 120}, 8, Pattern::Bands},
    {"t_sky_clouds.psd", 64, {250, 250, 250}, {190, 200, 215}, 4, Pattern::Checker},
    {"t_sky_ring.psd", 64, {220, 200, 150}, {120, 100, 70}, 4, Pattern::Bands},
    {"t_rock_track.psd", 128, {130, 115, 100}, {95, 85, 75}, 8, Pattern::Checker},
    {"t_metal_track.psd", 128, {165, 170, 180}, {110, 115, 125}, 4, Pattern::Checker},
    {"t_metal_prop.psd", 64, {150, 155, 165}, {60, 65, 75}, 1, Pattern::Checker},
    {"t_metal_prop_hazard.psd", 64, {230, 190, 40}, {30, 30, 30}, 8, Pattern::Checker},
    {"t_metal_prop_pulveriser.psd", 256, {255, 120, 40}, {40, 30, 30}, 1, Pattern::Sheet},
    {"t_boostring_glow.psd", 64, {120, 230, 255}, {40, 120, 220}, 1, Pattern::Checker},
    {"t_boostring_glow_opacity.psd", 64, {200, 200, 200}, {90, 90, 90}, 1, Pattern::Checker},
    {"t_creature_dragon.psd", 64, {150, 40, 30}, {60, 20, 15}, 8, Pattern::Checker},
    {"t_editor_gizmo.psd", 16, {255, 255, 255}, {200, 200, 200}, 1, Pattern::Checker},
    {"t_menu_prop_engine.psd", 64, {120, 125, 135}, {50, 55, 60}, 4, Pattern::Checker},
    {"t_menu_prop_engine_gauge.psd", 64, {60, 255, 120}, {20, 40, 30}, 8, Pattern::Bands},
    {"t_hangar_floor.psd", 128, {90, 95, 105}, {60, 62, 70}, 8, Pattern::Checker},
};

// The players' colours, 0 to 3.
const Vec3 kPlayerColours[4] = {{0.9f, 0.2f, 0.2f}, {0.2f, 0.4f, 0.95f}, {0.2f, 0.85f, 0.3f}, {0.95f, 0.8f, 0.2f}};

// Only the hull takes the player's colour; the trim keeps a fixed grey, though both use the same
// document. The parts are placed relative to the hull and overlap it to leave no gap: the canopy
// spans heights 0.8 to 1.6 over a hull top at 1, and the engines reach from y -3.25 to -4.75 past
// a hull end at -4.
Scene Ship(const std::string& name, Vec3 colour) {
    return MakeScene(name.c_str(), SceneFormat::Gltf,
                     {Textured("hull", "t_ship_vavazezi_d.psd", colour),
                      Textured("trim", "t_ship_vavazezi_d.psd", {0.3f, 0.3f, 0.35f})},
                     {Box("hull", {0, 0, 0}, {6, 8, 2}, "hull"),
                      Box("hull/canopy", {0, 1.5f, 1.2f}, {2, 3, 0.8f}, "trim"),
                      Box("hull/engine_left", {-2.5f, -4, 0}, {1.2f, 1.5f, 1.2f}, "trim"),
                      Box("hull/engine_right", {2.5f, -4, 0}, {1.2f, 1.5f, 1.2f}, "trim")});
}

// The node order matters: ring_pivot has to be in the list before the loop adds its children, as a
// scene keeps parents ahead of their children.
Scene SkyRing() {
    std::vector<Node> nodes = {Box("globe", {0, 0, 0}, {8000, 8000, 8000}, "globe"),
                               Box("clouds0", {0, 0, 600}, {6000, 6000, 20}, "clouds"),
                               Box("clouds1", {0, 0, 900}, {5000, 5000, 20}, "clouds"),
                               Box("clouds2", {0, 0, 1200}, {4000, 4000, 20}, "clouds"),
                               Box("ring_pivot", {0, 0, 1500}, {1, 1, 1}, "ring")};
    // The rings are children of the pivot, so turning the pivot turns them all. Ring 0 is 1600
    // wide at the pivot's height of 1500; ring 15 is 3400 wide and 150 higher, at 1650.
    for (int ring = 0; ring < 16; ++ring) {
        char path[32];
        // Two digits, padded with zero, give ring00 to ring15. The longest path has 17 characters,
        // well within the buffer.
        std::snprintf(path, sizeof path, "ring_pivot/ring%02d", ring);
        const float side = 1600.0f + 120.0f * static_cast<float>(ring);
        nodes.push_back(Box(path, {0, 0, 10.0f * static_cast<float>(ring)}, {side, side, 4}, "ring"));
    }
    return MakeScene("m_sky_ring_00", SceneFormat::Gltf,
                     {Textured("globe", "t_sky_globe.psd"), Textured("clouds", "t_sky_clouds.psd"),
                      Textured("ring", "t_sky_ring.psd")},
                     std::move(nodes));
}

// The scene has one material, named "gizmo", so the nodes passed in have to use that name.
Scene Gizmo(const char* kind, std::vector<Node> nodes) {
    return MakeScene((std::string("m_editor_gizmo_") + kind).c_str(), SceneFormat::Gltf,
                     {Textured("gizmo", "t_editor_gizmo.psd")}, std::move(nodes));
}

// A gizmo of one box.
Scene Gizmo(const char* kind, Vec3 size) { return Gizmo(kind, {Box("gizmo", {0, 0, 0}, size, "gizmo")}); }

// A track piece: a slab 300 wide and 1000 long with its top at height 0,
// kerbs along both sides.
Scene TrackPiece(const char* name, const char* texture) {
    // The slab is centred at -5 and 10 thick, which puts its top at 0. The kerbs are centred at
    // 152 and 4 wide, so they start at 150, just where the slab ends, and leave its full width
    // free. Ten repeats over the top make one texture tile 30 wide and 100 long. The level's
    // course sets neighbouring pieces 1000 apart, so another length here would open gaps or
    // overlaps there.
    return MakeScene(name, SceneFormat::Gltf, {Textured("surface", texture), Textured("kerb", "t_metal_prop_hazard.psd")},
                     {Box("surface", {0, 0, -5}, {300, 1000, 10}, "surface", 10),
                      Box("kerb_left", {-152, 0, 3}, {4, 1000, 6}, "kerb", 25),
                      Box("kerb_right", {152, 0, 3}, {4, 1000, 6}, "kerb", 25)});
}

// The opacity document is what makes IsTransparent true for a scene using this material. It is an
// OBJ-only channel, so such a scene has to be in that format and keep its nodes at the top level,
// as the boost ring does with its four bars.
Material Glow() {
    Material glow = Textured("glow", "t_boostring_glow.psd");
    glow.opacity = "t_boostring_glow_opacity.psd";
    return glow;
}

}  // namespace

// The table is built once, on the first call, and lives until the program ends, so callers may
// keep the reference. Scene names become file names: two entries with the same name would write to
// the same file, and the later one would win.
const std::vector<Scene>& GameScenes() {
    static const std::vector<Scene> scenes = [] {
        std::vector<Scene> table;
        // Gives m_ship_vavazezi_00 to m_ship_vavazezi_03. The single digit put after the "0" holds
        // for players 0 to 9.
        for (int player = 0; player < 4; ++player)
            table.push_back(Ship("m_ship_vavazezi_0" + std::to_string(player), kPlayerColours[player]));
        // The race preloads this one: player 0's ship.
        table.push_back(Ship("m_ship_vavazezi_0", kPlayerColours[0]));
        // The four wings differ in name only. The tip's rear edge lies at y -1, flush with the
        // wing's own.
        for (int wing = 0; wing < 4; ++wing)
            table.push_back(MakeScene(("m_ship_vavazezi_00_wing" + std::to_string(wing)).c_str(), SceneFormat::Gltf,
                                      {Textured("wing", "t_ship_vavazezi_d.psd", {0.6f, 0.6f, 0.65f})},
                                      {Box("wing", {0, 0, 0}, {1, 2, 0.2f}, "wing"),
                                       Box("wing/tip", {0, -0.8f, 0.3f}, {0.2f, 0.4f, 0.6f}, "wing")}));
        table.push_back(SkyRing());
        // Offsets add up along the path: the compartment's centre is at 24 and the arm's is 25
        // above it, at 49, so the arm rests on the compartment's top at 44. The intact and the
        // wrecked gun are both children of the arm and overlap, so the model holds both at once.
        table.push_back(MakeScene(
            "m_metal_prop_turret_00", SceneFormat::Gltf,
            {Textured("body", "t_metal_prop.psd"), Textured("gun", "t_metal_prop.psd", {0.4f, 0.4f, 0.45f}),
             Textured("wreck", "t_metal_prop.psd", {0.2f, 0.15f, 0.1f})},
            {Box("base", {0, 0, 2}, {50, 50, 4}, "body"), Box("compartment", {0, 0, 24}, {40, 40, 40}, "body"),
             Box("compartment/arm", {0, 0, 25}, {10, 10, 10}, "gun"),
             Box("compartment/arm/turret", {0, -20, 5}, {10, 45, 12}, "gun"),
             Box("compartment/arm/turret_destroyed", {0, -12, 2}, {12, 28, 8}, "wreck")}));
        // The finale's dragon: a head and body segments along -Y, inside the
        // column the creature accepts.
        {
            std::vector<Node> segments = {Box("head", {0, 0, 0}, {8, 10, 6}, "scales")};
            // The segments are top-level nodes, so each offset counts from the origin, not from
            // the segment before. Segment 1 covers y -12 to -4 and laps one unit into the head,
            // which ends at -5; the others follow end to end down to -36. Width shrinks by 1 a
            // step, from 6 to 3, and would reach zero at a seventh segment.
            for (int k = 1; k <= 4; ++k)
                segments.push_back(Box("segment0" + std::to_string(k), {0, -8.0f * static_cast<float>(k), 0},
                                       {7.0f - static_cast<float>(k), 8, 5.0f - 0.5f * static_cast<float>(k)},
                                       "scales"));
            table.push_back(MakeScene("m_creature_dragon_00", SceneFormat::Gltf,
                                      {Textured("scales", "t_creature_dragon.psd")}, std::move(segments)));
        }
        table.push_back(Gizmo("checkPoint", {Box("post_left", {-5, 0, 5}, {1, 1, 10}, "gizmo"),
                                             Box("post_right", {5, 0, 5}, {1, 1, 10}, "gizmo")}));
        // The banner spans heights 9 to 11 and the posts end at 10, so they run into it and the
        // gate has no gap.
        table.push_back(Gizmo("finishLine", {Box("banner", {0, 0, 10}, {12, 1, 2}, "gizmo"),
                                             Box("post_left", {-6, 0, 5}, {1, 1, 10}, "gizmo"),
                                             Box("post_right", {6, 0, 5}, {1, 1, 10}, "gizmo")}));
        // Three plain numbers select the one-box overload; the gates above pass lists of nodes.
        table.push_back(Gizmo("killBox", {2, 2, 2}));
        table.push_back(Gizmo("decal", {2, 2, 0.2f}));
        table.push_back(Gizmo("soundEmitter", {1.5f, 1.5f, 1.5f}));
        table.push_back(Gizmo("particleEmitter", {1, 1, 2}));
        table.push_back(Gizmo("pointLight", {1, 1, 1}));
        table.push_back(Gizmo("environmentVolume", {2, 2, 2}));
        table.push_back(Gizmo("rail", {0.5f, 0.5f, 3}));
        // The handles point along +Z.
        table.push_back(Gizmo("arrow", {Box("shaft", {0, 0, 2}, {0.2f, 0.2f, 4}, "gizmo"),
                                        Box("shaft/head", {0, 0, 2.3f}, {0.6f, 0.6f, 0.6f}, "gizmo")}));
        table.push_back(Gizmo("rotate", {Box("ring_a", {0, 0, 0}, {4, 0.2f, 0.2f}, "gizmo"),
                                         Box("ring_b", {0, 0, 0}, {0.2f, 4, 0.2f}, "gizmo")}));
        // The cube's offset counts from the shaft's centre at 2, not from the origin: 2 + 2.3 puts
        // its centre at 4.3 and its lower face at 4, right on the shaft's end.
        table.push_back(Gizmo("scale", {Box("shaft", {0, 0, 2}, {0.2f, 0.2f, 4}, "gizmo"),
                                        Box("shaft/cube", {0, 0, 2.3f}, {0.6f, 0.6f, 0.6f}, "gizmo")}));
        // A plate that throws ships up, its top at height 0, a unit across:
        // the race places it scaled to its sphere's radius.
        table.push_back(MakeScene("m_metal_prop_jumpPad_00", SceneFormat::Gltf,
                                  {Textured("plate", "t_metal_prop_hazard.psd")},
                                  {Box("plate", {0, 0, -0.025f}, {2, 1.5f, 0.05f}, "plate", 2),
                                   Box("plate/lip", {0, 0.7f, 0.025f}, {2, 0.1f, 0.05f}, "plate")}));
        // The fan and the charge are thin plates set flush on the outer ends: the fan starts at y
        // 5, where the turbine ends, and the charge, at -6 - 1.1 = -7.1, starts at the head's end
        // at -7. The charge has a material of its own, apart from the casing.
        table.push_back(MakeScene(
            "m_menu_prop_engine_00", SceneFormat::Gltf,
            {Textured("casing", "t_menu_prop_engine.psd"), Textured("gauge", "t_menu_prop_engine_gauge.psd")},
            {Box("turbine", {0, 0, 0}, {6, 10, 6}, "casing"), Box("turbine/fan", {0, 5.2f, 0}, {5, 0.4f, 5}, "casing"),
             Box("head", {0, -6, 0}, {4, 2, 4}, "casing"), Box("head/charge", {0, -1.1f, 0}, {2, 0.2f, 3}, "gauge")}));
        // A ring the ships fly through: four glowing bars round an open middle,
        // drawn transparent (its level gives it a sphere for a body).
        table.push_back(MakeScene("m_metal_prop_boostRing_00", SceneFormat::Obj, {Glow()},
                                  {Box("ring_top", {0, 0, 38}, {80, 4, 4}, "glow"),
                                   Box("ring_bottom", {0, 0, 2}, {80, 4, 4}, "glow"),
                                   Box("ring_left", {-38, 0, 20}, {4, 4, 32}, "glow"),
                                   Box("ring_right", {38, 0, 20}, {4, 4, 32}, "glow")}));
        // The post fills heights 0 to 3 and the box 3 to 9, so the switch stands on its origin.
        table.push_back(MakeScene("m_metal_prop_switch_00", SceneFormat::Gltf,
                                  {Textured("box", "t_metal_prop_hazard.psd"), Textured("post", "t_metal_prop.psd")},
                                  {Box("switch", {0, 0, 6}, {6, 6, 6}, "box"), Box("post", {0, 0, 1.5f}, {2, 2, 3}, "post")}));
        // The crusher's face is the first top-level node: it plays the
        // pulveriser's texture animation.
        table.push_back(MakeScene("m_metal_prop_pulveriser_00", SceneFormat::Gltf,
                                  {Textured("face", "t_metal_prop_pulveriser.psd"), Textured("frame", "t_metal_prop.psd")},
                                  {Box("crusher", {0, 0, 30}, {60, 20, 20}, "face"),
                                   Box("pillar_left", {-35, 0, 25}, {8, 8, 50}, "frame"),
                                   Box("pillar_right", {35, 0, 25}, {8, 8, 50}, "frame")}));
        // The level's course table refers to both pieces by these names.
        table.push_back(TrackPiece("m_rock_track_00", "t_rock_track.psd"));
        table.push_back(TrackPiece("m_metal_track_00", "t_metal_track.psd"));
        // The edge is a child of the slab, whose centre is at -5, so its 5.5 comes to 0.5 and the
        // strip stands on the surface from 0 to 1.
        table.push_back(MakeScene("m_floor_slab_00", SceneFormat::Gltf, {Textured("floor", "t_metal_track.psd")},
                                  {Box("slab", {0, 0, -5}, {200, 200, 10}, "floor", 4),
                                   Box("slab/edge", {0, 0, 5.5f}, {200, 2, 1}, "floor")}));
        // The lobby's hangar: a floor, its back wall beyond the ship stands
        // (the lobby looks along -Y).
        table.push_back(MakeScene("m_hangar_floor_00", SceneFormat::Gltf,
                                  {Textured("floor", "t_hangar_floor.psd"), Textured("wall", "t_metal_prop.psd")},
                                  {Box("floor", {0, 0, -1}, {200, 120, 2}, "floor", 6),
                                   Box("back_wall", {0, -55, 30}, {200, 2, 60}, "wall", 4)}));
        // The lamp post is centred at y -7, half a unit clear of the stand's edge at -6, and
        // reaches up to 12.5.
        table.push_back(MakeScene("m_hangar_shipstand_00", SceneFormat::Gltf,
                                  {Textured("stand", "t_metal_prop_hazard.psd"), Textured("lamp", "t_metal_prop.psd")},
                                  {Box("stand", {0, 0, 0.5f}, {12, 12, 1}, "stand", 2),
                                   Box("stand/lamp", {0, -7, 6}, {1, 1, 12}, "lamp")}));
        return table;
    }();
    return scenes;
}

// One material with opacity is enough to mark the whole scene; a scene without materials is not
// transparent.
bool IsTransparent(const Scene& scene) {
    for (const Material& material : scene.materials)
        if (!material.opacity.empty()) return true;
    return false;
}

// A failure leaves the files written before it in place, and a new run writes the whole table
// again.
bool WriteGameModels(const std::string& workingFolder, std::string* error) {
    const std::filesystem::path folder = std::filesystem::path(workingFolder) / kGameAssets;
    std::error_code ec;
    // The error-code form reports failure through ec instead of throwing, and a folder that
    // already exists is no error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error) *error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    if (!WriteTextureRows(folder.string(), kTextures, std::size(kTextures), error)) return false;
    for (const Scene& scene : GameScenes()) {
        const std::string path = (folder / (scene.name + ".mb")).string();
        // Both formats get the same ".mb" ending, so the scene's format field, not the file name,
        // decides the writer.
        const bool written = scene.format == SceneFormat::Gltf ? WriteGltfScene(scene, path, error)
                                                               : WriteObjScene(scene, path, error);
        if (!written) return false;
    }
    return true;
}

// The folder of path has to exist already, since none is made here.
bool WriteBunny(const std::string& path, std::string* error) {
    // Body, haunch, head, two ears and a tail: centres and sizes, Z up,
    // written at a fortieth, so that the show mode's scale of 100 stands the
    // rabbit 18.5 high and 20.5 long inside its ring of spot lights (radius
    // 40, at height 20).
    constexpr float kScale = 0.025f;
    // The figures follow from the parts: the ears end at 6.2 + 1.2 = 7.4, and 7.4 x 0.025 x 100 =
    // 18.5. The length runs from the tail's end at -4.1 to the head's front at 4.1, and 8.2 x 2.5
    // = 20.5.
    const struct {
        Vec3 at, size;
    } parts[] = {
        {{0, 0, 2}, {3, 5, 3}},        {{0, -2, 1.8f}, {3.6f, 2.4f, 3.2f}}, {{0, 3, 4}, {2.2f, 2.2f, 2.2f}},
        {{-0.6f, 3, 6.2f}, {0.5f, 0.4f, 2.4f}}, {{0.6f, 3, 6.2f}, {0.5f, 0.4f, 2.4f}}, {{0, -3.6f, 2.6f}, {1, 1, 1}},
    };
    std::ofstream out(path);
    out << "# The course demo's rabbit\n";
    // OBJ numbers vertices from 1 through the whole file, while each box's indices start again at
    // 0. With 24 corners a box, base is 1 for the first, 25 for the second, and so on.
    int base = 1;
    for (const auto& part : parts) {
        const BoxMesh box = MakeBox(part.size, 1.0f);
        for (const Vec3& p : box.positions) {
            // The centre is added before scaling, so that distances between parts shrink along
            // with their sizes. Turning the axes is a pure rotation, which keeps the triangles
            // counter-clockwise from outside.
            const Vec3 v =
                ToYUp({(p.x + part.at.x) * kScale, (p.y + part.at.y) * kScale, (p.z + part.at.z) * kScale});
            out << "v " << v.x << " " << v.y << " " << v.z << "\n";
        }
        // Only positions and corner numbers are written; the box's normals and UVs are left out
        // because the game reads just vertices and triangles.
        for (size_t i = 0; i + 2 < box.indices.size(); i += 3)
            out << "f " << base + box.indices[i] << " " << base + box.indices[i + 1] << " " << base + box.indices[i + 2]
                << "\n";
        // Has to come after the faces, which still need the number of this box's first vertex.
        base += static_cast<int>(box.positions.size());
    }
    // Closing flushes the buffered text, so the test below also catches a write that fails only at
    // the end, such as on a full disk. A file that could not be opened shows up here too, as the
    // stream stays failed through all the output.
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace modelgen
