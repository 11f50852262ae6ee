#pragma once
// The pop-up that asks before leaving.

#include "menus/menu.h"

namespace KENG {

class MenuExitConfirm : public Menu {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::MenuExitConfirm)

KENG_RUNTIME_INCLUDE_FILE()
