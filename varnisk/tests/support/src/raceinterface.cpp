/*
 * Fills a test fixture with the pictures, fonts and start rails that a race uses. One half writes
 * files into a fixture tree: a white picture first, then one plain picture for each row of a fixed
 * table, then a metrics file and an atlas for each font, ending at the first write that fails. The
 * other half works on a live engine and adds two short rail chains whose rails are tied together
 * by entity name. The halves share no state.
 */
#include "racetest/raceinterface.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gametest/fixturetree.h"
#include "graphicstest/fontfiles.h"
#include "vector3.h"

#include "components/rail.h"
#include "components/transform.h"
#include "engine/engine.h"
#include "engine/entity.h"

namespace racetest {

namespace {

struct Picture {
    const char* name;  // below Textures\UI, without ".png"
    unsigned width;
    unsigned height;
    uint32_t rgba;
};

const std::vector<Picture>& Pictures() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<Picture> pictures = {
        {"t_ui_hud_wrong_way", 512, 256, 0xE6281EC8u},
        {"t_ui_hud_ship_light", 256, 256, 0xC8C8C8FFu},
        {"t_ui_hud_place_1", 256, 256, 0xFAD228FFu},
        {"t_ui_hud_place_2", 256, 256, 0xBEBEC8FFu},
        {"t_ui_hud_place_3", 256, 256, 0xB46E32FFu},
        {"t_ui_hud_place_4", 256, 256, 0x5A5A6EFFu},
        {"t_ui_hud_lock_on", 256, 256, 0xFF3C28A0u},
        {"t_ui_hud_cheating", 256, 128, 0x78FF78FFu},
        {"t_ui_hud_god_mode", 256, 128, 0x78C8FFFFu},
        {"t_ui_hud_cheat_moving", 256, 128, 0xFFA0FFFFu},
        {"t_ui_hud_dirt_00", 256, 256, 0x6E5032DCu},
        {"t_ui_mainmenu_buttonbackdrop_00", 256, 128, 0x141E3CDCu},
        {"t_ui_pause_text_00", 512, 192, 0xF0F0F0FFu},
        {"t_ui_how_to_play_00", 256, 128, 0x1E5A3CFFu},
        {"t_ui_credits_00", 256, 128, 0x3C1E5AFFu},
        {"t_ui_options_00", 256, 128, 0x282846FFu},
        {"t_ui_options_buttons_01", 512, 180, 0xDCDCDCFFu},
        {"t_ui_exit_confirm_00", 256, 128, 0x323250FFu},
        {"t_ui_exit_confirm_text_00", 512, 32, 0xF0F0F0FFu},
    };
    return pictures;
}

// Makes stem0 at first and stem1 at second. Only stem0's rail gets a next name, so the chain ends
// at stem1. The link is a name and not a pointer, which is why it can be set before stem1 exists.
void MakeChain(KENG::Engine& engine, const std::string& stem, const KMAT::Vector3& first, const KMAT::Vector3& second) {
    const std::string names[2] = {stem + "0", stem + "1"};
    const KMAT::Vector3 places[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        KUTL::KelvoPointer<KENG::Entity> entity = engine.CreateEntity(names[i]);
        if (!entity.Get()) continue;
        if (KENG::Transform* transform = entity->GetTransform().Get()) transform->SetTranslation(places[i]);
        if (KENG::Rail* rail = entity->AddComponent<KENG::Rail>().Get(); rail && i == 0) rail->nextRailName = names[1];
    }
}

}  // namespace

// False means that some write failed. Files written before it are left in the tree.
bool WriteRaceInterface(gametest::FixtureTree& tree) {
    if (!tree.WritePicture("__WHITE__.png", 4, 4)) return false;
    for (const Picture& p : Pictures())
        if (!tree.WritePicture(std::string("Textures\\UI\\") + p.name + ".png", p.width, p.height, p.rgba)) return false;
    // The overlay's font and the game's: 16-pixel cells on a plain atlas.
    for (const std::string font : {"Opificio", "MeiryoUI"}) {
        if (!tree.WriteText("Fonts\\" + font + ".DAT", graphicstest::MetricsBytes(graphicstest::FontMetrics())) ||
            !tree.WritePicture("Fonts\\" + font + ".png", 256, 256))
            return false;
    }
    return true;
}

// The first chain spans 150, 1240 and 270 along the axes, about 1278 in all, which gives 3.2 s at
// 400.
void MakeStartRails(KENG::Engine& engine) {
    // About 1300 long: a ride of some 3 s at the race's speed of 400.
    MakeChain(engine, "start_seq_mesa_", KMAT::Vector3(150.0f, -1300.0f, 300.0f), KMAT::Vector3(0.0f, -60.0f, 30.0f));
    MakeChain(engine, "start_seq_mesa_look_at_", KMAT::Vector3(0.0f, 300.0f, 0.0f), KMAT::Vector3(0.0f, 0.0f, 5.0f));
}

}  // namespace racetest
