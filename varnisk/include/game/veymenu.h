#pragma once
// The game mode of the title menu's level.

#include "framework/gamemode.h"

namespace VRN {

class VeyMenu : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::VeyMenu)

KENG_RUNTIME_INCLUDE_FILE()
