/*
 * Draws every picture in three tables by calling the function pointer of each row on a fresh
 * transparent canvas, then writes the result as a Photoshop document. WriteUiTextures loads the
 * fonts first and passes them to each drawer; DrawnWords runs the same drawers with unloaded
 * fonts, just to collect their texts. Drawers therefore have to cope with a text width of 0. Most
 * of the helpers layer their shapes from back to front, since a fill replaces what is under it
 * while text and glows blend.
 */
#include "texturegen/uitextures.h"

#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace texturegen {

namespace {

// Multiplies, then adds, then clamps, leaving the opacity alone. A blue of 200 with 1.15 and 40
// comes to about 270 and is held at 255; without the clamp the cast to a byte would wrap it round
// to a dark value.
Rgba Scaled(Rgba c, float factor, int add = 0) {
    auto channel = [&](uint8_t v) {
        return static_cast<uint8_t>(std::clamp(static_cast<int>(static_cast<float>(v) * factor) + add, 0, 255));
    };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kPanel{30, 34, 48, 255};
constexpr Rgba kPanelEdge{190, 196, 215, 255};
constexpr Rgba kAccent{255, 170, 40, 255};
// The players' colours, 0 to 3 (as the ships').
constexpr Rgba kPlayers[4] = {{230, 50, 50, 255}, {50, 100, 240, 255}, {50, 215, 80, 255}, {240, 205, 50, 255}};

// One button face: darker at rest, brighter with a white border selected.
void DrawButton(Canvas& canvas, int x, int y, int w, int h, Rgba colour, bool selected) {
    canvas.Fill(x, y, w, h, selected ? Scaled(colour, 1.15f, 40) : Scaled(colour, 0.55f));
    // The border is drawn inside the face, so both states cover the same rectangle and can be
    // swapped without a shift.
    if (selected) canvas.Border(x, y, w, h, 2, kWhite);
}

// A panel with its frame.
void DrawPanel(Canvas& canvas, int x, int y, int w, int h) {
    canvas.Fill(x, y, w, h, kPanel);
    canvas.Border(x, y, w, h, 3, kPanelEdge);
}

// A check-box face: the button with a mark square at its left, filled when
// checked, and its label in the right half (the middle of the face stays
// plain).
void DrawBox(Canvas& canvas, const Fonts& fonts, int x, int y, Rgba colour, bool selected, bool checked,
             const char* label) {
    DrawButton(canvas, x, y, 256, 30, colour, selected);
    // At rest the mark is the box's colour raised by 90, which keeps it visible on a face dimmed
    // to 0.55 of that colour.
    const Rgba mark = selected ? kWhite : Scaled(colour, 1.0f, 90);
    canvas.Border(x + 12, y + 6, 18, 18, 2, mark);
    // The 10-pixel square sits inside the 18-pixel outline: 2 pixels of border, then a gap of 2 on
    // each side.
    if (checked) canvas.Fill(x + 16, y + 10, 10, 10, mark);
    // Starts 12 pixels right of the face's middle (128); at 16 high it leaves 7 pixels above and
    // below in the 30-pixel face.
    fonts.body.Draw(canvas, x + 140, y + 7, 16, label, selected ? kWhite : Scaled(kWhite, 0.75f));
}

// Rows of 30 pixels: each box unchecked then checked; at rest on the left,
// selected on the right.
void DrawOptionsButtons(Canvas& canvas, const Fonts& fonts) {
    const Rgba colours[3] = {{60, 110, 200, 255}, {60, 170, 90, 255}, {210, 120, 50, 255}};
    const char* labels[3] = {"FULL SCREEN", "MUSIC OFF", "SOUND OFF"};
    // The last row starts at 60 * 2 + 30 * 1 = 150 and ends at 180, the full height the table
    // gives this picture; a fourth box would need a taller one.
    for (int box = 0; box < 3; ++box)
        for (int checked = 0; checked < 2; ++checked)
            for (int selected = 0; selected < 2; ++selected)
                DrawBox(canvas, fonts, 256 * selected, 60 * box + 30 * checked, colours[box], selected != 0,
                        checked != 0, labels[box]);
}

// The screen a 1280-wide view shows (top-left 1280 x 720) dimmed, with a
// panel behind the boxes, which hang from the centre at -40, 0 and 40.
void DrawOptionsBackground(Canvas& canvas, const Fonts& fonts) {
    canvas.Fill(0, 0, 1280, 720, {0, 0, 0, 150});
    // The panel's fill replaces the dimming under it, so it stays opaque. It spans 480 to 800,
    // centred on 640, and 260 to 450 downwards. The canvas beyond the 1280 x 720 view is left
    // transparent.
    DrawPanel(canvas, 480, 260, 320, 190);
    fonts.title.DrawCentred(canvas, 640, 285, 28, "OPTIONS", kAccent);
}

void DrawExitPanel(Canvas& canvas, const Fonts& fonts) {
    // One pixel narrower than its 256-pixel picture, so the last column stays transparent.
    DrawPanel(canvas, 0, 0, 255, 128);
    fonts.title.DrawCentred(canvas, 128, 40, 24, "QUIT?", kWhite);
}

// Confirm at rest (0..128) and selected (137..265), cancel at rest
// (256..384) and selected (376..504): the faces keep 6 pixels inside their
// frames, which overlap; each word sits in the left of its face.
void DrawExitButtons(Canvas& canvas, const Fonts& fonts) {
    const Rgba confirm{70, 160, 90, 255};
    const Rgba cancel{180, 70, 70, 255};
    const int faces[4] = {0, 137, 256, 376};
    for (int i = 0; i < 4; ++i) {
        const bool selected = i % 2 == 1;
        // The faces themselves stay apart although the frames overlap: they cover 6 to 122, 143 to
        // 259, 262 to 378 and 382 to 498. Widening them past 116 by more than 3 pixels would make
        // the second and third collide.
        DrawButton(canvas, faces[i] + 6, 4, 116, 24, i < 2 ? confirm : cancel, selected);
        fonts.body.Draw(canvas, faces[i] + 12, 8, 16, i < 2 ? "YES" : "NO", kWhite);
    }
}

// A backdrop for menu buttons.
void DrawButtonBackdrop(Canvas& canvas, const Fonts&) {
    DrawPanel(canvas, 0, 0, canvas.width, canvas.height);
    // The accent strip ends 8 pixels above the bottom and starts 8 from each side, clear of the
    // panel's 3-pixel frame.
    canvas.Fill(8, canvas.height - 12, canvas.width - 16, 4, kAccent);
}

// Six label frames 32 high whose tops lie 30 apart; at rest in the left 256
// pixels, selected in the next 256.
void DrawPauseText(Canvas& canvas, const Fonts& fonts) {
    const char* labels[6] = {"RESUME", "OPTIONS", "HOW TO PLAY", "CREDITS", "QUIT TO HANGAR", "QUIT GAME"};
    // Each label is centred in its 32-pixel frame: 20 high, it takes rows 30 * i + 6 to 30 * i +
    // 26. The next frame starts at 30 * i + 30, so no label reaches into the two rows that
    // neighbouring frames share.
    for (int i = 0; i < 6; ++i)
        for (int selected = 0; selected < 2; ++selected)
            fonts.title.DrawCentred(canvas, 128 + 256 * selected, 30 * i + 16, 20, labels[i],
                                    selected ? kAccent : Scaled(kWhite, 0.8f));
}

// A full page of text on a panel.
void DrawPage(Canvas& canvas, const Fonts& fonts, const char* title, const std::vector<const char*>& lines) {
    DrawPanel(canvas, 0, 0, canvas.width, canvas.height);
    fonts.title.DrawCentred(canvas, canvas.width / 2, 60, 48, title, kAccent);
    // Lines are neither wrapped nor shrunk; what runs past the canvas is cut off. On a 576-high
    // page ten lines fit, the tenth starting at 130 + 9 * 44 = 526 and ending at 554.
    int y = 130;
    for (const char* line : lines) {
        fonts.body.Draw(canvas, 80, y, 28, line, kWhite);
        y += 44;
    }
}

void DrawHowToPlay(Canvas& canvas, const Fonts& fonts) {
    DrawPage(canvas, fonts, "HOW TO PLAY",
             {"Right trigger: accelerate", "Left trigger: brake", "Left stick: steer", "A: boost (uses energy)",
              "X: fire the missile launcher", "B: shock wave", "Pass every checkpoint in order.",
              "Reach the finale before the others!"});
}

void DrawCredits(Canvas& canvas, const Fonts& fonts) {
    DrawPage(canvas, fonts, "CREDITS",
             {"Programming, art, sound and design", "by the Varnisk team.", "", "Placeholder content drawn by the",
              "generators of the build.", "", "Thank you for playing!"});
}

// A picture with one big word on it.
void DrawWord(Canvas& canvas, const Fonts& fonts, const char* word, Rgba back, Rgba ink, bool framed) {
    // A fully transparent back skips the fill altogether. Filling with it would erase what the
    // caller has already drawn, such as the bands of DrawLogo or the shadow of PlaceSign.
    if (back.a > 0) canvas.Fill(0, 0, canvas.width, canvas.height, back);
    // A twenty-fourth of the height, but at least 2: 256 gives 10, and 64 gives 2.
    if (framed) canvas.Border(0, 0, canvas.width, canvas.height, std::max(2, canvas.height / 24), ink);
    // The largest height that keeps the word within 60% of the picture's height and about 90% of
    // its width. The word is measured at a tenth of the height and scaled up from there: on 1024 x
    // 512, a word 400 wide at 51 pixels may be 921 * 512 / 10 / 400 = 117 high, below the cap of
    // 307. The lower bound of 1 prevents a division by zero when the fonts are not loaded, as in
    // DrawnWords.
    const int size = std::min(canvas.height * 6 / 10, canvas.width * 9 / 10 * canvas.height / 10 /
                                                            std::max(1, fonts.title.TextWidth(word, canvas.height / 10)));
    fonts.title.DrawCentred(canvas, canvas.width / 2, canvas.height / 2, std::max(size, 8), word, ink);
}

// Bands of colour falling from top to bottom.
void DrawBands(Canvas& canvas, Rgba top, Rgba bottom) {
    for (int y = 0; y < canvas.height; ++y) {
        // Dividing by height - 1 makes the last row exactly the bottom colour; the lower bound of
        // 1 covers a picture one row high.
        const float t = static_cast<float>(y) / static_cast<float>(std::max(1, canvas.height - 1));
        auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * t); };
        // The result is opaque whatever the opacity of the two colours.
        canvas.Fill(0, y, canvas.width, 1, {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255});
    }
}

