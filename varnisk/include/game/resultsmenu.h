#pragma once
// The game mode showing the race's results.

#include "framework/gamemode.h"

namespace VRN {

class ResultsMenu : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::ResultsMenu)

KENG_RUNTIME_INCLUDE_FILE()
