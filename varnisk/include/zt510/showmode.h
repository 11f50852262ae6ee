#pragma once
// The course demo's game mode.

#include "framework/gamemode.h"

namespace ZT510 {

class ShowMode : public KENG::GameMode {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace ZT510

KUTL_DECLARE_META(ZT510::ShowMode)

KENG_RUNTIME_INCLUDE_FILE()
