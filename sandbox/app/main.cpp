// Sandbox: the engine on the game window with its real systems, running one
// level from a level folder until its exit is confirmed (Escape, then Enter
// on the confirmation), the window's close or the test road's frame limit
// (testroad/testroad.h). O opens the options page over the level.
//
//   Sandbox [-d <level folder>] [-l <level>] [-n <players>] [-p] [-c]
//   Sandbox -r [-p]
//   Sandbox -s <event>|all [-w <file.wav>]
//
// The level folder defaults to the one the content build writes
// ("SandboxDemo"); -n makes one controller per player (1 to 4, default 1),
// each shown in its part of the split screen through the level's player
// camera "Camera<number>" (a part without one stays empty); -p prints each
// newly pressed key's virtual-key code and each pad connection,
// disconnection and button press, one line per event, and the game's music
// and effects volumes when they change.
// -r runs a race instead: the race fixture (a small track) is written into a
// temporary copy of the resources, the program runs two levels below it, four
// players race at once (the test road's script drives their pads) and every
// half second of game time a trace line per ship gives its position, speed
// and ground contact; the game's checkpoint messages come between them. Two
// turrets beside the track fire at the ships going by, and the players'
// missiles at each other. The window shows the hover rays, the checkpoint
// links and the flak's rays as well. With -f the race runs on the finale
// course instead (a switch and its boost ring, a jump pad over a gap, the
// finale trigger, its camera and the fire-breathing dragon) until the race
// ends and the menu level loads.
// The sandbox drops dynamic spheres over the level's "Floor" entity (the
// level SandboxPhysics has one) with their shapes drawn; -c prints each
// collision callback they receive. A level without a camera is seen
// through the sandbox's own view.
// -s plays one event of the sound project, or every event in turn, on the
// sound device, or with -w renders them into a WAV file; no window opens.
// The program runs from a working folder whose "..\..\Resources\" holds the
// resources (Game\Bin below the tree).

#include <getopt.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <filesystem>
#include <system_error>

#include "components/body.h"
#include "components/model.h"
#include "components/playercamera.h"
#include "components/shipmovement.h"
#include "components/turret.h"
#include "controllers/player.h"
#include "engine/entity.h"
#include "enginetest/headlessengine.h"
#include "framework/controller.h"
#include "framework/gamemode.h"
#include "racetest/racefixture.h"
#include "rigidbody.h"
#include "sandbox/inputprinter.h"
#include "sandbox/menukeys.h"
#include "sandbox/sandboxview.h"
#include "sandbox/soundcheck.h"
#include "sandbox/spheredrop.h"
#include "systems/inputsystem.h"
#include "systems/physics.h"
#include "testroad/testroad.h"
#include "window/kelvowindow.h"
#include "window/windowhandle.h"
#include "window/winuser.h"

namespace {

// One controller per player, and each player's camera "Camera<number>"
// given its number; the level's player cameras beyond the players are
// removed, since a camera matching no controller would cover the last view.
void MakePlayers(KENG::Engine& engine, int players) {
    KENG::Game& game = *engine.GetGame();
    for (int number = 0; number < 4; ++number) {
        const std::string name = "Camera" + std::to_string(number);
        KUTL::KelvoPointer<KENG::Entity> entity = engine.FindEntity(name);
        if (number >= players) {
            if (entity) engine.RemoveEntity(name);
            continue;
        }
        if (auto controller = engine.m_factory.Create("Controller").DynamicCast<KENG::Controller>()) {
            controller->m_number = number;
            game.m_controllers[number] = controller;
        }
        if (!entity) continue;
        if (auto camera = entity->GetComponent<KENG::PlayerCamera>()) camera->SetPlayerNumber(number);
    }
}

// The race's resource tree: a copy of the program's resources with the race
// fixture written over it, in a temporary folder removed at the end; the
// program works from its Game\Bin.
class RaceTree {
public:
    // False with the reason on standard error.
    bool Make() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sandbox-race-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "Error: no temporary folder for the race.\n");
            return false;
        }
        m_root = pattern;
        std::error_code ec;
        std::filesystem::copy("../../Resources", m_root / "Resources", std::filesystem::copy_options::recursive, ec);
        if (ec) {
            std::fprintf(stderr, "Error: the resources were not copied for the race: %s.\n", ec.message().c_str());
            return false;
        }
        if (!racetest::WriteRaceFixture(m_root.string())) return false;
        std::filesystem::current_path(m_root / "Game" / "Bin", ec);
        if (ec) {
            std::fprintf(stderr, "Error: the race's working folder cannot be entered: %s.\n", ec.message().c_str());
            return false;
        }
        return true;
    }
    ~RaceTree() {
        if (m_root.empty()) return;
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        std::filesystem::remove_all(m_root, ec);
    }