// The lobby's slot panels, one per state and slot.
void DrawSlot(Canvas& canvas, const Fonts& fonts, int slot, const char* state, Rgba tint) {
    DrawPanel(canvas, 0, 0, canvas.width, canvas.height);
    // The strip in the player's colour lies inside the 3-pixel frame and covers rows 3 to 43, so
    // the heading is centred on 23. The slot indexes kPlayers and must be 0 to 3; the name shown
    // counts from 1.
    canvas.Fill(3, 3, canvas.width - 6, 40, kPlayers[slot]);
    const std::string player = "PLAYER " + std::to_string(slot + 1);
    fonts.title.DrawCentred(canvas, canvas.width / 2, 23, 28, player, kWhite);
    fonts.body.DrawCentred(canvas, canvas.width / 2, 90, 28, state, tint);
}

// The slot is a template parameter because the table stores plain function pointers, which cannot
// carry a value: each slot needs a function of its own.
template <int Slot>
void NoController(Canvas& c, const Fonts& f) { DrawSlot(c, f, Slot, "CONNECT A PAD", Scaled(kWhite, 0.6f)); }
template <int Slot>
void Join(Canvas& c, const Fonts& f) { DrawSlot(c, f, Slot, "PRESS A TO JOIN", kWhite); }
template <int Slot>
void Ready(Canvas& c, const Fonts& f) { DrawSlot(c, f, Slot, "READY!", {90, 255, 120, 255}); }

