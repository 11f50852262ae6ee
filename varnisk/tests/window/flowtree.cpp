// Writes the game flow's fixture tree into a folder: the race fixture with
// its finale course as "Valhalla" (the race the lobby starts), the front
// end's levels (gametest/frontendtree.h: "Intro", "Hangar" with the lobby,
// "VeyMenu" with the results screen first, "TitleMenu" with the title menu
// alone), and the source tree's shaders, fonts, pictures and sound project
// beside them.
// Usage: varnisk_flowtree FOLDER

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "gametest/fixturetree.h"
#include "gametest/frontendtree.h"
#include "graphicstest/resourcetree.h"
#include "racetest/racefixture.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnisk_flowtree FOLDER\n");
        return 2;
    }
    const std::string root = argv[1];
    if (!racetest::WriteRaceFixture(root)) return 1;
    gametest::FixtureTree tree(root);
    if (!tree.Ok() || !tree.LinkSourceResources() || !gametest::WriteFrontEndLevels(tree)) return 1;
    const fs::path levels = tree.Levels();
    const fs::path source = graphicstest::SourceResources();
    std::error_code ec;
    fs::create_directories(levels / "Valhalla", ec);
    fs::copy_file(levels / racetest::kFinaleLevel / (std::string(racetest::kFinaleLevel) + ".xml"),
                  levels / "Valhalla" / "Valhalla.xml", fs::copy_options::overwrite_existing, ec);
    // The screens' pictures and the game's sound project, where the fixture
    // wrote none of its own.
    for (const char* folder : {"Textures", "Audio"})
        if (!ec) fs::copy(source / folder, fs::path(tree.Resources()) / folder,
                          fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    if (ec) {
        std::fprintf(stderr, "Error: the flow's tree was not written in %s: %s.\n", root.c_str(), ec.message().c_str());
        return 1;
    }
    std::printf("Wrote the game flow's tree in %s.\n", root.c_str());
    return 0;
}
