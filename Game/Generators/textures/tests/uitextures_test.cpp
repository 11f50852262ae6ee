// The interface textures the content build writes (the generator's documents
// converted by Brimhold), decoded from the source tree's Resources.

#include <gtest/gtest.h>

#include <lodepng.h>

#include <string>
#include <vector>

#include "texturegen/uitextures.h"

namespace {

struct Image {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    int Brightness(int x, int y) const { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2]; }
};

Image Load(const std::string& name, const std::string& folder = "Textures/UI/") {
    Image image;
    const std::string path = std::string(KELVO_SOURCE_DIR) + "/Resources/" + folder + name + ".png";
    EXPECT_EQ(lodepng::decode(image.rgba, image.width, image.height, path), 0u) << path;
    return image;
}

TEST(UiTextures, TheContentBuildWritesEachAtItsSize) {
    for (const texturegen::UiTexture& texture : texturegen::UiTextures()) {
        const Image image = Load(texture.name);
        EXPECT_EQ(image.width, static_cast<unsigned>(texture.width)) << texture.name;
        EXPECT_EQ(image.height, static_cast<unsigned>(texture.height)) << texture.name;
    }
    // At least the frames the menus show.
    const Image confirm = Load("t_ui_exit_confirm_00");
    EXPECT_GE(confirm.width, 255u);
    EXPECT_GE(confirm.height, 128u);
    const Image text = Load("t_ui_exit_confirm_text_00");
    EXPECT_GE(text.width, 504u);
    EXPECT_GE(text.height, 32u);
}

TEST(UiTextures, FramesShowTheirStates) {
    const Image boxes = Load("t_ui_options_buttons_01");
    ASSERT_EQ(boxes.width, 512u);
    for (int box = 0; box < 3; ++box) {
        for (int checked = 0; checked < 2; ++checked) {
            const int y = 60 * box + 30 * checked;
            // Selected (right) brighter than at rest (left), both opaque.
            EXPECT_GT(boxes.Brightness(256 + 128, y + 15), boxes.Brightness(128, y + 15)) << box << checked;
            EXPECT_EQ(boxes.At(128, y + 15)[3], 255) << box << checked;
            // The selected look has a border.
            EXPECT_GT(boxes.Brightness(256, y + 15), boxes.Brightness(256 + 128, y + 15)) << box << checked;
        }
        // The mark's middle is filled only when checked.
        const int rest = 60 * box;
        EXPECT_NE(boxes.Brightness(21, rest + 15), boxes.Brightness(21, rest + 30 + 15)) << box;
        EXPECT_EQ(boxes.Brightness(21, rest + 15), boxes.Brightness(128, rest + 15)) << box;
    }
    // Each box its own colour.
    EXPECT_NE(boxes.Brightness(128, 15), boxes.Brightness(128, 75));
    EXPECT_NE(boxes.Brightness(128, 75), boxes.Brightness(128, 135));

    const Image text = Load("t_ui_exit_confirm_text_00");
    for (int x : {64, 201, 320, 440}) EXPECT_EQ(text.At(x, 16)[3], 255) << x;
    EXPECT_GT(text.Brightness(201, 16), text.Brightness(64, 16));
    EXPECT_GT(text.Brightness(440, 16), text.Brightness(320, 16));

    // The options background: the 1280 x 720 a screen shows, nothing beyond.
    const Image background = Load("t_ui_options_00");
    EXPECT_GT(background.At(100, 100)[3], 0);
    EXPECT_EQ(background.At(640, 375)[3], 255);
    EXPECT_EQ(background.At(1500, 100)[3], 0);
    EXPECT_EQ(background.At(100, 900)[3], 0);
}

TEST(UiTextures, EachAtLeastAtTheSizeItsScreenLaysOut) {
    const struct {
        const char* name;
        unsigned width, height;
    } sizes[] = {
        {"t_ui_options_00", 2048, 1024},      {"t_ui_options_buttons_01", 512, 180},
        {"t_ui_exit_confirm_00", 255, 128},   {"t_ui_mainmenu_buttonbackdrop_00", 255, 128},
        {"t_ui_exit_confirm_text_00", 504, 32}, {"t_ui_pause_text_00", 512, 182},
        {"t_ui_hud_ship_light", 256, 256},    {"t_ui_victory_player", 2, 2},
    };
    for (const auto& size : sizes) {
        const Image image = Load(size.name);
        EXPECT_GE(image.width, size.width) << size.name;
        EXPECT_GE(image.height, size.height) << size.name;
    }
    EXPECT_EQ(Load("t_ui_pause_text_00").width, 512u);
    EXPECT_EQ(Load("t_ui_hud_ship_light").width, 256u);
    EXPECT_EQ(Load("t_ui_hud_ship_light").height, 256u);
}