template <int Place>
void PlaceSign(Canvas& canvas, const Fonts& fonts) {
    const char* words[4] = {"1ST", "2ND", "3RD", "4TH"};
    // A soft black shadow, drawn first so that the word lies on top of it; the transparent back
    // passed to DrawWord keeps it.
    canvas.Glow(canvas.width / 2, canvas.height / 2, canvas.width / 2, {0, 0, 0, 160});
    DrawWord(canvas, fonts, words[Place], {0, 0, 0, 0}, Place == 0 ? kAccent : kWhite, false);
}

// The 2 x 2 atlas of the players, controller n in column n mod 2, row n div 2.
void DrawVictoryPlayers(Canvas& canvas, const Fonts& fonts) {
    const int w = canvas.width / 2, h = canvas.height / 2;
    for (int n = 0; n < 4; ++n) {
        // In a 512-pixel square picture n = 3 gets the cell at (256, 256), with its name 51 high
        // around (384, 384). Borders are drawn inside the cells, so they do not spill into a
        // neighbour.
        const int x = (n % 2) * w, y = (n / 2) * h;
        canvas.Fill(x, y, w, h, Scaled(kPlayers[n], 0.5f));
        canvas.Border(x, y, w, h, 6, kPlayers[n]);
        fonts.title.DrawCentred(canvas, x + w / 2, y + h / 2, h / 5, "PLAYER " + std::to_string(n + 1), kWhite);
    }
}

