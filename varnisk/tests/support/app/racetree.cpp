// Writes the race fixture's tree under a folder for the game run from its
// Game/Bin by hand or by a window test: the source tree's shaders, textures
// and particle effects, the race fixture over them, then the built fonts and
// the game's sound project linked in, so the race shows its real clock and
// plays its real events.
// Usage: varnisk_racetree FOLDER

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "graphicstest/resourcetree.h"
#include "racetest/racefixture.h"

namespace fs = std::filesystem;

namespace {

// Links source/<folder>/<name> at resources/<folder>/<name> for every file
// there, over what the fixture wrote.
bool LinkFiles(const fs::path& source, const fs::path& resources, const char* folder) {
    std::error_code ec;
    fs::create_directories(resources / folder, ec);
    for (const auto& entry : fs::directory_iterator(source / folder, ec)) {
        const fs::path target = resources / folder / entry.path().filename();
        fs::remove(target, ec);
        fs::create_symlink(entry.path(), target, ec);
        if (ec) break;
    }
    if (!ec) return true;
    std::fprintf(stderr, "Error: %s was not linked into the tree: %s\n", (source / folder).string().c_str(),
                 ec.message().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: varnisk_racetree FOLDER\n");
        return 2;
    }
    const fs::path root(argv[1]);
    const fs::path resources = root / "Resources";
    const fs::path source = graphicstest::SourceResources();
    racetest::CopySourceResources(resources.string());
    if (!racetest::WriteRaceFixture(root.string())) return 1;
    if (!LinkFiles(source, resources, "Fonts") || !LinkFiles(source, resources, "Audio")) return 1;
    std::printf("The race tree is in %s; run the game from %s.\n", root.string().c_str(),
                (root / "Game" / "Bin").string().c_str());
    return 0;
}
