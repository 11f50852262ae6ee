#include "texturegen/uitextures.h"

#include <algorithm>
#include <filesystem>

namespace texturegen {

namespace {

using modelgen::Rgba;

Rgba Scaled(Rgba c, float factor, int add = 0) {
    auto channel = [&](uint8_t v) {
        return static_cast<uint8_t>(std::clamp(static_cast<int>(static_cast<float>(v) * factor) + add, 0, 255));
    };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kPanel{30, 34, 48, 255};
constexpr Rgba kPanelEdge{190, 196, 215, 255};

// One button face: darker at rest, brighter with a white border selected.
void DrawButton(Canvas& canvas, int x, int y, int w, int h, Rgba colour, bool selected) {
    canvas.Fill(x, y, w, h, selected ? Scaled(colour, 1.15f, 40) : Scaled(colour, 0.55f));
    if (selected) canvas.Border(x, y, w, h, 2, kWhite);
}

// A check-box face: the button with a mark square at its left, filled when
// checked.
void DrawBox(Canvas& canvas, int x, int y, Rgba colour, bool selected, bool checked) {
    DrawButton(canvas, x, y, 256, 30, colour, selected);
    const Rgba mark = selected ? kWhite : Scaled(colour, 1.0f, 90);
    canvas.Border(x + 12, y + 6, 18, 18, 2, mark);
    if (checked) canvas.Fill(x + 16, y + 10, 10, 10, mark);
}

// Rows of 30 pixels: each box unchecked then checked; at rest on the left,
// selected on the right.
void DrawOptionsButtons(Canvas& canvas) {
    const Rgba colours[3] = {{60, 110, 200, 255}, {60, 170, 90, 255}, {210, 120, 50, 255}};
    for (int box = 0; box < 3; ++box)
        for (int checked = 0; checked < 2; ++checked)
            for (int selected = 0; selected < 2; ++selected)
                DrawBox(canvas, 256 * selected, 60 * box + 30 * checked, colours[box], selected != 0, checked != 0);
}

// The screen a 1280-wide view shows (top-left 1280 x 720) dimmed, with a
// panel behind the boxes, which hang from the centre at -40, 0 and 40.
void DrawOptionsBackground(Canvas& canvas) {
    canvas.Fill(0, 0, 1280, 720, {0, 0, 0, 150});
    canvas.Fill(480, 300, 320, 150, kPanel);
    canvas.Border(480, 300, 320, 150, 3, kPanelEdge);
}

void DrawExitPanel(Canvas& canvas) {
    canvas.Fill(0, 0, 255, 128, kPanel);
    canvas.Border(0, 0, 255, 128, 3, kPanelEdge);
}

// Confirm at rest (0..128) and selected (137..265), cancel at rest
// (256..384) and selected (376..504): the faces keep 6 pixels inside their
// frames, which overlap.
void DrawExitButtons(Canvas& canvas) {
    const Rgba confirm{70, 160, 90, 255};
    const Rgba cancel{180, 70, 70, 255};
    DrawButton(canvas, 0 + 6, 4, 116, 24, confirm, false);
    DrawButton(canvas, 137 + 6, 4, 116, 24, confirm, true);
    DrawButton(canvas, 256 + 6, 4, 116, 24, cancel, false);
    DrawButton(canvas, 376 + 6, 4, 116, 24, cancel, true);
}

}  // namespace

void Canvas::Fill(int x, int y, int w, int h, Rgba colour) {
    for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
        for (int column = std::max(x, 0); column < std::min(x + w, width); ++column)
            pixels[static_cast<size_t>(row) * width + column] = colour;
}

void Canvas::Border(int x, int y, int w, int h, int thickness, Rgba colour) {
    Fill(x, y, w, thickness, colour);
    Fill(x, y + h - thickness, w, thickness, colour);
    Fill(x, y, thickness, h, colour);
    Fill(x + w - thickness, y, thickness, h, colour);
}

const std::vector<UiTexture>& UiTextures() {
    static const std::vector<UiTexture> table = {
        {"t_ui_options_00", 2048, 1024, &DrawOptionsBackground},
        {"t_ui_options_buttons_01", 512, 180, &DrawOptionsButtons},
        {"t_ui_exit_confirm_00", 256, 128, &DrawExitPanel},
        {"t_ui_exit_confirm_text_00", 512, 32, &DrawExitButtons},
    };
    return table;
}

bool WriteUiTextures(const std::string& workingFolder, std::string* error) {
    const std::filesystem::path folder = std::filesystem::path(workingFolder) / kUiAssets;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error) *error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    for (const UiTexture& texture : UiTextures()) {
        Canvas canvas(texture.width, texture.height);
        texture.draw(canvas);
        const std::string path = (folder / (texture.name + ".psd")).string();
        if (!modelgen::WritePhotoshopDocument(path, canvas.width, canvas.height,
                                              [&canvas](int x, int y) { return canvas.At(x, y); })) {
            if (error) *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace texturegen
