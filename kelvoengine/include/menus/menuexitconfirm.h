#pragma once
// The pop-up that asks before leaving: a panel with a confirm and a cancel
// button. Cancel and back close it; confirm runs the confirm action, and with
// none set does nothing beyond the select sound.

#include "menus/menu.h"

namespace KENG {

class MenuExitConfirm : public Menu {
public:
    KUTL::MetaType* GetMeta() const override;
    // Builds the panel and both buttons (confirm is index 0, shown in its
    // normal frame until the first move); back pops the game's menu manager.
    void Initialize() override;
    // Stores a copy of the action run by the confirm button.
    virtual void SetConfirmAction(const Action& action);

    Action m_confirmAction;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::MenuExitConfirm)

KENG_RUNTIME_INCLUDE_FILE()
