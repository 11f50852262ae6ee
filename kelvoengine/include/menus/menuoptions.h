#pragma once
// The options page of the pause menu.

#include "menus/menu.h"

namespace KENG {

class MenuOptions : public Menu {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::MenuOptions)

KENG_RUNTIME_INCLUDE_FILE()
