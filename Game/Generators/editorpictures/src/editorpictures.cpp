/*
 * Draws the editor's icons, splash screen and previews in code and writes them out as image files.
 * Two tables pair a relative path and a size with a drawing function; WritePictureTable goes
 * through a table, gives each function a new canvas of that size and encodes the result. The
 * drawing functions build their symbols from flat shapes placed at fixed pixel positions, with y
 * growing downwards. Shapes overwrite what lies beneath them instead of blending, so the order of
 * calls is the layering, and a hole is made by painting again in the background colour.
 */
#include "editorpictures/editorpictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <lodepng.h>

namespace editorpictures {

namespace {

using modelgen::Rgba;
using texturegen::Canvas;

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kDark{20, 22, 30, 255};

// Drops points outside the canvas, so shapes may run over its edges. The colour replaces the old
// pixel, alpha included.
void Plot(Canvas& canvas, int x, int y, Rgba colour) {
    if (x >= 0 && y >= 0 && x < canvas.width && y < canvas.height)
        canvas.pixels[static_cast<size_t>(y) * canvas.width + x] = colour;
}

// Every pixel whose centre passes the test.
template <typename Inside>
void Shade(Canvas& canvas, Rgba colour, Inside inside) {
    // Tests the centre of each pixel, hence the added 0.5: pixel 0 is judged at 0.5. A pixel is
    // either painted in full or left alone, so edges are not smoothed. The whole canvas is scanned
    // for each shape, whatever the shape's size.
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) Plot(canvas, x, y, colour);
}

void Disc(Canvas& canvas, float cx, float cy, float r, Rgba colour) {
    Shade(canvas, colour, [&](float x, float y) { return std::hypot(x - cx, y - cy) <= r; });
}

// The thickness is taken inwards from r: radius 8 with thickness 2.5 paints distances 5.5 to 8
// from the centre.
void Ring(Canvas& canvas, float cx, float cy, float r, float thickness, Rgba colour) {
    Shade(canvas, colour, [&](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        return d <= r && d >= r - thickness;
    });
}

void Line(Canvas& canvas, float x0, float y0, float x1, float y1, float thickness, Rgba colour) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // The lower bound keeps the division below defined when both ends coincide; the line then
    // becomes a dot with the thickness as its diameter.
    const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
    Shade(canvas, colour, [&](float x, float y) {
        // t is the place along the line nearest to the pixel, 0 at the start and 1 at the end.
        // Clamping it measures pixels beyond an end from that end point, which gives round caps
        // reaching half the thickness further.
        const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0f, 1.0f);
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= thickness * 0.5f;
    });
}

