#pragma once
// The race's pause menu.

#include "menus/menu.h"

namespace KENG {

class MenuPause : public Menu {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::MenuPause)

KENG_RUNTIME_INCLUDE_FILE()