private:
    std::filesystem::path m_previous = std::filesystem::current_path();
    std::filesystem::path m_root;
};

// Four players, present before the race level loads so that its first frame
// puts every one on the finish line.
void MakeRacePlayers(KENG::Engine& engine) {
    KENG::Game& game = *engine.GetGame();
    for (int number = 0; number < 4; ++number) {
        auto player = engine.m_factory.Create("Player").DynamicCast<VRN::Player>();
        if (!player) continue;
        player->m_number = number;
        player->Initialize();
        game.m_controllers[number] = player.Convert<KENG::Controller>();
    }
}

// Two turrets beside the track, which fire at the ships passing them.
void PlaceRaceTurrets(KENG::Engine& engine) {
    const KMAT::Vector3 places[] = {KMAT::Vector3(250.0f, 1500.0f, 0.0f), KMAT::Vector3(-250.0f, 3500.0f, 0.0f)};
    for (int i = 0; i < 2; ++i) {
        KENG::Entity* turret = engine.CreateEntity("Turret" + std::to_string(i)).Get();
        if (!turret) continue;
        turret->GetTransform()->StoreTranslation(places[i]);
        if (KENG::Model* model = turret->AddComponent<KENG::Model>().Get())
            model->LoadModel(std::string("Models\\") + racetest::kTurretModel + ".kmb");
        turret->AddComponent<VRN::Turret>();
    }
}

// One line per ship: the game time, its position, speed and ground contact.
void PrintRaceTrace(KENG::Engine& engine, float time) {
    for (const auto& [number, controller] : engine.GetGame()->m_controllers) {
        KENG::Agent* agent = controller ? controller->m_agent.Get() : nullptr;
        KENG::Entity* ship = agent ? agent->GetOwner().Get() : nullptr;
        if (!ship) continue;
        const KMAT::Vector3 at = ship->GetTransform()->GetTranslation();
        KENG::Body* body = ship->GetBody().Get();
        KPHY::RigidBody* rigid = body ? body->GetRigidBody() : nullptr;
        VRN::ShipMovement* movement = ship->GetComponent<VRN::ShipMovement>().Get();
        std::printf("t=%.2f P%d pos=(%.1f, %.1f, %.1f) speed=%.1f grounded=%d\n", time, number, at.x, at.y, at.z,
                    rigid ? rigid->m_velocity.Length() : 0.0f, movement && movement->m_isGrounded ? 1 : 0);
    }
}

struct Options {
    std::string levelDirectory = KELVO_SANDBOX_LEVELS;
    std::string level = "SandboxDemo";
    bool race = false;
    bool finale = false;  // with race: the finale course
    bool levelGiven = false;  // -d or -l
    bool printInput = false;
    int players = 1;
    bool printCollisions = false;
    std::string playSound;  // "all", an event name, or empty
    std::string soundWav;
};

const char kUsage[] =
    "Usage: Sandbox [-d <level folder>] [-l <level>] [-n <players>] [-p] [-c]\n"
    "       Sandbox -r [-f] [-p]\n"
    "       Sandbox -s <event>|all [-w <file.wav>]\n"
    "  -d, --level-directory  folder holding one folder per level (default: the generated levels)\n"
    "  -l, --load-level       the level to run (default SandboxDemo)\n"
    "  -n, --players          players sharing the screen, 1 to 4 (default 1)\n"
    "  -p, --print-input      print newly pressed keys and pad events\n"
    "  -r, --race             race four players on the race fixture's track, printing a trace\n"
    "  -f, --finale           with -r: race on the finale course until the race ends\n"
    "  -c, --print-collisions print each collision callback of the dropped spheres\n"
    "  -s, --play-sound       play an event of the sound project (group/event), or every one in turn\n"
    "  -w, --sound-wav        render the sounds into this WAV file instead of the sound device\n";

