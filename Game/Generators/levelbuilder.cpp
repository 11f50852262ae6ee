// levelbuilder: writes the generated levels, each from its row in the table
// below (the sandbox's) or in the course table of levels/gamelevels.cpp (the
// game's), through the engine's own SaveLevel (enginetest::WriteLevel): the
// engine runs headless without a device, so a level always matches the
// loader.
//
//   levelbuilder -o <level folder> [-g <game maps folder>]
//
// Each level goes to <folder>\<Name>\<Name>.xml; the same tables give the
// same bytes on every run.

#include <getopt.h>

#include <cstdio>
#include <string>
#include <vector>

#include "components/body.h"
#include "components/decal.h"
#include "components/emitter.h"
#include "components/environmentvolume.h"
#include "components/killbox.h"
#include "components/listener.h"
#include "components/model.h"
#include "components/playercamera.h"
#include "components/pointlight.h"
#include "components/pushbox.h"
#include "components/rail.h"
#include "components/splinecamera.h"
#include "components/transform.h"
#include "components/translation.h"
#include "components/trigger.h"
#include "enginetest/headlessengine.h"
#include "enginetest/levelwriter.h"
#include "levels/gamelevels.h"

namespace {

struct EntityRow {
    const char* name;
    KMAT::Vector3 position;
    const char* sound = nullptr;  // an Emitter keeping this event playing
    bool listener = false;        // a Listener: the ear of the 3D sound
    void (*setup)(KENG::Entity&) = nullptr;  // further components
};

void AddPlayerCamera(KENG::Entity& entity) { entity.AddComponent<KENG::PlayerCamera>(); }

// A box of thick green fog around the second player's camera.
void AddFogVolume(KENG::Entity& entity) {
    entity.GetTransform()->SetScale(KMAT::Vector3(200.0f, 200.0f, 200.0f));
    KUTL::KelvoPointer<KENG::EnvironmentVolume> volume = entity.AddComponent<KENG::EnvironmentVolume>();
    volume->m_fogColor = KMAT::Vector4(0.3f, 0.6f, 0.2f, 1.0f);
    volume->m_fogDensity = 0.02f;
    volume->m_ambientColor = KMAT::Vector4(0.2f, 0.9f, 0.3f, 0.6f);
}

template <const char* next>
void AddRail(KENG::Entity& entity) {
    entity.AddComponent<KENG::Rail>()->nextRailName = next;
}
constexpr char kNone[] = "";
constexpr char kRide1[] = "RideRail1";
constexpr char kRide2[] = "RideRail2";
constexpr char kLook1[] = "LookRail1";
constexpr char kLook2[] = "LookRail2";

// The ride along RideRail0..2, looking at a point along LookRail0..2,
// started by the level itself.
void AddSplineCamera(KENG::Entity& entity) {
    KUTL::KelvoPointer<KENG::SplineCamera> camera = entity.AddComponent<KENG::SplineCamera>();
    camera->mountedRailName = "RideRail0";
    camera->lookAtRailName = "LookRail0";
    camera->started = true;
}

// One of the model generator's scenes (Game/Generators/models): its Model
// and a static Body of its hulls.
template <const char* scene>
void AddScene(KENG::Entity& entity) {
    entity.AddComponent<KENG::Model>()->m_modelName = std::string("Models\\Sandbox\\") + scene + ".kmb";
    entity.AddComponent<KENG::Body>()->m_shapeName = scene;
}
constexpr char kFloor[] = "m_sandbox_floor";
constexpr char kCrate[] = "m_sandbox_crate";
constexpr char kPane[] = "m_sandbox_pane";
// The generated floor, its top face at height 0, with the static body of its
// hull.
void AddFloor(KENG::Entity& entity) {
    entity.AddComponent<KENG::Model>()->m_modelName = "Models\\Sandbox\\m_sandbox_floor.kmb";
    entity.AddComponent<KENG::Body>()->m_shapeName = "m_sandbox_floor";
}

// A static box body: its contacts are reported, never resolved.
void AddBoxBody(KENG::Entity& entity) { entity.AddComponent<KENG::Body>()->m_shapeName = "box"; }

// A lamp off at start, which the door switch lights for good.
void AddDoorLamp(KENG::Entity& entity) {
    KUTL::KelvoPointer<KENG::PointLight> light = entity.AddComponent<KENG::PointLight>();
    light->enabledOnStart = false;
    light->enabled = false;
    light->diffusePower = 2.0f;
    light->radius = 40.0f;
}

// The box the dropped spheres fall through: it lights the lamp and opens the
// door.
void AddDoorSwitch(KENG::Entity& entity) {
    KUTL::KelvoPointer<KENG::Trigger> trigger = entity.AddComponent<KENG::Trigger>();
    trigger->triggerable0 = "DoorLamp";
    trigger->triggerable1 = "Door";
    AddBoxBody(entity);
}

// The door's two pieces rise 5 units (along the model's authored up axis,
// its y) over 1.5 s. The model is named, not loaded: this engine has no
// device.
void AddDoor(KENG::Entity& entity) {
    entity.AddComponent<KENG::Model>()->m_modelName = "Models\\Sandbox\\m_sandbox_door.kmb";
    KUTL::KelvoPointer<KENG::Translation> slide = entity.AddComponent<KENG::Translation>();
    slide->translation = KMAT::Vector3(0.0f, 5.0f, 0.0f);
    slide->time = 1.5f;
}

void AddKillBox(KENG::Entity& entity) {
    entity.AddComponent<KENG::KillBox>();
    AddBoxBody(entity);
}

void AddPushBox(KENG::Entity& entity) {
    entity.AddComponent<KENG::PushBox>();
    AddBoxBody(entity);
}

// A mark on the floor: the decal projects down into the unit box below its
// entity, here 4 x 4 wide.
void AddScorch(KENG::Entity& entity) {
    entity.GetTransform()->SetScale(KMAT::Vector3(4.0f, 4.0f, 1.0f));
    entity.AddComponent<KENG::Decal>()->m_diffuseName = "Textures\\Sandbox\\t_sandbox_crate.png";
}

struct LevelRow {
    const char* name;
    std::vector<std::string> gameModes;
    std::vector<EntityRow> entities;
};

// The sandbox's own level: a plain game mode, a few entities, a sound source
// ahead of the view and the view's listener, two players' cameras (the
// second inside a fog volume) and a spline camera's ride over two rail
// chains. The ride's camera stands at the start of its chain.
//
// The level of the gameplay pieces, kept apart so that the views of the
// first stay as they are: on a floor, under the place where the sandbox
// drops its first sphere, a switch box that lights a lamp and opens a door
// stands above a kill box; a push box and a decal lie on the ground. It has
// no camera of its own.
const LevelRow kLevels[] = {
    {"SandboxDemo",
     {"GameMode"},
     {
         {"Origin", KMAT::Vector3(0.0f, 0.0f, 0.0f)},
         {"Marker1", KMAT::Vector3(10.0f, 0.0f, 0.0f)},
         {"Marker2", KMAT::Vector3(0.0f, 10.0f, 0.0f)},
         {"Marker3", KMAT::Vector3(0.0f, 0.0f, 10.0f)},
         {"Speaker", KMAT::Vector3(0.0f, 300.0f, 0.0f), "sfx_ship_engine/sfx_ship_engine"},
         {"View", KMAT::Vector3(0.0f, 0.0f, 0.0f), nullptr, true},
         {"Camera0", KMAT::Vector3(0.0f, -300.0f, 60.0f), nullptr, false, AddPlayerCamera},
         {"Camera1", KMAT::Vector3(300.0f, -50.0f, 40.0f), nullptr, false, AddPlayerCamera},
         {"FogVolume", KMAT::Vector3(300.0f, 0.0f, 50.0f), nullptr, false, AddFogVolume},
         {"LookRail0", KMAT::Vector3(0.0f, 0.0f, 0.0f), nullptr, false, AddRail<kLook1>},
         {"LookRail1", KMAT::Vector3(150.0f, 150.0f, 0.0f), nullptr, false, AddRail<kLook2>},
         {"LookRail2", KMAT::Vector3(300.0f, 0.0f, 0.0f), nullptr, false, AddRail<kNone>},
         {"RideCamera", KMAT::Vector3(-200.0f, -200.0f, 80.0f), nullptr, false, AddSplineCamera},
         {"RideRail0", KMAT::Vector3(-200.0f, -200.0f, 80.0f), nullptr, false, AddRail<kRide1>},
         {"RideRail1", KMAT::Vector3(150.0f, -350.0f, 120.0f), nullptr, false, AddRail<kRide2>},
         {"RideRail2", KMAT::Vector3(500.0f, -200.0f, 80.0f), nullptr, false, AddRail<kNone>},
     }},
    // The sandbox's physics level (no camera: the sandbox views it itself): a
    // floor with crates and a glass pane standing on it.
    {"SandboxPhysics",
     {"GameMode"},
     {
         {"Floor", KMAT::Vector3(0.0f, 0.0f, 0.0f), nullptr, false, AddScene<kFloor>},
         {"Crate1", KMAT::Vector3(-6.0f, 4.0f, 0.0f), nullptr, false, AddScene<kCrate>},
         {"Crate2", KMAT::Vector3(5.0f, 8.0f, 0.0f), nullptr, false, AddScene<kCrate>},
         {"Crate3", KMAT::Vector3(1.0f, -3.0f, 0.0f), nullptr, false, AddScene<kCrate>},
         {"Pane", KMAT::Vector3(0.0f, 12.0f, 0.0f), nullptr, false, AddScene<kPane>},
     }},
    {"SandboxGameplay",
     {"GameMode"},
     {
         {"View", KMAT::Vector3(0.0f, -30.0f, 14.0f), nullptr, true},
         {"Floor", KMAT::Vector3(0.0f, 0.0f, 0.0f), nullptr, false, AddFloor},
         {"DoorLamp", KMAT::Vector3(10.0f, 11.0f, 6.0f), nullptr, false, AddDoorLamp},
         {"DoorSwitch", KMAT::Vector3(-3.0f, -8.0f, 4.0f), nullptr, false, AddDoorSwitch},
         {"Door", KMAT::Vector3(10.0f, 14.0f, 0.0f), nullptr, false, AddDoor},
         {"KillPit", KMAT::Vector3(-3.0f, -8.0f, 1.0f), nullptr, false, AddKillBox},
         {"Pusher", KMAT::Vector3(-5.0f, -5.0f, 1.0f), nullptr, false, AddPushBox},
         {"Scorch", KMAT::Vector3(3.0f, -8.0f, 0.5f), nullptr, false, AddScorch},
     }},
};

bool Build(const LevelRow& level, const std::string& folder) {
    enginetest::HeadlessEngine engine;
    for (const EntityRow& row : level.entities) {
        KUTL::KelvoPointer<KENG::Entity> entity = engine->CreateEntity(row.name);
        entity->GetTransform()->SetTranslation(row.position);
        if (row.sound) entity->AddComponent<KENG::Emitter>()->m_soundName = row.sound;
        if (row.listener) entity->AddComponent<KENG::Listener>();
        if (row.setup) row.setup(*entity);
    }
    KENG::LevelData data;
    return enginetest::WriteLevel(*engine, folder, level.name, level.gameModes, data);
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    std::string gameMaps;
    opterr = 0;
    for (int c; (c = getopt(argc, argv, "o:g:")) != -1;) {
        if (c == 'o') {
            folder = optarg;
        } else if (c == 'g') {
            gameMaps = optarg;
        } else {
            std::fprintf(stderr, "Usage: levelbuilder -o <level folder> [-g <game maps folder>]\n");
            return 2;
        }
    }
    if (folder.empty() || optind < argc) {
        std::fprintf(stderr, "Usage: levelbuilder -o <level folder> [-g <game maps folder>]\n");
        return 2;
    }
    for (const LevelRow& level : kLevels) {
        if (!Build(level, folder)) return 1;
        std::printf("Wrote the level '%s' into %s.\n", level.name, folder.c_str());
    }
    if (!gameMaps.empty() && !levelbuilder::WriteGameLevels(gameMaps)) return 1;
    return 0;
}
