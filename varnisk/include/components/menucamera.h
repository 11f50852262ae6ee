#pragma once
// The camera of the menu screens: draws the world layer only, always fills
// the game viewport, and brings a turning sky of its own.

#include "components/camera.h"

namespace VRN {

class MenuCamera : public KENG::Camera {
public:
    KUTL::MetaType* GetMeta() const override;
    // The camera's own set-up, layer mask 2, and an entity
    // "EnvironmentEffects" with that component.
    void Initialize() override;
    // The camera's placement, then the Graphics system's game viewport.
    void PostUpdate(float dt) override;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::MenuCamera)

KENG_RUNTIME_INCLUDE_FILE()
