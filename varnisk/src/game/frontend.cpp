/*
 * Collects free functions for menu screens: making the camera, switching the music, polling for a
 * key press, handing over to the lobby and handling sprites. They keep no state of their own and
 * work on the mode, game, device or sprites passed in. The sprite helpers accept null sprites, so
 * a caller can go on when a texture gave none.
 */
#include "game/frontend.h"

#include "device/idevice.h"
#include "scene/icamera.h"
#include "scene/isprite.h"

#include "components/menucamera.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "engine/referenceobject.h"
#include "framework/controller.h"
#include "systems/audio.h"
#include "systems/inputsystem.h"

namespace VRN {

MenuCamera* CreateMenuCamera(const KENG::ReferenceObject& mode, bool reflections) {
    KENG::Entity* entity = mode.CreateEntity("MenuCamera").Get();
    MenuCamera* camera = entity ? entity->AddComponent<MenuCamera>().Get() : nullptr;
    if (camera && camera->m_camera.Get()) camera->m_camera->SetReflectionsEnabled(reflections);
    return camera;
}

KAUD::Emitter* SharedEmitter(const KENG::ReferenceObject& object) {
    KENG::Audio* audio = object.GetSystem<KENG::Audio>().Get();
    return audio ? audio->m_sharedEmitter.Get() : nullptr;
}

void PlayMenuMusic(const KENG::ReferenceObject& mode, float baseVolume) {
    KAUD::Emitter* emitter = SharedEmitter(mode);
    if (!emitter) return;
    emitter->PlayEvent("mus/mus_menu", 1.0f, true);
    emitter->SetEventParameter("mus/mus_menu", "baseVolume", baseVolume);
    emitter->StopEvent("mus/mus_race");
}

bool ConfirmOrBackTriggered(const KENG::Input& input) {
    constexpr uint16_t kPadStart = 0x0010, kPadA = 0x1000, kPadB = 0x2000;
    // The keys are Enter, Space and Escape. The answer does not tell confirm from back, so it
    // suits screens that any of them may leave.
    return input.IsTriggered(13) || input.IsTriggered(32) || input.IsTriggered(27) ||
           input.IsAnyPadTriggered(kPadA | kPadB | kPadStart);
}

void HandOverToLobby(KENG::Game& game) {
    for (auto& [number, controller] : game.m_controllers) {
        (void)number;
        if (!controller.Get()) continue;
        // Score and checkpoint count live on the controllers and would otherwise go along into the
        // lobby.
        controller->SetScore(0);
        controller->m_checkPointsReached = 0;
    }
    // These are only requests stored on the game; nothing is loaded in this call.
    game.m_requestedGameMode = "Lobby";
    game.m_pendingLevel = "Hangar";
}

KUTL::KelvoPointer<KelvoGFX::iSprite> MakeSprite(KelvoGFX::iDevice* device, const std::string& texture, int anchor,
                                                 int alignment, const KelvoGFX::Color& colour) {
    if (!device) return KUTL::KelvoPointer<KelvoGFX::iSprite>();
    KUTL::KelvoPointer<KelvoGFX::iSprite> sprite = device->CreateSprite(texture);
    if (!sprite.Get()) return sprite;
    sprite->SetScreenAlignment(static_cast<int8_t>(anchor));
    sprite->SetSpriteAlignment(static_cast<int8_t>(alignment));
    // White is taken as the colour a sprite starts with, so only other colours are set.
    if (!(colour == KelvoGFX::Color(1, 1, 1, 1))) sprite->SetColor(colour);
    return sprite;
}

void SetRect(KelvoGFX::iSprite* sprite, const SpriteRect& rect) {
    if (sprite) sprite->SetRect(rect.x, rect.y, rect.width, rect.height);
}

void DestroySprite(KelvoGFX::iDevice* device, KUTL::KelvoPointer<KelvoGFX::iSprite>& sprite) {
    if (device && sprite.Get()) device->DestroySprite(sprite);
    // The caller's pointer is emptied even when there was no device to destroy the sprite with.
    sprite = KUTL::KelvoPointer<KelvoGFX::iSprite>();
}

void ShowLogoFrame(const LogoSprites& sprites, const LogoFrame& frame) {
    if (KelvoGFX::iSprite* s = sprites.engineLogo) {
        s->SetRect(frame.engineLogo.x, frame.engineLogo.y, frame.engineLogo.width, frame.engineLogo.height);
        s->SetColor(KelvoGFX::Color(1, 1, 1, frame.engineLogoAlpha));
    }
    if (sprites.logo0) sprites.logo0->SetColor(KelvoGFX::Color(1, 1, 1, frame.logo0Alpha));
    if (sprites.logo1) sprites.logo1->SetColor(KelvoGFX::Color(1, 1, 1, frame.logo1Alpha));
    // Both logos share one rectangle and so lie on top of each other; their alpha values decide
    // which one shows.
    SetRect(sprites.logo0, frame.logo);
    SetRect(sprites.logo1, frame.logo);
    SetRect(sprites.logo2, frame.backdrop);
    if (sprites.logo1) {
        // The scroll moves the texture inside logo1, while the sprite stays in place on the
        // screen.
        const float rect[4] = {frame.logo1Scroll, 0.0f, 1.0f, 1.0f};
        sprites.logo1->SetTextureRect(rect, true);
    }
    SetRect(sprites.logo3, frame.pulse);
    if (KelvoGFX::iSprite* s = sprites.pressStart) {
        s->SetColor(KelvoGFX::Color(1, 1, 1, frame.promptAlpha));
        SetRect(s, frame.prompt);
    }
}

}  // namespace VRN