// 0 to run, else the exit status (usage printed).
int Parse(int argc, char** argv, Options& options) {
    static const option longOptions[] = {
        {"level-directory", required_argument, nullptr, 'd'},
        {"load-level", required_argument, nullptr, 'l'},
        {"players", required_argument, nullptr, 'n'},
        {"print-input", no_argument, nullptr, 'p'},
        {"race", no_argument, nullptr, 'r'},
        {"finale", no_argument, nullptr, 'f'},
        {"print-collisions", no_argument, nullptr, 'c'},
        {"play-sound", required_argument, nullptr, 's'},
        {"sound-wav", required_argument, nullptr, 'w'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":d:l:n:pcrfs:w:h", longOptions, nullptr)) != -1;) {
        switch (c) {
            case 'd': options.levelDirectory = optarg; options.levelGiven = true; break;
            case 'l': options.level = optarg; options.levelGiven = true; break;
            case 'n': {
                char* end = nullptr;
                const long players = std::strtol(optarg, &end, 10);
                if (end == optarg || *end || players < 1 || players > 4) {
                    std::fprintf(stderr, "Error: the number of players '%s' is not 1 to 4.\n", optarg);
                    std::fputs(kUsage, stderr);
                    return 2;
                }
                options.players = static_cast<int>(players);
                break;
            }
            case 'p': options.printInput = true; break;
            case 'r': options.race = true; break;
            case 'f': options.finale = true; break;
            case 'c': options.printCollisions = true; break;
            case 's': options.playSound = optarg; break;
            case 'w': options.soundWav = optarg; break;
            case 'h': std::fputs(kUsage, stdout); return -1;
            default:
                std::fprintf(stderr, "Error: %s '%s'.\n", c == ':' ? "a value is missing after" : "unknown option",
                             argv[optind - 1]);
                std::fputs(kUsage, stderr);
                return 2;
        }
    }
    if (options.race && (options.levelGiven || options.players != 1 || !options.playSound.empty())) {
        std::fprintf(stderr, "Error: -r runs its own level and players: it takes no -d, -l, -n or -s.\n");
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options.finale && !options.race) {
        std::fprintf(stderr, "Error: -f needs -r.\n");
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!options.soundWav.empty() && options.playSound.empty()) {
        std::fprintf(stderr, "Error: -w needs -s.\n");
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (optind < argc) {
        std::fprintf(stderr, "Error: unexpected argument '%s'.\n", argv[optind]);
        std::fputs(kUsage, stderr);
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = Parse(argc, argv, options)) return status < 0 ? 0 : status;
    if (!options.playSound.empty()) {
        return sandbox::RunSoundCheck(
            {"..\\..\\Resources\\Audio", options.playSound == "all" ? "" : options.playSound, options.soundWav});
    }

    RaceTree raceTree;
    if (options.race) {
        if (!raceTree.Make()) return 1;
        options.levelDirectory = "..\\..\\Resources\\Levels\\";
        options.level = options.finale ? racetest::kFinaleLevel : racetest::kRaceLevel;
        options.players = 4;
    }

    static int instance = 0;
    KelvoGFX::KelvoWindow::SetApplicationInstance(&instance);
    KelvoGFX::KelvoWindow::Create(false, 1280, 720);
    KelvoGFX::KelvoWindow* window = KelvoGFX::KelvoWindow::Get();
    if (!window || !window->GetHandle()) {
        std::fprintf(stderr, "Error: the game window could not be made.\n");
        delete window;
        return 1;
    }
    HWND handle = window->GetHandle();

    Platform::TestRoad road;
    std::string error;
    if (!road.Start(handle, &error)) {
        std::fprintf(stderr, "Error: %s.\n", error.c_str());
        delete window;
        return 2;
    }

    enginetest::HeadlessOptions setup;
    setup.game = "Varnisk";
    setup.device = enginetest::Device::Real;
    setup.window = handle;
    setup.scriptedInput = false;  // the devices, or the test road's script
    setup.beforeGame = [&options](KENG::Engine& engine) {
        engine.m_launchOptions.levelDirectory = options.levelDirectory;
    };
    setup.firstLevel = options.level;
    auto fixture = std::make_unique<enginetest::HeadlessEngine>(setup);
    KENG::Engine& engine = **fixture;
    if (!engine.GetGame().Get()) {
        std::fprintf(stderr, "Error: the game could not be created.\n");
        return 1;
    }
    if (!fixture->GetDevice()) {
        std::fprintf(stderr, "Error: the graphics device could not be made.\n");
        return 1;
    }
    KENG::Input& input = *engine.GetSystem<KENG::Input>();
    if (options.race) {
        MakeRacePlayers(engine);
        if (KENG::Physics* physics = engine.GetSystem<KENG::Physics>().Get()) physics->m_drawRays = true;
    }
    std::unique_ptr<sandbox::InputPrinter> printer;
    if (options.printInput) printer = std::make_unique<sandbox::InputPrinter>(input);
    sandbox::VolumePrinter volumes;
    sandbox::SphereDropper dropper(engine, options.printCollisions);

    bool focusGiven = false;
    long updates = 0;
    float raceTime = 0.0f;
    bool raceOver = false;
    int status = 0;
    auto previous = std::chrono::steady_clock::now();
    for (bool quit = false; !quit;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (quit) break;
        // With no window manager nobody gives the shown window the focus: ask
        // for it until the window is mapped and the request goes out.
        if (!focusGiven && IsWindow(handle)) focusGiven = Platform::TakeInputFocus(handle);

        const auto now = std::chrono::steady_clock::now();
        const float clockStep = std::chrono::duration<float>(now - previous).count();
        previous = now;
        const float step = road.BeforeUpdate(clockStep);
        engine.Update(step);
        ++updates;
        if (updates == 1) {
            KENG::Game* game = engine.GetGame().Get();
            if (game->m_currentLevel != options.level) {
                std::fprintf(stderr, "Error: there is no level '%s' in '%s'.\n", options.level.c_str(),
                             options.levelDirectory.c_str());
                status = 1;
                break;
            }
            if (!options.race) MakePlayers(engine, options.players);
            KENG::GameMode* mode = game->GetGameMode().Get();
            std::printf("Loaded level '%s': game mode %s, %u entities.\n", options.level.c_str(),
                        mode ? mode->GetMeta()->GetName().c_str() : "(none)",
                        static_cast<unsigned>(engine.m_entityMap.size()));
            if (options.race) {
                // The race starts at once (no start sequence here); the
                // player cameras show the debug layer too.
                if (mode) mode->m_waitingToStart = false;
                if (!options.finale) PlaceRaceTurrets(engine);
                for (const auto& [number, controller] : game->m_controllers)
                    if (KENG::Camera* camera = controller ? controller->GetCamera().Get() : nullptr)
                        camera->SetLayerMask(camera->GetLayerMask() | 1);
            }
            sandbox::AddViewWithoutCamera(engine);
        } else if (options.race) {
            // The race's end loads the menu level.
            KENG::Game* game = engine.GetGame().Get();
            if (!raceOver && game->m_currentLevel != options.level) {
                raceOver = true;
                std::printf("The race is over: loaded level '%s'.\n", game->m_currentLevel.c_str());
            }
            // Every half second of game time.
            const float before = raceTime;
            raceTime += step;
            if (static_cast<int>(raceTime * 2.0f) != static_cast<int>(before * 2.0f)) PrintRaceTrace(engine, raceTime);
        }
        dropper.Update(updates);
        if (printer) {
            for (const std::string& line : printer->TakeLines(updates)) std::printf("%s\n", line.c_str());
            for (const std::string& line : volumes.TakeLines(*engine.GetGame(), updates))
                std::printf("%s\n", line.c_str());
        }
        std::fflush(stdout);
        sandbox::OpenMenus(engine, input);
        road.AfterUpdate();
    }
    std::printf("Ran %ld updates.\n", updates);
    std::fflush(stdout);
    printer.reset();
    fixture.reset();  // the Graphics system deletes the game window
    road.Stop();
    return status;
}