void Triangle(Canvas& canvas, float ax, float ay, float bx, float by, float cx, float cy, Rgba colour) {
    // The sign tells on which side of the line from p to q the point lies; zero means on the line.
    auto edge = [](float px, float py, float qx, float qy, float x, float y) {
        return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    Shade(canvas, colour, [&](float x, float y) {
        const float e0 = edge(ax, ay, bx, by, x, y);
        const float e1 = edge(bx, by, cx, cy, x, y);
        const float e2 = edge(cx, cy, ax, ay, x, y);
        // Both sign patterns are accepted, so callers may give the corners clockwise or
        // anticlockwise. Points exactly on an edge count as inside.
        return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
    });
}

// The tile every tool-bar icon stands on: rounded corners, a darker rim.
void Tile(Canvas& canvas, Rgba colour) {
    // Halves each channel for the rim, so a red of 200 becomes 100.
    const Rgba rim{static_cast<uint8_t>(colour.r / 2), static_cast<uint8_t>(colour.g / 2),
                   static_cast<uint8_t>(colour.b / 2), 255};
    // Two overlapping rectangles cover the 24 x 24 square except its four corner pixels, which
    // keep the canvas's initial value. The second pair, one pixel further in, leaves the rim
    // visible. The sizes are fixed, so the tile suits a 24 x 24 canvas and has to be drawn before
    // the symbol.
    canvas.Fill(1, 0, 22, 24, rim);
    canvas.Fill(0, 1, 24, 22, rim);
    canvas.Fill(2, 1, 20, 22, colour);
    canvas.Fill(1, 2, 22, 20, colour);
}

void Arrow(Canvas& canvas, bool right) {
    // The two directions mirror each other about x = 12: the right arrow runs from 5 to a tip at
    // 19, the left one from 19 to a tip at 5.
    const float tip = right ? 19.0f : 5.0f;
    const float base = right ? 12.0f : 12.0f;
    Line(canvas, right ? 5.0f : 19.0f, 12.0f, base, 12.0f, 4.0f, kWhite);
    Triangle(canvas, tip, 12.0f, base, 6.0f, base, 18.0f, kWhite);
}

void DrawNew(Canvas& c) {
    Tile(c, {70, 120, 200, 255});
    // The sheet is two rectangles, the right one starting 4 pixels lower, which leaves a notch for
    // the folded corner drawn as a triangle.
    c.Fill(7, 4, 8, 16, kWhite);
    c.Fill(15, 8, 3, 12, kWhite);
    Triangle(c, 15, 4, 18, 8, 15, 8, {180, 200, 230, 255});
}
void DrawOpen(Canvas& c) {
    Tile(c, {200, 150, 40, 255});
    c.Fill(4, 7, 7, 3, kWhite);
    c.Fill(4, 9, 16, 10, kWhite);
}
void DrawSave(Canvas& c) {
    Tile(c, {60, 90, 170, 255});
    c.Fill(5, 5, 14, 14, kWhite);
    c.Fill(8, 5, 8, 5, kDark);
    c.Fill(8, 13, 8, 6, {180, 190, 210, 255});
}
void DrawUndo(Canvas& c) { Tile(c, {90, 90, 110, 255}); Arrow(c, false); }
void DrawRedo(Canvas& c) { Tile(c, {90, 90, 110, 255}); Arrow(c, true); }
void DrawDelete(Canvas& c) {
    Tile(c, {190, 50, 50, 255});
    Line(c, 6, 6, 18, 18, 3.5f, kWhite);
    Line(c, 18, 6, 6, 18, 3.5f, kWhite);
}
void DrawCopy(Canvas& c) {
    Tile(c, {60, 150, 150, 255});
    c.Border(4, 4, 11, 12, 2, kWhite);
    // Drawn after the outline so that the front sheet hides the lower right part of the one behind
    // it.
    c.Fill(9, 9, 11, 11, kWhite);
}
void DrawTranslate(Canvas& c) {
    Tile(c, {70, 160, 80, 255});
    Line(c, 5, 12, 19, 12, 2.5f, kWhite);
    Line(c, 12, 5, 12, 19, 2.5f, kWhite);
    // The heads' bases at 6 and 18 lie within the bars, which run from 5 to 19, so no gap shows
    // between bar and head.
    Triangle(c, 12, 2, 9, 6, 15, 6, kWhite);
    Triangle(c, 12, 22, 9, 18, 15, 18, kWhite);
    Triangle(c, 2, 12, 6, 9, 6, 15, kWhite);
    Triangle(c, 22, 12, 18, 9, 18, 15, kWhite);
}
// The tile colour is also used to erase, so it must be the one the tile was drawn with. The fill
// cuts the upper right part out of the ring, and the arrow head then goes on the open end at the
// top; drawn before the fill, the head would be wiped out.
void RotateSymbol(Canvas& c, Rgba tile) {
    Tile(c, tile);
    Ring(c, 12, 12, 8, 2.5f, kWhite);
    c.Fill(13, 2, 9, 9, tile);
    Triangle(c, 13, 2, 13, 9, 19, 5.5f, kWhite);
}
void DrawRotate(Canvas& c) { RotateSymbol(c, {120, 90, 170, 255}); }
void DrawRotateX(Canvas& c) { RotateSymbol(c, {200, 60, 60, 255}); }
void DrawRotateY(Canvas& c) { RotateSymbol(c, {60, 170, 70, 255}); }
void DrawRotateZ(Canvas& c) { RotateSymbol(c, {60, 90, 200, 255}); }
void DrawScale(Canvas& c) {
    Tile(c, {170, 110, 60, 255});
    c.Border(4, 4, 16, 16, 2, kWhite);
    c.Fill(8, 8, 8, 8, kWhite);
}
void DrawPlay(Canvas& c) {
    Tile(c, {50, 150, 70, 255});
    Triangle(c, 8, 5, 8, 19, 19, 12, kWhite);
}
void DrawPause(Canvas& c) {
    Tile(c, {150, 120, 40, 255});
    c.Fill(7, 5, 4, 14, kWhite);
    c.Fill(13, 5, 4, 14, kWhite);
}
void DrawTimeWarp(Canvas& c) {
    Tile(c, {90, 60, 150, 255});
    Ring(c, 12, 12, 9, 2.0f, kWhite);
    Line(c, 12, 12, 12, 6, 2.0f, kWhite);
    Line(c, 12, 12, 16, 14, 2.0f, kWhite);
}
void DrawBuild(Canvas& c) {
    Tile(c, {110, 110, 120, 255});
    c.Fill(5, 5, 14, 5, kWhite);
    c.Fill(10, 10, 4, 10, kWhite);
}
void Camera(Canvas& c, Rgba tile) {
    Tile(c, tile);
    c.Fill(4, 8, 16, 11, kWhite);
    c.Fill(8, 6, 6, 2, kWhite);
    // The lens is a disc in the tile's colour, which looks like a hole in the white body.
    Disc(c, 12, 13.5f, 3.5f, tile);
}
void DrawScreenshot(Canvas& c) { Camera(c, {60, 100, 130, 255}); }
void DrawScreenshotSelective(Canvas& c) {
    Camera(c, {60, 100, 130, 255});
    // Dashes 2 pixels wide start at x = 2, 6, 10, 14 and 18, along the top and the bottom.
    for (int i = 2; i < 22; i += 4) {
        c.Fill(i, 2, 2, 1, kWhite);
        c.Fill(i, 21, 2, 1, kWhite);
    }
}
// mouthBend moves the middle of the mouth down and its ends up. With 2 the ends are at y = 14 and
// the middle at 18, a smile; 0 gives a flat mouth and -2 a frown.
void Face(Canvas& c, Rgba tile, float mouthBend) {
    Tile(c, tile);
    Disc(c, 9, 9, 1.8f, kWhite);
    Disc(c, 15, 9, 1.8f, kWhite);
    Line(c, 7, 16 - mouthBend, 12, 16 + mouthBend, 2.0f, kWhite);
    Line(c, 12, 16 + mouthBend, 17, 16 - mouthBend, 2.0f, kWhite);
}
void DrawFeedbackPositive(Canvas& c) { Face(c, {50, 160, 70, 255}, 2.0f); }
void DrawFeedbackNeutral(Canvas& c) { Face(c, {180, 160, 40, 255}, 0.0f); }
void DrawFeedbackNegative(Canvas& c) { Face(c, {190, 60, 50, 255}, -2.0f); }

// The pop-up's message icons, on the tool-bar icons' size beside b_save.
void DrawInformation(Canvas& c) {
    // There is no tile here, so pixels outside the disc keep the canvas's initial value.
    Disc(c, 12, 12, 11, {40, 110, 200, 255});
    Disc(c, 12, 6.5f, 2, kWhite);
    c.Fill(10, 10, 4, 9, kWhite);
}
void DrawWarning(Canvas& c) {
    Triangle(c, 12, 1, 1, 22, 23, 22, {235, 175, 30, 255});
    c.Fill(11, 8, 3, 8, kDark);
    c.Fill(11, 18, 3, 2, kDark);
}
void DrawExclaim(Canvas& c) {
    Disc(c, 12, 12, 11, {200, 45, 45, 255});
    c.Fill(10, 5, 4, 9, kWhite);
    c.Fill(10, 16, 4, 3, kWhite);
}
// The pop-up's close mark and page arrows: small dark symbols.
void DrawCloseSmall(Canvas& c) {
    Line(c, 2, 2, 10, 10, 2.0f, {70, 70, 80, 255});
    Line(c, 10, 2, 2, 10, 2.0f, {70, 70, 80, 255});
}
void DrawArrowLeft(Canvas& c) { Triangle(c, 3, 8, 12, 2, 12, 14, {70, 70, 80, 255}); }
// The left arrow mirrored about x = 8, the middle of a 16 pixel canvas: 3 becomes 13 and 12
// becomes 4.
void DrawArrowRight(Canvas& c) { Triangle(c, 13, 8, 4, 2, 4, 14, {70, 70, 80, 255}); }

// The archetype dialog's buttons: the tool bar's symbols with an orange
// block in the corner.
void ArchetypeMark(Canvas& c) {
    // The dark square is one pixel larger on each side than the orange one, which sets the mark
    // off from the symbol. It must be drawn after the symbol, since the tile would cover it.
    c.Fill(15, 15, 8, 8, kDark);
    c.Fill(16, 16, 6, 6, {250, 140, 30, 255});
}
void DrawNewArchetype(Canvas& c) { DrawNew(c); ArchetypeMark(c); }
void DrawOpenArchetype(Canvas& c) { DrawOpen(c); ArchetypeMark(c); }
void DrawSaveArchetype(Canvas& c) { DrawSave(c); ArchetypeMark(c); }

// The program icons: a ship's arrow head over a track stripe.
void ProgramIcon(Canvas& c, Rgba ground) {
    Disc(c, 16, 16, 15.5f, ground);
    c.Fill(4, 20, 24, 4, {230, 230, 240, 255});
    Triangle(c, 16, 4, 7, 24, 25, 24, {250, 140, 30, 255});
    // Cuts a notch into the arrow head in the ground colour. The stripe does not show through,
    // because the orange triangle has already covered it there.
    Triangle(c, 16, 11, 12, 22, 20, 22, ground);
}
void DrawGameIcon(Canvas& c) { ProgramIcon(c, {30, 60, 130, 255}); }
void DrawLauncherIcon(Canvas& c) { ProgramIcon(c, {120, 30, 60, 255}); }

// The splash: a dusk gradient, a track running to the horizon and the
// program icon's arrow head.
void DrawSplash(Canvas& c) {
    for (int y = 0; y < c.height; ++y) {
        // t runs from 0 in the top row to 1 in the bottom row, taking red from 20 to 80, green
        // from 25 to 55 and blue from 110 down to 70. The division needs a height of at least 2.
        const float t = static_cast<float>(y) / static_cast<float>(c.height - 1);
        const Rgba row{static_cast<uint8_t>(20 + 60 * t), static_cast<uint8_t>(25 + 30 * t),
                       static_cast<uint8_t>(70 + 40 * (1 - t)), 255};
        c.Fill(0, y, c.width, 1, row);
    }
    const float cx = static_cast<float>(c.width) / 2;
    const float horizon = static_cast<float>(c.height) * 0.45f;
    const float bottom = static_cast<float>(c.height);
    // On the 480 pixel wide splash cx is 240, so the road's foot reaches from -20 to 500; Plot
    // clips what lies outside. The edge lines run off the picture in the same way.
    Triangle(c, cx, horizon, cx - 260, bottom, cx + 260, bottom, {45, 45, 55, 255});
    Line(c, cx, horizon, cx - 250, bottom, 4, {240, 240, 240, 255});
    Line(c, cx, horizon, cx + 250, bottom, 4, {240, 240, 240, 255});
    // The arrow head starts above the horizon and overlaps the road, so it has to follow it; the
    // border comes last to stay whole.
    Triangle(c, cx, 60, cx - 55, 170, cx + 55, 170, {250, 140, 30, 255});
    Triangle(c, cx, 105, cx - 25, 160, cx + 25, 160, {40, 40, 80, 255});
    c.Border(0, 0, c.width, c.height, 3, {250, 140, 30, 255});
}

// The "Create" page's pictures, 96 x 96: a dark backdrop with a floor line
// and the model's outline in its own colour; the default one a grey frame
// with a question mark.
void PreviewBackdrop(Canvas& c) {
    for (int y = 0; y < c.height; ++y) {
        // One step brighter every 4 rows: over 96 rows the shade goes from 30 to 53, with blue 12
        // higher.
        const auto shade = static_cast<uint8_t>(30 + y / 4);
        c.Fill(0, y, c.width, 1, {shade, shade, static_cast<uint8_t>(shade + 12), 255});
    }
    c.Fill(0, 74, c.width, 2, {90, 90, 110, 255});
}
void DrawNoPreview(Canvas& c) {
    PreviewBackdrop(c);
    c.Border(6, 6, 84, 84, 3, {150, 150, 160, 255});
    Ring(c, 48, 38, 15, 6, kWhite);
    // Opens the left side of the ring to form the question mark's hook. The flat colour is close
    // to the backdrop, whose shade is 37 to 39 in these rows.
    c.Fill(32, 30, 10, 10, {34, 34, 46, 255});
    c.Fill(45, 50, 6, 10, kWhite);
    c.Fill(45, 64, 6, 6, kWhite);
}
void DrawTrackPreview(Canvas& c, Rgba surface) {
    PreviewBackdrop(c);
    // Two triangles sharing the diagonal from (40, 20) to (90, 76) make up the road's four-sided
    // shape. Its foot at y = 76 covers the floor line, and the edge lines go on top.
    Triangle(c, 40, 20, 56, 20, 90, 76, surface);
    Triangle(c, 40, 20, 6, 76, 90, 76, surface);
    Line(c, 40, 20, 6, 76, 3, {250, 200, 40, 255});
    Line(c, 56, 20, 90, 76, 3, {250, 200, 40, 255});
}
void DrawMetalTrackPreview(Canvas& c) { DrawTrackPreview(c, {120, 125, 140, 255}); }
void DrawRockTrackPreview(Canvas& c) { DrawTrackPreview(c, {130, 100, 70, 255}); }
void DrawFloorSlabPreview(Canvas& c) {
    PreviewBackdrop(c);
    // The first two triangles form the slab's top as a diamond, split at y = 60; the darker third
    // one adds thickness along the lower left edge.
    Triangle(c, 48, 40, 10, 60, 86, 60, {100, 140, 160, 255});
    Triangle(c, 10, 60, 86, 60, 48, 80, {100, 140, 160, 255});
    Triangle(c, 10, 60, 48, 80, 48, 86, {60, 90, 110, 255});
}
void DrawTurretPreview(Canvas& c) {
    PreviewBackdrop(c);
    c.Fill(22, 64, 52, 10, {110, 110, 120, 255});
    c.Fill(30, 34, 36, 30, {140, 140, 150, 255});
    c.Fill(62, 42, 28, 8, {70, 70, 80, 255});
}
void DrawDragonPreview(Canvas& c) {
    PreviewBackdrop(c);
    // Five overlapping discs from left to right: x goes from 20 to 72 in steps of 13, y alternates
    // between 50 and 44, the radius shrinks from 10 to 6 and green falls from 150 to 90.
    for (int k = 0; k < 5; ++k)
        Disc(c, 20.0f + 13.0f * static_cast<float>(k), 50.0f - 6.0f * static_cast<float>(k % 2),
             10.0f - static_cast<float>(k), {60, static_cast<uint8_t>(150 - 15 * k), 70, 255});
    Disc(c, 84, 40, 4, {250, 60, 40, 255});
}
void DrawSkyRingPreview(Canvas& c) {
    PreviewBackdrop(c);
    Disc(c, 48, 44, 26, {90, 140, 220, 255});
    // The ring's inner radius is 33 and the disc's 26, which leaves 7 pixels of backdrop between
    // them.
    Ring(c, 48, 44, 38, 5, {230, 200, 120, 255});
}

// Returns false so that a caller can report and leave in one statement. A null error drops the
// message.
bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Width and height must match the drawing function, whose positions are mostly fixed: a
// tile function on a 32 x 32 canvas would fill just the upper left 24 x 24.
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> table = {
        {"Editor/Icons/b_new.png", 24, 24, &DrawNew},
        {"Editor/Icons/b_open.png", 24, 24, &DrawOpen},
        {"Editor/Icons/b_save.png", 24, 24, &DrawSave},
        {"Editor/Icons/b_undo.png", 24, 24, &DrawUndo},
        {"Editor/Icons/b_redo.png", 24, 24, &DrawRedo},
        {"Editor/Icons/b_delete.png", 24, 24, &DrawDelete},
        {"Editor/Icons/b_copy.png", 24, 24, &DrawCopy},
        {"Editor/Icons/b_trans.png", 24, 24, &DrawTranslate},
        {"Editor/Icons/b_rotate.png", 24, 24, &DrawRotate},
        {"Editor/Icons/b_rotate_x.png", 24, 24, &DrawRotateX},
        {"Editor/Icons/b_rotate_y.png", 24, 24, &DrawRotateY},
        {"Editor/Icons/b_rotate_z.png", 24, 24, &DrawRotateZ},
        {"Editor/Icons/b_scale.png", 24, 24, &DrawScale},
        {"Editor/Icons/b_play.png", 24, 24, &DrawPlay},
        {"Editor/Icons/b_pause.png", 24, 24, &DrawPause},
        {"Editor/Icons/b_timewarp.png", 24, 24, &DrawTimeWarp},
        {"Editor/Icons/b_build.png", 24, 24, &DrawBuild},
        {"Editor/Icons/b_screenshot.png", 24, 24, &DrawScreenshot},
        {"Editor/Icons/b_screenshot_selective.png", 24, 24, &DrawScreenshotSelective},
        {"Editor/Icons/b_feedback_positive.png", 24, 24, &DrawFeedbackPositive},
        {"Editor/Icons/b_feedback_neutral.png", 24, 24, &DrawFeedbackNeutral},
        {"Editor/Icons/b_feedback_negative.png", 24, 24, &DrawFeedbackNegative},
        {"Editor/Icons/b_information.png", 24, 24, &DrawInformation},
        {"Editor/Icons/b_warning.png", 24, 24, &DrawWarning},
        {"Editor/Icons/b_exclaim.png", 24, 24, &DrawExclaim},
        {"Editor/Icons/b_close_small.png", 12, 12, &DrawCloseSmall},
        {"Editor/Icons/b_arrow_left.png", 16, 16, &DrawArrowLeft},
        {"Editor/Icons/b_arrow_right.png", 16, 16, &DrawArrowRight},
        {"Editor/Icons/New_Map.png", 24, 24, &DrawNewArchetype},
        {"Editor/Icons/Open_Map.png", 24, 24, &DrawOpenArchetype},
        {"Editor/Icons/Save_Map.png", 24, 24, &DrawSaveArchetype},
        {"Icons/racing_game.ico", 32, 32, &DrawGameIcon},
        {"Launcher/game_icon.ico", 32, 32, &DrawLauncherIcon},
        {"Editor/splash_editor.png", 480, 270, &DrawSplash},
        {"no_preview.png", 96, 96, &DrawNoPreview},
    };
    return table;
}

