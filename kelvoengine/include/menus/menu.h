#pragma once
// Base of the menus that the menu manager shows.

#include "engine/referenceobject.h"

namespace KENG {

class Menu : public ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Menu)

KENG_RUNTIME_INCLUDE_FILE()
