#pragma once
// A page of the pause menu that only leads back.

#include "menus/menu.h"

namespace KENG {

class MenuExitBackButton : public Menu {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::MenuExitBackButton)

KENG_RUNTIME_INCLUDE_FILE()