// The words are drawn from the font atlases: every label frame of the pause
// sheet holds ink at rest and selected, and the selected ink differs.
TEST(UiTextures, ThePauseSheetHoldsSixLabelsInBothStates) {
    const Image sheet = Load("t_ui_pause_text_00");
    for (int frame = 0; frame < 6; ++frame) {
        int inkRest = 0, inkSelected = 0, differ = 0;
        for (int y = 30 * frame + 4; y < 30 * frame + 28; ++y)
            for (int x = 0; x < 256; ++x) {
                inkRest += sheet.At(x, y)[3] > 128;
                inkSelected += sheet.At(x + 256, y)[3] > 128;
                differ += sheet.At(x, y)[3] > 128 && sheet.At(x + 256, y)[3] > 128 &&
                          sheet.Brightness(x, y) != sheet.Brightness(x + 256, y);
            }
        EXPECT_GT(inkRest, 50) << frame;
        EXPECT_GT(inkSelected, 50) << frame;
        EXPECT_GT(differ, 0) << frame;
    }
}

// The winners' atlas: one cell per controller, each its own colour.
TEST(UiTextures, TheVictoryAtlasHasACellPerPlayer) {
    const Image atlas = Load("t_ui_victory_player");
    const int w = static_cast<int>(atlas.width) / 2, h = static_cast<int>(atlas.height) / 2;
    std::vector<std::vector<unsigned char>> corners;
    for (int n = 0; n < 4; ++n) {
        const unsigned char* p = atlas.At((n % 2) * w + 10, (n / 2) * h + 10);
        corners.push_back({p[0], p[1], p[2]});
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) EXPECT_NE(corners[a], corners[b]) << a << " " << b;
}

TEST(UiTextures, ParticleSpritesAndTheWhiteTextureAreBuilt) {
    for (const texturegen::UiTexture& sprite : texturegen::ParticleSprites()) {
        const Image image = Load(sprite.name, "Textures/Particles/");
        ASSERT_EQ(image.width, static_cast<unsigned>(sprite.width)) << sprite.name;
        // Opaque in the middle, clear at the corner.
        EXPECT_GT(image.At(sprite.width / 2, sprite.height / 2)[3], 100) << sprite.name;
        EXPECT_EQ(image.At(0, 0)[3], 0) << sprite.name;
    }
    for (const char* folder : {"Textures/", ""}) {
        const Image white = Load("__WHITE__", folder);
        ASSERT_GT(white.width, 0u) << folder;
        for (size_t i = 0; i < white.rgba.size(); ++i) EXPECT_EQ(white.rgba[i], 255) << folder << i;
    }
}

// Both atlases hold every character the textures draw and the digits and
// signs of the clocks and counters the game writes with them.
TEST(UiTextures, TheFontAtlasesHoldEveryCharacterDrawn) {
    const std::string folder = std::string(KELVO_SOURCE_DIR) + "/Resources/Fonts";
    texturegen::Fonts fonts;
    std::string error;
    ASSERT_TRUE(fonts.title.Load(folder, "Opificio", &error)) << error;
    ASSERT_TRUE(fonts.body.Load(folder, "MeiryoUI", &error)) << error;
    ASSERT_FALSE(texturegen::DrawnWords().empty());
    std::vector<std::string> texts = texturegen::DrawnWords();
    texts.push_back("0123456789:.'-/ ");
    for (const std::string& text : texts) {
        EXPECT_TRUE(fonts.title.Covers(text)) << text;
        EXPECT_TRUE(fonts.body.Covers(text)) << text;
    }
    // A character outside the atlases is seen as such.
    EXPECT_FALSE(fonts.title.Covers("\x01"));
}

}  // namespace
