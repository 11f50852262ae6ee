// The whole tree made from the committed sources into a temporary folder, as
// the content target makes it: every generator, then one converter pass over
// the working folder with both folders absolute; a second pass finds nothing
// to do.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testsupport/tempdir.h"

namespace {

namespace fs = std::filesystem;

// The converter starts a line "Converting... <source>" for each source it
// converts (the first one after its "Refreshing Directories... ").
int Conversions(const std::string& text) {
    int count = 0;
    for (size_t at = text.find("Converting... "); at != std::string::npos; at = text.find("Converting... ", at + 1)) ++count;
    return count;
}

TEST(CleanBuild, TheGeneratorsAndOneConverterPassMakeTheWholeTree) {
    testsupport::TempDir tree;
    const fs::path root = tree.Str();
    const fs::path source = KELVO_SOURCE_DIR;
    const fs::path game = root / "Game";
    const fs::path resources = root / "Resources";
    fs::create_directories(game);
    fs::create_directories(resources / "Fonts");
    // The committed sources of the working folder; the fonts the texture
    // generator draws its words with.
    fs::copy(source / "Game" / "Collision", game / "Collision");
    fs::create_directories(game / "Sound");
    fs::copy_file(source / "Game" / "Sound" / "SUNDREL_AUDIO.fev", game / "Sound" / "SUNDREL_AUDIO.fev");
    for (const char* font : {"Opificio", "MeiryoUI"})
        for (const char* extension : {".DAT", ".png"})
            fs::copy_file(source / "Resources" / "Fonts" / (std::string(font) + extension),
                          resources / "Fonts" / (std::string(font) + extension));

    const std::string log = (root / "log.txt").string();
    auto run = [&](const std::string& command) {
        return std::system(("cd '" + (source / "Game" / "Generators").string() + "' && " + command + " >>'" + log +
                            "' 2>&1 </dev/null")
                               .c_str());
    };
    const std::string maps = (game / "Design" / "Level Design" / "Maps").string();
    ASSERT_EQ(run(std::string("'") + SOUND_GENERATOR_EXE + "' '" + (game / "Sound").string() + "'"), 0)
        << testsupport::TempDir::Read(log);
    ASSERT_EQ(run(std::string("'") + MODEL_GENERATOR_EXE + "' '" + game.string() + "' '" + resources.string() + "'"), 0)
        << testsupport::TempDir::Read(log);
    ASSERT_EQ(run(std::string("'") + TEXTURE_GENERATOR_EXE + "' '" + game.string() + "' '" + resources.string() + "'"), 0)
        << testsupport::TempDir::Read(log);
    ASSERT_EQ(run(std::string("ALSOFT_DRIVERS=null '") + LEVEL_BUILDER_EXE + "' -o '" + (root / "sandbox").string() +
                  "' -g '" + maps + "'"),
              0)
        << testsupport::TempDir::Read(log);

    int sources = 0;
    for (const auto& entry : fs::recursive_directory_iterator(game))
        if (entry.is_regular_file() && entry.path().extension() != ".kcol" && entry.path().extension() != ".mtl") ++sources;

    const std::string convert = "KELVO_REGISTRY_FILE=/nonexistent/registry.reg '" + std::string(BRIMHOLD_EXE) +
                                "' -x -i '" + game.string() + "' -o '" + resources.string() + "'";
    const std::string first = (root / "first.txt").string();
    const std::string second = (root / "second.txt").string();
    ASSERT_EQ(std::system((convert + " >'" + first + "' 2>&1 </dev/null").c_str()), 0) << testsupport::TempDir::Read(first);
    const std::string firstLog = testsupport::TempDir::Read(first);
    EXPECT_EQ(Conversions(firstLog), sources) << firstLog;
    EXPECT_GT(sources, 100);
    EXPECT_NE(firstLog.find("\nSUCCESS!"), std::string::npos);
    EXPECT_TRUE(fs::exists(resources / "Levels" / "Valhalla" / "Valhalla.xml"));
    EXPECT_TRUE(fs::exists(resources / "Models" / "m_ship_vavazezi_00.kmb"));
    EXPECT_TRUE(fs::exists(resources / "Textures" / "UI" / "t_ui_pause_text_00.png"));
    EXPECT_TRUE(fs::exists(resources / "Audio" / "SUNDREL_AUDIO.fev"));

    ASSERT_EQ(std::system((convert + " >'" + second + "' 2>&1 </dev/null").c_str()), 0);
    EXPECT_EQ(Conversions(testsupport::TempDir::Read(second)), 0) << testsupport::TempDir::Read(second);
}

}  // namespace
