#pragma once
// Destroys the dynamic bodies that enter it.

#include "engine/component.h"

namespace KENG {

class KillBox : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::KillBox)

KENG_RUNTIME_INCLUDE_FILE()
