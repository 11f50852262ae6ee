#pragma once
// The game mode of the opening level, before the title menu.

#include "framework/gamemode.h"

namespace VRN {

class Intro : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Intro)

KENG_RUNTIME_INCLUDE_FILE()