// A ship seen from behind as a light: white, so that the HUD's tint shows.
void DrawShipLight(Canvas& canvas, const Fonts&) {
    const int cx = canvas.width / 2;
    for (int y = 40; y < canvas.height - 30; ++y) {
        // The half width grows evenly from 20 at the top row. The divisor equals the number of
        // rows drawn, so in a 256-pixel square it reaches 20 + 185 * 88 / 186 = 107 on the last
        // row and stays 21 pixels from the sides.
        const int half = 20 + (y - 40) * (canvas.width / 2 - 40) / (canvas.height - 70);
        for (int x = cx - half; x < cx + half; ++x) canvas.Blend(x, y, kWhite, 220);
    }
    // Blended over the body, so the lower part rises from 220 towards full opacity at the glow's
    // centre.
    canvas.Glow(cx, canvas.height - 40, canvas.width / 3, {255, 255, 255, 255});
}

void DrawLockOn(Canvas& canvas, const Fonts&) {
    const int c = canvas.width / 2, r = canvas.width / 2 - 6;
    const Rgba red{255, 60, 40, 255};
    // Steps of half a degree. For the 128-pixel picture the outer radius is 58, a circumference of
    // about 364 pixels, so 720 steps leave no gaps; a much larger picture would need more. The
    // four radii inwards give the ring its thickness.
    for (int a = 0; a < 720; ++a) {
        const float t = static_cast<float>(a) * 3.14159265f / 360.0f;
        for (int k = 0; k < 4; ++k)
            canvas.Blend(c + static_cast<int>((r - k) * std::cos(t)), c + static_cast<int>((r - k) * std::sin(t)), red, 255);
    }
    // Four bars point inwards and leave the centre open: at 128 pixels the upper one covers rows 4
    // to 46 and the lower one 81 to 123.
    canvas.Fill(c - 2, 4, 4, canvas.height / 3, red);
    canvas.Fill(c - 2, canvas.height * 2 / 3 - 4, 4, canvas.height / 3, red);
    canvas.Fill(4, c - 2, canvas.width / 3, 4, red);
    canvas.Fill(canvas.width * 2 / 3 - 4, c - 2, canvas.width / 3, 4, red);
}

// Splashes of mud across the picture.
void DrawDirt(Canvas& canvas, const Fonts&) {
    // A fixed seed restarts the same sequence on each drawing, so the splashes do not change from
    // one run to the next.
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        // The high bits are used because the low bits of such a generator repeat after short
        // cycles.
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < 40; ++i)
        canvas.Glow(next(canvas.width), next(canvas.height), 8 + next(canvas.width / 6), {90, 70, 45, 230});
}

