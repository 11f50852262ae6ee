#pragma once
// The race's pause menu: filled by its game mode (sprites, buttons and the
// back action that un-pauses). Start on any pad closes it through the back
// action; everything else is a menu's input.

#include "menus/menu.h"

namespace KENG {

class MenuPause : public Menu {
public:
    KUTL::MetaType* GetMeta() const override;
    // Start triggered on any pad with a back action: the back sound and the
    // action, and nothing else this frame. Otherwise Menu::Update.
    void Update(float dt) override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::MenuPause)

KENG_RUNTIME_INCLUDE_FILE()
