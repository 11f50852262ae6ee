#pragma once
// A 2D picture in a camera's view.

#include "engine/component.h"

namespace KENG {

class Sprite : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Sprite)

KENG_RUNTIME_INCLUDE_FILE()