void DrawLogo(Canvas& canvas, const Fonts& fonts, const char* word, Rgba back, Rgba ink) {
    // The bands go first and DrawWord gets a transparent back, so they remain visible behind the
    // word and its frame.
    DrawBands(canvas, back, Scaled(back, 0.4f));
    DrawWord(canvas, fonts, word, {0, 0, 0, 0}, ink, true);
}

// A bright disc fading to nothing at its rim, in the sprite's colour.
template <uint8_t R, uint8_t G, uint8_t B>
void Disc(Canvas& canvas, const Fonts&) {
    // The radius reaches the picture's edge, where the opacity has dropped to none, so a square
    // sprite shows no cut-off rim.
    canvas.Glow(canvas.width / 2, canvas.height / 2, canvas.width / 2, {R, G, B, 255});
}

// A soft puff: several overlapping discs.
void Puff(Canvas& canvas, const Fonts&) {
    // The discs are 1.5 * r wide in radius and shifted by at most r / 2, which adds up to half the
    // width: for 64 pixels, 24 + 8 = 32. The puff thus just fits the picture at both sizes in the
    // table.
    const int r = canvas.width / 4;
    for (const auto& [dx, dy] : {std::pair{0, 0}, {-r / 2, r / 3}, {r / 2, r / 4}, {0, -r / 2}})
        canvas.Glow(canvas.width / 2 + dx, canvas.height / 2 + dy, r + r / 2, {255, 255, 255, 200});
}

// A streak along X, brightest in its middle.
void Spark(Canvas& canvas, const Fonts&) {
    for (int x = 0; x < canvas.width; ++x) {
        // Rises from 0 at the left edge to 1 in the middle and falls again: in 64 pixels, x = 16
        // gives 0.5.
        const float along = 1.0f - std::abs(2.0f * static_cast<float>(x) / static_cast<float>(canvas.width) - 1.0f);
        for (int y = 0; y < canvas.height; ++y) {
            // The factor 4 narrows the streak to the middle quarter of the height. Of 16 rows only
            // 7, 8 and 9 get any opacity: row 8 has 1, rows 7 and 9 have 0.5, and row 6 is already
            // 0.
            const float across =
                1.0f - std::min(1.0f, std::abs(2.0f * static_cast<float>(y) / static_cast<float>(canvas.height) - 1.0f) * 4.0f);
            canvas.Blend(x, y, kWhite, static_cast<int>(255.0f * along * across));
        }
    }
}

}  // namespace

