#pragma once
// The stack of menus. Created and initialized by the game, updated from the
// game's Update, destroyed with the game.

#include "engine/referenceobject.h"

namespace KENG {

class MenuManager : public ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::MenuManager)

KENG_RUNTIME_INCLUDE_FILE()
