#include "racetest/raceinterface.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "graphicstest/fontfiles.h"
#include "graphicstest/png.h"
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
    uint8_t r, g, b, a;
};

const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures = {
        {"t_ui_hud_wrong_way", 512, 256, 230, 40, 30, 200},
        {"t_ui_hud_ship_light", 256, 256, 200, 200, 200, 255},
        {"t_ui_hud_place_1", 256, 256, 250, 210, 40, 255},
        {"t_ui_hud_place_2", 256, 256, 190, 190, 200, 255},
        {"t_ui_hud_place_3", 256, 256, 180, 110, 50, 255},
        {"t_ui_hud_place_4", 256, 256, 90, 90, 110, 255},
        {"t_ui_hud_lock_on", 256, 256, 255, 60, 40, 160},
        {"t_ui_hud_cheating", 256, 128, 120, 255, 120, 255},
        {"t_ui_hud_god_mode", 256, 128, 120, 200, 255, 255},
        {"t_ui_hud_cheat_moving", 256, 128, 255, 160, 255, 255},
        {"t_ui_hud_dirt_00", 256, 256, 110, 80, 50, 220},
        {"t_ui_mainmenu_buttonbackdrop_00", 256, 128, 20, 30, 60, 220},
        {"t_ui_pause_text_00", 512, 192, 240, 240, 240, 255},
        {"t_ui_how_to_play_00", 256, 128, 30, 90, 60, 255},
        {"t_ui_credits_00", 256, 128, 60, 30, 90, 255},
        {"t_ui_options_00", 256, 128, 40, 40, 70, 255},
        {"t_ui_options_buttons_01", 512, 180, 220, 220, 220, 255},
        {"t_ui_exit_confirm_00", 256, 128, 50, 50, 80, 255},
        {"t_ui_exit_confirm_text_00", 512, 32, 240, 240, 240, 255},
    };
    return pictures;
}

bool Write(const std::filesystem::path& path, unsigned width, unsigned height, uint8_t r, uint8_t g, uint8_t b,
           uint8_t a) {
    if (graphicstest::WritePng(path, width, height, graphicstest::SolidImage(width, height, r, g, b, a))) return true;
    std::fprintf(stderr, "Error: the picture %s was not written.\n", path.string().c_str());
    return false;
}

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

bool WriteRaceInterface(const std::filesystem::path& resources) {
    std::error_code ec;
    std::filesystem::create_directories(resources / "Textures" / "UI", ec);
    if (!Write(resources / "__WHITE__.png", 4, 4, 255, 255, 255, 255)) return false;
    for (const Picture& p : Pictures())
        if (!Write(resources / "Textures" / "UI" / (std::string(p.name) + ".png"), p.width, p.height, p.r, p.g, p.b, p.a))
            return false;
    // The overlay's font: 16-pixel cells on a plain atlas.
    std::filesystem::create_directories(resources / "Fonts", ec);
    const std::filesystem::path metrics = resources / "Fonts" / "Opificio.DAT";
    std::ofstream(metrics, std::ios::binary) << graphicstest::MetricsBytes(graphicstest::FontMetrics());
    if (std::filesystem::file_size(metrics, ec) != 273) {
        std::fprintf(stderr, "Error: the font %s was not written.\n", metrics.string().c_str());
        return false;
    }
    return Write(resources / "Fonts" / "Opificio.png", 256, 256, 255, 255, 255, 255);
}

void MakeStartRails(KENG::Engine& engine) {
    MakeChain(engine, "start_seq_mesa_", KMAT::Vector3(60.0f, -300.0f, 160.0f), KMAT::Vector3(0.0f, -60.0f, 30.0f));
    MakeChain(engine, "start_seq_mesa_look_at_", KMAT::Vector3(0.0f, 300.0f, 0.0f), KMAT::Vector3(0.0f, 0.0f, 5.0f));
}

}  // namespace racetest