// Built on the first call and kept, so the reference stays valid. A row added here is written out
// and has its words listed without further changes, as both loops walk the tables. Names must
// differ within a table, since they become file names in one folder. Several drawers use fixed
// coordinates, so the sizes here have to change together with them.
const std::vector<UiTexture>& UiTextures() {
    static const std::vector<UiTexture> table = {
        {"t_ui_options_00", 2048, 1024, &DrawOptionsBackground},
        {"t_ui_options_buttons_01", 512, 180, &DrawOptionsButtons},
        {"t_ui_exit_confirm_00", 256, 128, &DrawExitPanel},
        {"t_ui_exit_confirm_text_00", 512, 32, &DrawExitButtons},
        // The intro.
        {"t_ui_norwick", 512, 256,
         [](Canvas& c, const Fonts& f) { DrawLogo(c, f, "NORWICK", {60, 90, 160, 255}, kWhite); }},
        {"t_ui_team_title_00", 1024, 512,
         [](Canvas& c, const Fonts& f) { DrawWord(c, f, "VEY TEAM PRESENTS", {0, 0, 0, 0}, {20, 20, 30, 255}, false); }},
        {"t_ui_vey_logo_00", 1024, 512,
         [](Canvas& c, const Fonts& f) { DrawWord(c, f, "VARNISK", {0, 0, 0, 0}, kAccent, false); }},
        {"t_ui_vey_logo_01", 1024, 256,
         [](Canvas& c, const Fonts&) {
             // Stripes 32 wide with gaps of 32: sixteen across the 1024-pixel picture.
             for (int x = 0; x < c.width; x += 64) c.Fill(x, 0, 32, c.height, {255, 255, 255, 120});
         }},
        {"t_ui_vey_logo_02", 512, 512, [](Canvas& c, const Fonts&) { DrawBands(c, {30, 40, 70, 255}, {5, 5, 15, 255}); }},
        {"t_ui_vey_logo_03", 512, 512,
         [](Canvas& c, const Fonts&) {
             c.Fill(0, 0, c.width, c.height, {255, 170, 40, 200});
             // Replaces the translucent fill along the edge, so the border is fully opaque.
             c.Border(0, 0, c.width, c.height, 16, kWhite);
         }},
        {"t_ui_engine_logo_00", 512, 256,
         [](Canvas& c, const Fonts& f) { DrawLogo(c, f, "KELVO ENGINE", {40, 40, 40, 255}, {120, 220, 255, 255}); }},
        {"t_ui_vey_pressStart_00", 512, 64,
         [](Canvas& c, const Fonts& f) { DrawWord(c, f, "PRESS START", {0, 0, 0, 0}, kWhite, false); }},
        // The pause menu.
        {"t_ui_mainmenu_buttonbackdrop_00", 256, 128, &DrawButtonBackdrop},
        {"t_ui_pause_text_00", 512, 192, &DrawPauseText},
        {"t_ui_how_to_play_00", 1024, 576, &DrawHowToPlay},
        {"t_ui_credits_00", 1024, 576, &DrawCredits},
        // The results.
        {"t_ui_victory", 1024, 256,
         [](Canvas& c, const Fonts& f) { DrawWord(c, f, "VICTORY!", {0, 0, 0, 0}, kAccent, false); }},
        {"t_ui_victory_player", 512, 512, &DrawVictoryPlayers},
        // The HUD.
        {"t_ui_hud_wrong_way", 512, 128,
         [](Canvas& c, const Fonts& f) { DrawWord(c, f, "WRONG WAY", {120, 0, 0, 180}, kWhite, true); }},
        {"t_ui_hud_ship_light", 256, 256, &DrawShipLight},
        {"t_ui_hud_place_1", 128, 128, &PlaceSign<0>},
        {"t_ui_hud_place_2", 128, 128, &PlaceSign<1>},
        {"t_ui_hud_place_3", 128, 128, &PlaceSign<2>},
        {"t_ui_hud_place_4", 128, 128, &PlaceSign<3>},
        {"t_ui_hud_lock_on", 128, 128, &DrawLockOn},
        {"t_ui_hud_cheating", 256, 64,
         [](Canvas& c, const Fonts& f) { DrawWord(c, f, "CHEATING", {0, 0, 0, 140}, {255, 80, 80, 255}, true); }},
        {"t_ui_hud_god_mode", 256, 64,
         [](Canvas& c, const Fonts& f) { DrawWord(c, f, "GOD MODE", {0, 0, 0, 140}, kAccent, true); }},
        {"t_ui_hud_cheat_moving", 256, 64,
         [](Canvas& c, const Fonts& f) { DrawWord(c, f, "FREE MOVE", {0, 0, 0, 140}, {120, 220, 255, 255}, true); }},
        {"t_ui_hud_dirt_00", 256, 256, &DrawDirt},
        // The lobby's slots.
        {"t_ui_lobby_noController_00", 256, 128, &NoController<0>},
        {"t_ui_lobby_noController_01", 256, 128, &NoController<1>},
        {"t_ui_lobby_noController_02", 256, 128, &NoController<2>},
        {"t_ui_lobby_noController_03", 256, 128, &NoController<3>},
        {"t_ui_lobby_join_00", 256, 128, &Join<0>},
        {"t_ui_lobby_join_01", 256, 128, &Join<1>},
        {"t_ui_lobby_join_02", 256, 128, &Join<2>},
        {"t_ui_lobby_join_03", 256, 128, &Join<3>},
        {"t_ui_lobby_ready_00", 256, 128, &Ready<0>},
        {"t_ui_lobby_ready_01", 256, 128, &Ready<1>},
        {"t_ui_lobby_ready_02", 256, 128, &Ready<2>},
        {"t_ui_lobby_ready_03", 256, 128, &Ready<3>},
    };
    return table;
}

