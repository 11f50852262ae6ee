/*
 * Game class that lets players join during play and decides which controller owns the keyboard.
 * Each Update first handles the join key and the keyboard choice, then runs the base game's
 * update, which therefore sees both results. AddPlayer does the actual creation and enforces the
 * current mode's player limit. The font fetched in Initialize is kept until Shutdown gives it back
 * to the device.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/agent.h"
#include "framework/controller.h"
#include "game/varnisk.h"
#include "other/aimanager.h"
#include "game/grandprix.h"
#include "game/mainmenu.h"
#include "zt510/showmode.h"
#include "game/lobby.h"
#include "game/resultsmenu.h"
#include "systems/inputsystem.h"
#include "controllers/player.h"
#include "systems/graphics.h"

#include "device/idevice.h"
#include "noise.h"
#include "performancecounter.h"
#include "win32/fullpath.h"

#include "components/veycheckpoint.h"
#include "engine/engine.h"
#include "engine/factory.h"
#include "game/trackmanager.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

namespace {

constexpr int kJoinKey = '0';

}  // namespace

// Members are copied by hand here, so a new member of this class must be added to the list or
// copies will start with its default.
Varnisk::Varnisk(const Varnisk& other)
    : KENG::Game(other), m_font(other.m_font), m_keyboardController(other.m_keyboardController) {}

Varnisk::~Varnisk() { m_font = KUTL::KelvoPointer<KelvoGFX::iFont>(); }

KUTL::MetaType* Varnisk::GetMeta() const { return KUTL::MetaOf<Varnisk>(); }

void Varnisk::Initialize() {
    // Seeding from the clock in whole seconds makes the noise differ from run to run.
    KMAT::SeedNoise(static_cast<int>(_time64(nullptr)));
    KUTL::Performance::ReadCounterFrequency();
    KENG::Game::Initialize();
    if (KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this)) m_font = device->GetFont("MeiryoUI");
}

void Varnisk::Update(float dt) {
    KENG::Input* input = GetSystem<KENG::Input>().Get();
    KUTL::KelvoPointer<GrandPrix> race = GetGameMode<GrandPrix>();
    if (input && input->IsTriggered(kJoinKey)) {
        for (int number = 0; number < 4; ++number) {
            // The lowest number without a controller is used: with 0 and 2 taken, the new player
            // becomes 1. The loop then stops, so one key press adds at most one player.
            if (GetController(number).Get()) continue;
            KUTL::KelvoPointer<Player> player = AddPlayer(number);
            TrackManager* track = race ? race->GetTrackManager().Get() : nullptr;
            if (player && track) {
                // In a race with a track, the newcomer begins at the finish line, which serves as
                // both current and last checkpoint.
                KUTL::KelvoPointer<KENG::CheckPoint> finish = track->GetFinishLine().Convert<KENG::CheckPoint>();
                player->SetCurrentCheckPoint(finish, false);
                player->SetLastCheckPoint(finish);
            }
            break;
        }
    }
    // Keys '1' to '4' give the keyboard to the controller of that number; of
    // several in one frame the highest with a controller wins.
    if (input) {
        for (int i = 0; i < 4; ++i)
            if (input->IsTriggered('1' + i) && GetController(i).Get()) m_keyboardController = i;
    }
    KENG::Game::Update(dt);
}

void Varnisk::Shutdown() {
    if (KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this))
        device->ReleaseResource(m_font.Convert<KelvoGFX::iResource>());
}

KUTL::KelvoPointer<Player> Varnisk::AddPlayer(int number) {
    KENG::GameMode* mode = GetGameMode().Get();
    // Without a mode there is no limit to check against, so nobody can join.
    if (!mode || static_cast<int64_t>(m_controllers.size()) >= mode->m_maxPlayers) return KUTL::KelvoPointer<Player>();
    KENG::Factory* factory = GetFactory().Get();
    if (!factory) return KUTL::KelvoPointer<Player>();
    KUTL::KelvoPointer<Player> player = factory->Create("Player").DynamicCast<Player>();
    if (!player) return player;
    // Set before Initialize so that the player's own setup can already rely on its number.
    player->m_number = number;
    player->Initialize();
    // emplace leaves an existing entry alone, so the number must not be in the map yet.
    m_controllers.emplace(number, player.Convert<KENG::Controller>());
    return player;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Varnisk>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Game>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Varnisk, "Varnisk")
