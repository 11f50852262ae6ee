// levelbuilder: writes the generated levels, each from its row in the table
// below, through the engine's own SaveLevel (enginetest::WriteLevel): the
// engine runs headless without a device, so a level always matches the
// loader.
//
//   levelbuilder -o <level folder>
//
// Each level goes to <level folder>\<Name>\<Name>.xml; the same table gives
// the same bytes on every run.

#include <getopt.h>

#include <cstdio>
#include <string>
#include <vector>

#include "components/emitter.h"
#include "components/listener.h"
#include "components/transform.h"
#include "enginetest/headlessengine.h"
#include "enginetest/levelwriter.h"

namespace {

struct EntityRow {
    const char* name;
    KMAT::Vector3 position;
    const char* sound = nullptr;  // an Emitter keeping this event playing
    bool listener = false;        // a Listener: the ear of the 3D sound
};

struct LevelRow {
    const char* name;
    std::vector<std::string> gameModes;
    std::vector<EntityRow> entities;
};

// The sandbox's own level: a plain game mode, a few entities, a sound source
// ahead of the view and the view's listener.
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
     }},
};

bool Build(const LevelRow& level, const std::string& folder) {
    enginetest::HeadlessEngine engine;
    for (const EntityRow& row : level.entities) {
        KUTL::KelvoPointer<KENG::Entity> entity = engine->CreateEntity(row.name);
        entity->GetTransform()->SetTranslation(row.position);
        if (row.sound) entity->AddComponent<KENG::Emitter>()->m_soundName = row.sound;
        if (row.listener) entity->AddComponent<KENG::Listener>();
    }
    KENG::LevelData data;
    return enginetest::WriteLevel(*engine, folder, level.name, level.gameModes, data);
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    opterr = 0;
    for (int c; (c = getopt(argc, argv, "o:")) != -1;) {
        if (c == 'o') {
            folder = optarg;
        } else {
            std::fprintf(stderr, "Usage: levelbuilder -o <level folder>\n");
            return 2;
        }
    }
    if (folder.empty() || optind < argc) {
        std::fprintf(stderr, "Usage: levelbuilder -o <level folder>\n");
        return 2;
    }
    for (const LevelRow& level : kLevels) {
        if (!Build(level, folder)) return 1;
        std::printf("Wrote the level '%s' into %s.\n", level.name, folder.c_str());
    }
    return 0;
}
