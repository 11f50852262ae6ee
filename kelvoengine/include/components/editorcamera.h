#pragma once
// The level editor's camera: it draws the world and the debug layer, is lit by
// the editor light bit, and fills the Graphics system's editor viewport.

#include "components/camera.h"

namespace KENG {

class EditorCamera : public Camera {
public:
    KUTL::MetaType* GetMeta() const override;
    // The camera's, then layer mask 515 and light mask 512.
    void Initialize() override;
    // Places the camera, then takes the editor viewport (disabled while it is
    // empty).
    void PostUpdate(float dt) override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::EditorCamera)

KENG_RUNTIME_INCLUDE_FILE()
