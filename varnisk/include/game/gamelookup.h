#pragma once
// The game object and game mode an engine object reaches through its
// injector, as the game's own classes: every lookup answers an empty pointer
// when the injector, the game or the mode is missing or of another class.

#include "kelvopointer.h"

#include "engine/engineinjector.h"
#include "engine/engineobject.h"
#include "engine/game.h"
#include "framework/gamemode.h"
#include "game/grandprix.h"
#include "game/varnisk.h"

namespace VRN {

inline KUTL::KelvoPointer<KENG::Game> GetGameOf(const KENG::EngineObject& object) {
    KENG::EngineInjector* injector = object.m_injector.Get();
    return injector ? injector->m_game : KUTL::KelvoPointer<KENG::Game>();
}

inline KUTL::KelvoPointer<Varnisk> GetVarnisk(const KENG::EngineObject& object) {
    return GetGameOf(object).DynamicCast<Varnisk>();
}

inline KUTL::KelvoPointer<KENG::GameMode> GetGameModeOf(const KENG::EngineObject& object) {
    KENG::Game* game = GetGameOf(object).Get();
    return game ? game->GetGameMode() : KUTL::KelvoPointer<KENG::GameMode>();
}

// The current game mode when it is a race.
inline KUTL::KelvoPointer<GrandPrix> GetGrandPrix(const KENG::EngineObject& object) {
    return GetGameModeOf(object).DynamicCast<GrandPrix>();
}

}  // namespace VRN

KENG_RUNTIME_INCLUDE_FILE()
