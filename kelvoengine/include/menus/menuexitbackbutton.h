#pragma once
// A picture page (how to play, credits): no buttons, one full-screen picture
// added by its creator with AddSprite, closed by any confirm or back input.

#include "menus/menu.h"

namespace KENG {

class MenuExitBackButton : public Menu {
public:
    KUTL::MetaType* GetMeta() const override;
    // Backspace, Escape, Space or Enter, or A or B on any pad: the back sound
    // and a Pop of the game's menu manager. Then, in every frame, the
    // backgrounds are laid out.
    void Update(float dt) override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::MenuExitBackButton)

KENG_RUNTIME_INCLUDE_FILE()
