#pragma once
// The level editor's free camera.

#include "components/camera.h"

namespace KENG {

class EditorCamera : public Camera {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::EditorCamera)

KENG_RUNTIME_INCLUDE_FILE()