// These drawers take their proportions from the canvas, which is why Puff can serve both the
// 64-pixel and the 32-pixel sprite.
const std::vector<UiTexture>& ParticleSprites() {
    static const std::vector<UiTexture> table = {
        {"t_particle_glow", 64, 64, &Disc<255, 255, 255>},
        {"t_particle_flame", 64, 64, &Disc<255, 200, 120>},
        {"t_particle_smoke", 64, 64, &Puff},
        {"t_particle_dust", 32, 32, &Puff},
        {"t_particle_spark", 64, 16, &Spark},
    };
    return table;
}

const std::vector<UiTexture>& TopTextures() {
    static const std::vector<UiTexture> table = {
        {"__WHITE__", 16, 16, [](Canvas& c, const Fonts&) { c.Fill(0, 0, c.width, c.height, kWhite); }},
    };
    return table;
}

const std::vector<std::string>& DrawnWords() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> drawn;
        Fonts fonts;
        // Both fonts report to one list. With no metrics loaded, Draw adds the text and returns
        // before it touches any atlas pixels, so no font files are needed. The list keeps drawing
        // order and repeats, such as the player names that several pictures share.
        fonts.title.drawn = fonts.body.drawn = &drawn;
        for (const auto* table : {&UiTextures(), &ParticleSprites(), &TopTextures()})
            for (const UiTexture& texture : *table) {
                Canvas canvas(texture.width, texture.height);
                texture.draw(canvas, fonts);
            }
        return drawn;
    }();
    return words;
}

bool WriteUiTextures(const std::string& workingFolder, const std::string& resources, std::string* error) {
    Fonts fonts;
    const std::string fontFolder = (std::filesystem::path(resources) / "Fonts").string();
    // The first font that fails leaves its reason in error, and nothing has been written yet at
    // that point.
    if (!fonts.title.Load(fontFolder, "Opificio", error) || !fonts.body.Load(fontFolder, "MeiryoUI", error)) return false;

    const std::pair<const char*, const std::vector<UiTexture>*> sets[] = {
        {kUiAssets, &UiTextures()}, {kParticleAssets, &ParticleSprites()}, {kAssets, &TopTextures()}};
    // Stops at the first failure; documents written before it stay on disk.
    for (const auto& [subfolder, table] : sets) {
        const std::filesystem::path folder = std::filesystem::path(workingFolder) / subfolder;
        std::error_code ec;
        // Folders that already exist are no error, so the generator can run again over its own
        // output.
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            if (error) *error = "cannot make " + folder.string() + ": " + ec.message();
            return false;
        }
        for (const UiTexture& texture : *table) {
            // A new canvas for each picture, because drawers rely on starting from transparent
            // pixels.
            Canvas canvas(texture.width, texture.height);
            texture.draw(canvas, fonts);
            const std::string path = (folder / (texture.name + ".psd")).string();
            if (!modelgen::WritePhotoshopDocument(path, canvas.width, canvas.height,
                                                  [&canvas](int x, int y) { return canvas.At(x, y); })) {
                if (error) *error = "cannot write " + path;
                return false;
            }
        }
    }

    // The white texture the game also names at the top of the resources.
    const std::vector<unsigned char> white(16 * 16 * 4, 255);
    const std::string whitePath = (std::filesystem::path(resources) / "__WHITE__.png").string();
    // lodepng takes four bytes a pixel by default, so the 1024 bytes of 255 make 16 x 16 opaque
    // white pixels; any result but 0 is a failure.
    if (lodepng::encode(whitePath, white, 16, 16) != 0) {
        if (error) *error = "cannot write " + whitePath;
        return false;
    }
    return true;
}

}  // namespace texturegen