const std::vector<Picture>& PreviewPictures() {
    // These paths include "Art/Previews", so the folder passed to the writer is the one above it.
    static const std::vector<Picture> table = {
        {"Art/Previews/m_metal_track_00.png", 96, 96, &DrawMetalTrackPreview},
        {"Art/Previews/m_rock_track_00.png", 96, 96, &DrawRockTrackPreview},
        {"Art/Previews/m_floor_slab_00.png", 96, 96, &DrawFloorSlabPreview},
        {"Art/Previews/m_metal_prop_turret_00.png", 96, 96, &DrawTurretPreview},
        {"Art/Previews/creatures/m_creature_dragon_00.png", 96, 96, &DrawDragonPreview},
        {"Art/Previews/m_sky_ring_00.png", 96, 96, &DrawSkyRingPreview},
    };
    return table;
}

bool WritePictures(const std::string& resourceFolder, std::string* error) {
    return WritePictureTable(Pictures(), resourceFolder, error);
}

bool WritePreviews(const std::string& workingFolder, std::string* error) {
    return WritePictureTable(PreviewPictures(), workingFolder, error);
}

// Stops at the first failure; pictures written before it stay on disk.
bool WritePictureTable(const std::vector<Picture>& table, const std::string& folder, std::string* error) {
    for (const Picture& picture : table) {
        const std::filesystem::path path = std::filesystem::path(folder) / picture.path;
        std::error_code ec;
        // A folder that already exists is no error. The error code form reports failures through
        // the return value instead of an exception.
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return Fail(error, "cannot make " + path.parent_path().string() + ": " + ec.message());
        Canvas canvas(picture.width, picture.height);
        picture.draw(canvas);
        // Just ".ico" in lower case selects the icon writer; any other extension is encoded as
        // PNG.
        if (path.extension() == ".ico") {
            if (!WriteIconFile(path.string(), canvas)) return Fail(error, "cannot write " + path.string());
            continue;
        }
        std::vector<unsigned char> rgba;
        rgba.reserve(canvas.pixels.size() * 4);
        // Flattens the pixels row by row into four bytes each in the order red, green, blue,
        // alpha, the layout lodepng::encode takes by default.
        for (const Rgba& p : canvas.pixels) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
        const unsigned failed = lodepng::encode(path.string(), rgba, static_cast<unsigned>(canvas.width),
                                                static_cast<unsigned>(canvas.height));
        // lodepng returns 0 on success and otherwise an error number, which is turned into text
        // for the message.
        if (failed) return Fail(error, "cannot write " + path.string() + ": " + lodepng_error_text(failed));
    }
    return true;
}

}  // namespace editorpictures
