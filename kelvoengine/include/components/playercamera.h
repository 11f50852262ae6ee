#pragma once
// A player's view.

#include "components/camera.h"

namespace KENG {

class PlayerCamera : public Camera {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::PlayerCamera)

KENG_RUNTIME_INCLUDE_FILE()
