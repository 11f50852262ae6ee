#pragma once
// Slides the pieces of its entity's model once triggered.

#include "engine/component.h"

namespace KENG {

class Translation : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Translation)

KENG_RUNTIME_INCLUDE_FILE()
