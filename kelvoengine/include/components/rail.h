#pragma once
// A path of control points that cameras and movers follow.

#include "engine/component.h"

namespace KENG {

class Rail : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Rail)

KENG_RUNTIME_INCLUDE_FILE()
