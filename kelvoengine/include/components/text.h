#pragma once
// A 2D text in a camera's view.

#include "engine/component.h"

namespace KENG {

class Text : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Text)

KENG_RUNTIME_INCLUDE_FILE()
