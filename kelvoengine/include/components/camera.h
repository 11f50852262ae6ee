#pragma once
// The camera through which a view of the scene is shown.

#include "engine/component.h"

namespace KENG {

class Camera : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Camera)

KENG_RUNTIME_INCLUDE_FILE()
