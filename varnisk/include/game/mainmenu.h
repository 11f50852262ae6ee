#pragma once
// The game mode of the main menu.

#include "framework/gamemode.h"

namespace VRN {

class MainMenu : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::MainMenu)

KENG_RUNTIME_INCLUDE_FILE()
