/*
 * Runs a title screen where a held key or pad input revs an engine model until a charge fills.
 * After that, the game fades in two sprites and the music and asks for its next mode. Update is a
 * chain of per-frame steps: input raises the spin, the spin gives the rpm level, the rpm fills the
 * charge, and a full charge latches m_started, which alone lets the fade timer run. Initialize
 * builds the engine prop, camera, sprites and silent music that Update later drives, and Shutdown
 * hands the sprites back to the device.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/model.h"
#include "components/agent.h"
#include "framework/controller.h"
#include "game/mainmenu.h"
#include "systems/graphics.h"
#include "components/menucamera.h"
#include "systems/inputsystem.h"
#include "game/lobby.h"
#include "systems/audio.h"
#include "components/emitter.h"

#include <algorithm>
#include <cmath>

#include "device/idevice.h"
#include "matrix4.h"
#include "scene/icamera.h"
#include "scene/inode.h"
#include "scene/isprite.h"
#include "scene/lights.h"

#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "game/frontend.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

namespace {

const char* const kEngineSound = "sfx_ship_engine/sfx_ship_engine";
constexpr uint16_t kPadStart = 0x0010, kPadA = 0x1000;

}  // namespace

KUTL::MetaType* MainMenu::GetMeta() const { return KUTL::MetaOf<MainMenu>(); }

void MainMenu::Initialize() {
    KENG::GameMode::Initialize();
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    m_engine = CreateEntity("Engine");
    if (KENG::Entity* engine = m_engine.Get()) {
        if (KENG::Model* model = engine->AddComponent<KENG::Model>().Get()) {
            model->LoadModel("Models\\m_menu_prop_engine_00.kmb");
            // The camera's light gets the same mask further down, which puts the prop and its
            // light on one layer.
            if (model->m_node) model->m_node->SetLayerMask(2);
        }
        KENG::Emitter* emitter = engine->AddComponent<KENG::Emitter>().Get();
        if (emitter && emitter->m_emitter.Get()) emitter->m_emitter->PlayEvent(kEngineSound, 1.0f, false);
    }
    MenuCamera* camera = CreateMenuCamera(*this, true);
    KENG::Entity* cameraEntity = camera ? camera->GetOwner().Get() : nullptr;
    if (camera && camera->m_light) camera->m_light->SetLayerMask(2);
    const KMAT::Vector3 cameraAt(0.0f, -17.0f, 0.0f);
    if (cameraEntity) cameraEntity->GetTransform()->SetTranslation(cameraAt);
    if (device) device->SetReflectionPosition(cameraAt.x, cameraAt.y, cameraAt.z, 1.0f);
    if (KENG::Entity* lookAt = CreateEntity("CameraLookAt").Get()) {
        // The camera follows the transform of an entity at the origin, so moving that entity would
        // turn the view.
        if (camera) camera->m_lookAtTarget = lookAt->GetTransform();
        lookAt->GetTransform()->SetTranslation(KMAT::Vector3(0.0f, 0.0f, 0.0f));
    }
    m_fadeSprite = MakeSprite(device, "__DEFAULT__.png", 4, 4);
    if (m_fadeSprite.Get()) {
        m_fadeSprite->SetRect(0, 0, 2048, 2048);
        m_fadeSprite->SetVisible(false);
    }
    m_logo = MakeSprite(device, "Textures\\UI\\t_ui_vey_logo_00.png", 4, 4);
    if (m_logo.Get()) {
        m_logo->SetVisible(false);
        m_logo->SetRect(0, 0, 1024, 256);
    }
    if (KAUD::Emitter* music = SharedEmitter(*this)) {
        music->PlayEvent("mus/mus_menu", 1.0f, true);
        // The music already plays during the charging phase but at volume zero; Update raises
        // baseVolume together with the fade.
        music->SetEventParameter("mus/mus_menu", "baseVolume", 0.0f);
    }
}

// Tests held input, not fresh presses, because the spin has to grow for as long as the player
// holds on. Keys come first, so the keyboard works even when there is no pad state array.
bool MainMenu::RevHeld() const {
    const KENG::Input* input = GetSystem<KENG::Input>().Get();
    if (!input) return false;
    for (int key : {32, 87, 13, 38})
        if (input->IsDown(key)) return true;
    if (!input->m_xinputStateArray) return false;
    for (int pad = 0; pad < KENG::Input::kPadCount; ++pad) {
        const XINPUT_GAMEPAD& state = input->m_xinputStateArray[pad].Gamepad;
        if (state.wButtons & (kPadA | kPadStart)) return true;
        // Readings up to 30 count as zero and the rest scale to 0..1. The 0.4 limit then needs a
        // raw value of at least 103, since 102 / 255 is just 0.4.
        const float trigger = state.bRightTrigger <= 30 ? 0.0f : static_cast<float>(state.bRightTrigger) / 255.0f;
        if (trigger > 0.4f) return true;
    }
    return false;
}

// Looks up the child below a named parent node and returns null as soon as the entity, model,
// parent or child is absent, so callers test the result and skip their step.
KelvoGFX::iNode* MainMenu::Part(const char* parent, const char* child) const {
    KENG::Entity* engine = m_engine.Get();
    KENG::Model* model = engine ? engine->GetModel().Get() : nullptr;
    KelvoGFX::iNode* top = model && model->m_node ? model->m_node->FindNode(parent, false) : nullptr;
    return top ? top->FindNode(child, false) : nullptr;
}

void MainMenu::Update(float dt) {
    KENG::GameMode::Update(dt);
    // The gain is per call, not per second. With the 0.98 damping below, a held input drives the
    // spin towards 9.8, just above the 9.0 that gives full rpm. Once started, the engine keeps
    // revving without input.
    if (m_started || RevHeld()) m_spin += 0.2f;
    m_angle += dt * m_spin;
    if (KelvoGFX::iNode* fan = Part("turbine", "fan")) fan->SetTransform(KMAT::Matrix4::RotationZ(m_angle));

    m_spin *= 0.98f;
    const float level = std::min(m_spin / 9.0f, 1.0f);
    float change = level - m_rpm;
    // Rising rpm pushes the load harder than falling rpm pulls it down. The load then decays by 3
    // percent per update and stays within -0.5..0.5.
    change *= change < 0.0f ? 2.5f : 6.0f;
    m_load = std::clamp((m_load + change) * 0.97f, -0.5f, 0.5f);
    m_rpm = level;

    KENG::Entity* prop = m_engine.Get();
    KENG::Emitter* emitter = prop ? prop->GetComponent<KENG::Emitter>().Get() : nullptr;
    KAUD::Emitter* sound = emitter ? emitter->m_emitter.Get() : nullptr;
    if (sound) {
        sound->SetEventParameter(kEngineSound, "rpm", m_rpm);
        // Shifts the load to 0..2, so a steady engine rests at 1.
        sound->SetEventParameter(kEngineSound, "load", (m_load + 0.5f) * 2.0f);
    }

    // Charge grows per update but drains per second. At 60 updates a second, full rpm adds 0.45
    // and the drain takes 0.2, so an empty gauge needs about four seconds at full rpm.
    m_charge += m_rpm * 0.0075f - dt * 0.2f;
    if (!m_started && m_charge >= 1.0f) {
        // Latched for the rest of the mode, so the start sound plays once and releasing the input
        // no longer matters.
        m_started = true;
        if (sound) sound->PlayEvent("sfx_ship_engine/sfx_ship_engine_start", 1.0f, false);
    }
    if (KelvoGFX::iNode* gauge = Part("head", "charge")) {
        gauge->EnableTextureScroll(true);
        // Scroll speed stays zero because the offset alone positions the gauge: a charge of 0.5
        // gives -0.1875, a full one -0.375.
        gauge->SetScrollSpeed(0.0f, 0.0f);
        if (!m_started) {
            m_charge = std::clamp(m_charge, 0.0f, 1.0f);
            gauge->SetScrollOffset(0.0f, -0.375f * m_charge);
        } else {
            gauge->SetScrollOffset(0.0f, -0.375f);
        }
    }

    if (!m_started) return;
    m_fadeTimer += dt;
    // One value drives both the music volume and the opacity of the sprites, which keeps sound and
    // picture in step.
    const float a = std::clamp(m_fadeTimer / m_fadeTime, 0.0f, 1.0f);
    if (KAUD::Emitter* music = SharedEmitter(*this))
        music->SetEventParameter("mus/mus_menu", "baseVolume", a);
    for (KelvoGFX::iSprite* sprite : {m_fadeSprite.Get(), m_logo.Get()}) {
        if (!sprite) continue;
        sprite->SetVisible(true);
        sprite->SetColor(KelvoGFX::Color(1, 1, 1, a));
    }
    KENG::Engine* engine = GetEngine();
    if (m_fadeTimer >= m_fadeTime && engine && engine->GetGame().Get()) {
        engine->GetGame()->m_requestedGameMode = "Lobby";
        engine->GetGame()->m_pendingLevel = "Hangar";
    }
}

void MainMenu::Shutdown() {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    DestroySprite(device, m_fadeSprite);
    DestroySprite(device, m_logo);
}

bool MainMenu::ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) {
    (void)controller;
    (void)reason;
    return false;
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::MainMenu>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::MainMenu, "MainMenu")
