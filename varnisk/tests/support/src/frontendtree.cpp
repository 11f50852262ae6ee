/*
 * Fills a fixture tree with what the front end's screens need: plain coloured pictures under the
 * names the screens load, the linked source resources and sound project, and small levels that
 * carry little more than their game modes. The steps are chained so that the first failure ends
 * the work and is returned as false. The tree's own pictures are written before the source
 * resources are linked, which keeps them from being replaced.
 */
#include "gametest/frontendtree.h"

#include <string>

#include "components/emitter.h"
#include "components/pointlight.h"
#include "components/transform.h"
#include "engine/entity.h"
#include "racetest/racefixture.h"

namespace gametest {

namespace {

// One light for each of the four lobby slots, in a row 15 units apart: x is -30, -15, 0 and 15 for
// slots 0 to 3. The slot number is part of the entity's name.
void AddShipLights(KENG::Engine& engine) {
    for (int slot = 0; slot < 4; ++slot) {
        KUTL::KelvoPointer<KENG::Entity> light = engine.CreateEntity("ShipLight" + std::to_string(slot));
        light->GetTransform()->SetTranslation(KMAT::Vector3(-30.0f + 15.0f * static_cast<float>(slot), -4.0f, 14.0f));
        KUTL::KelvoPointer<KENG::PointLight> lamp = light->AddComponent<KENG::PointLight>();
        // The lights start dark; anything that is to be seen by them has to raise their power.
        lamp->diffusePower = 0.0f;
        lamp->specularPower = 0.0f;
        light->AddComponent<KENG::Emitter>();
    }
}

struct Picture {
    const char* path;
    unsigned width, height;
    uint32_t rgba;
};

}  // namespace

// The hangar is written twice, with and without the slot lights, so the lobby can also be run in a
// level that lacks them. The other levels have no build step and hold only what the level writer
// adds.
bool WriteFrontEndLevels(FixtureTree& tree) {
    return tree.WriteLevel("Intro", {"Intro"}) && tree.WriteLevel(racetest::kHangarLevel, {"Lobby"}, AddShipLights) &&
           tree.WriteLevel(kBareHangarLevel, {"Lobby"}) &&
           tree.WriteLevel(racetest::kMenuLevel, {"ResultsMenu", "VeyMenu"}) && tree.WriteLevel(kTitleLevel, {"VeyMenu"});
}

bool WriteFrontEndPictures(FixtureTree& tree) {
    static const Picture kPictures[] = {
        {"__WHITE__.png", 4, 4, 0xFFFFFFFFu},
        {"Textures\\__WHITE__.png", 4, 4, 0xFFFFFFFFu},
        {"Textures\\UI\\t_ui_norwick.png", 512, 256, 0x2A4A8CFFu},
        {"Textures\\UI\\t_ui_team_title_00.png", 512, 256, 0x606060FFu},
        {"Textures\\UI\\t_ui_vey_logo_00.png", 1024, 512, 0xF0A020FFu},
        {"Textures\\UI\\t_ui_vey_logo_01.png", 1024, 256, 0xA0A0B080u},
        {"Textures\\UI\\t_ui_vey_logo_02.png", 512, 512, 0x101830FFu},
        {"Textures\\UI\\t_ui_vey_logo_03.png", 512, 512, 0x203060FFu},
        {"Textures\\UI\\t_ui_engine_logo_00.png", 256, 512, 0x30C0C0FFu},
        {"Textures\\UI\\t_ui_vey_pressStart_00.png", 512, 64, 0xFFFFFFFFu},
        {"Textures\\UI\\t_ui_victory.png", 512, 256, 0xF0B030FFu},
        {"Textures\\UI\\t_ui_victory_player.png", 256, 128, 0x802020FFu},
        {"Textures\\UI\\t_ui_exit_confirm_00.png", 256, 128, 0x303050FFu},
        {"Textures\\UI\\t_ui_exit_confirm_text_00.png", 512, 32, 0xE0E0E0FFu},
    };
    // The paths use the game's backslashes; the tree converts them. The first picture that cannot
    // be written ends the work.
    for (const Picture& p : kPictures)
        if (!tree.WritePicture(p.path, p.width, p.height, p.rgba)) return false;
    // The lobby's panels: no controller grey, joined blue, ready green.
    const struct {
        const char* state;
        uint32_t rgba;
    } kPanels[] = {{"noController", 0x404040FFu}, {"join", 0x2050C0FFu}, {"ready", 0x20A040FFu}};
    // Three states by four slots give 12 pictures, named like t_ui_lobby_join_02.png for a joined
    // player in slot 2.
    for (const auto& panel : kPanels)
        for (int slot = 0; slot < 4; ++slot)
            if (!tree.WritePicture(std::string("Textures\\UI\\t_ui_lobby_") + panel.state + "_0" + std::to_string(slot) +
                                       ".png",
                                   256, 128, panel.rgba))
                return false;
    return true;
}

bool WriteFrontEndTree(FixtureTree& tree) {
    // Pictures come before linking: linking skips names that exist, whereas writing a picture over
    // a link would write through it into the source resources. A tree whose folders were not made
    // is refused at the start.
    return tree.Ok() && WriteFrontEndPictures(tree) && tree.LinkSourceResources() && tree.LinkGameSoundProject() &&
           WriteFrontEndLevels(tree);
}

}  // namespace gametest
