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

Image Load(const std::string& name) {
    Image image;
    const std::string path = std::string(KELVO_SOURCE_DIR) + "/Resources/Textures/UI/" + name + ".png";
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

}  // namespace
