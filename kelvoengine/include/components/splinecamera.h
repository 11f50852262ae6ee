#pragma once
// A camera that rides a rail. Its metadata names Component as its base
// although the class derives from Camera.

#include "components/camera.h"

namespace KENG {

class SplineCamera : public Camera {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::SplineCamera)

KENG_RUNTIME_INCLUDE_FILE()
