#pragma once
// What the front end's screens (the intro, the title and the results) share:
// the menu camera, the menu music, the hand-over to the lobby and the logo
// sequence's sprites.

#include <string>

#include "kelvopointer.h"
#include "records/color.h"

#include "game/logosequence.h"

namespace KelvoGFX {
class iDevice;
class iSprite;
}
namespace KAUD {
class Emitter;
}
namespace KENG {
class Game;
class Input;
class ReferenceObject;
}

namespace VRN {

class MenuCamera;

// The entity "MenuCamera" with a MenuCamera whose reflection pass is on or
// off; null without the entity.
MenuCamera* CreateMenuCamera(const KENG::ReferenceObject& mode, bool reflections);
// The Audio system's shared 2-D emitter; null without it.
KAUD::Emitter* SharedEmitter(const KENG::ReferenceObject& object);
// On the Audio system's shared emitter: the menu music (an already playing
// one continues) at the given "baseVolume", and the race music stopped.
void PlayMenuMusic(const KENG::ReferenceObject& mode, float baseVolume);
// Enter, Space or Escape on the keyboard, or A, B or Start on any pad,
// triggered this frame.
bool ConfirmOrBackTriggered(const KENG::Input& input);
// Every controller's score and checkpoint count cleared, and "Lobby" on
// "Hangar" requested.
void HandOverToLobby(KENG::Game& game);
// A sprite of the texture with the screen and sprite alignments and colour;
// empty without a device.
KUTL::KelvoPointer<KelvoGFX::iSprite> MakeSprite(KelvoGFX::iDevice* device, const std::string& texture, int anchor,
                                                 int alignment, const KelvoGFX::Color& colour = KelvoGFX::Color(1, 1, 1, 1));
void SetRect(KelvoGFX::iSprite* sprite, const SpriteRect& rect);
// Destroys the sprite through the device and empties the pointer.
void DestroySprite(KelvoGFX::iDevice* device, KUTL::KelvoPointer<KelvoGFX::iSprite>& sprite);

// The logo sequence's sprites, placed and faded from one frame.
struct LogoSprites {
    KelvoGFX::iSprite* engineLogo = nullptr;
    KelvoGFX::iSprite* logo0 = nullptr;
    KelvoGFX::iSprite* logo1 = nullptr;
    KelvoGFX::iSprite* logo2 = nullptr;
    KelvoGFX::iSprite* logo3 = nullptr;
    KelvoGFX::iSprite* pressStart = nullptr;
};
void ShowLogoFrame(const LogoSprites& sprites, const LogoFrame& frame);

}  // namespace VRN
