// The resource tree the content target built: what the game names by path
// is there, found as the game's file layer finds it.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "resources/particlesystemresource.h"
#include "testsupport/tempdir.h"
#include "win32/nativepath.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResources = fs::path(KELVO_SOURCE_DIR) / "Resources";

// A resource path as the game writes it ("textures\UI\x.png"), resolved by
// the file layer (its case-insensitive fallback included).
bool Found(const std::string& windowsPath) {
    return fs::is_regular_file(win32::ToNativePath(kResources.string() + "\\" + windowsPath));
}

// The textures the game names, written as its code writes them; none may
// fall back to the default texture.
TEST(BuiltTree, EveryTextureTheGameNamesIsThere) {
    const char* const textures[] = {
        "Textures\\__WHITE__.png", "__WHITE__.png", "Textures\\t_ship_vavazezi_d.png",
        "textures\\UI\\t_ui_norwick.png", "textures\\UI\\t_ui_team_title_00.png", "textures\\__WHITE__.png",
        "textures\\UI\\t_ui_vey_logo_00.png", "textures\\UI\\t_ui_vey_logo_01.png", "textures\\UI\\t_ui_vey_logo_02.png",
        "textures\\UI\\t_ui_vey_logo_03.png", "textures\\UI\\t_ui_engine_logo_00.png",
        "textures\\UI\\t_ui_vey_pressStart_00.png", "Textures\\UI\\t_ui_mainmenu_buttonbackdrop_00.png",
        "Textures\\UI\\t_ui_pause_text_00.png", "Textures\\UI\\t_ui_how_to_play_00.png",
        "Textures\\UI\\t_ui_credits_00.png", "textures\\UI\\t_ui_victory.png", "textures\\UI\\t_ui_victory_player.png",
        "textures\\UI\\t_ui_hud_wrong_way.png", "textures\\UI\\t_ui_hud_ship_light.png",
        "textures\\UI\\t_ui_hud_place_1.png", "textures\\UI\\t_ui_hud_place_2.png", "textures\\UI\\t_ui_hud_place_3.png",
        "textures\\UI\\t_ui_hud_place_4.png", "textures\\UI\\t_ui_hud_lock_on.png", "textures\\UI\\t_ui_hud_cheating.png",
        "textures\\UI\\t_ui_hud_god_mode.png", "textures\\UI\\t_ui_hud_cheat_moving.png",
        "textures\\UI\\t_ui_hud_dirt_00.png", "Textures\\UI\\t_ui_options_00.png",
        "Textures\\UI\\t_ui_options_buttons_01.png", "Textures\\UI\\t_ui_exit_confirm_00.png",
        "Textures\\UI\\t_ui_exit_confirm_text_00.png",
        // The graphics library's own.
        "__DEFAULT__.png", "__NORMALMAP__.png", "__NORMAL_NOISE__.png", "__DIFFUSE__.png", "__COLOR_MAP__.png",
    };
    for (const char* texture : textures) EXPECT_TRUE(Found(texture)) << texture;
    for (const char* state : {"noController", "join", "ready"})
        for (int slot = 0; slot < 4; ++slot) {
            const std::string texture = std::string("Textures\\UI\\t_ui_lobby_") + state + "_0" + std::to_string(slot) + ".png";
            EXPECT_TRUE(Found(texture)) << texture;
        }
    // The fallback is seen: a name that is not there is not found.
    EXPECT_FALSE(Found("textures\\UI\\t_ui_missing.png"));
}

// Every effect's emitters draw an asset the tree holds.
TEST(BuiltTree, EveryParticleEffectDrawsAnAssetThatIsThere) {
    int effects = 0;
    for (const auto& entry : fs::directory_iterator(kResources / "ParticleEffects")) {
        if (entry.path().extension() != ".pfx") continue;
        ++effects;
        KelvoGFX::ParticleSystemResource effect(entry.path().stem().string(), nullptr, entry.path().string());
        ASSERT_TRUE(effect.Load()) << entry.path();
        ASSERT_FALSE(effect.GetEmitters().empty()) << entry.path();
        for (const auto& emitter : effect.GetEmitters())
            EXPECT_TRUE(Found(emitter.m_description.m_asset)) << entry.path() << ": " << emitter.m_description.m_asset;
    }
    EXPECT_GT(effects, 0);
}

// The converter's copy of the sound project is the committed one, with every
// bank it names.
TEST(BuiltTree, TheSoundProjectAndItsBanksAreCopied) {
    const fs::path project = fs::path(KELVO_SOURCE_DIR) / "Game" / "Sound" / "SUNDREL_AUDIO.fev";
    const std::string text = testsupport::TempDir::Read(project);
    EXPECT_EQ(testsupport::TempDir::Read(kResources / "Audio" / "SUNDREL_AUDIO.fev"), text);
    const std::regex bank("<Bank [^>]*file=\"([^\"]+)\"");
    int banks = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), bank), end; it != end; ++it, ++banks)
        EXPECT_TRUE(fs::is_regular_file(kResources / "Audio" / (*it)[1].str())) << (*it)[1];
    EXPECT_GT(banks, 0);
}

// The course demo's mesh: vertices and triangles whose corners all exist.
TEST(BuiltTree, TheCourseDemoMeshIsThere) {
    std::istringstream lines(testsupport::TempDir::Read(kResources / "bunny.obj"));
    int vertices = 0, triangles = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v") ++vertices;
        if (kind != "f") continue;
        ++triangles;
        int corners = 0;
        for (int index; words >> index; ++corners) EXPECT_TRUE(index >= 1 && index <= vertices) << line;
        EXPECT_EQ(corners, 3) << line;
    }
    EXPECT_GE(vertices, 8);
    EXPECT_GE(triangles, 12);
}

}  // namespace
