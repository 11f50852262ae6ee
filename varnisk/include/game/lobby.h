#pragma once
// The game mode in which up to four players join before the race.

#include "framework/gamemode.h"

namespace VRN {

class Lobby : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Lobby)

KENG_RUNTIME_INCLUDE_FILE()
