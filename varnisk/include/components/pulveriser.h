#pragma once
// Gives a hazard model of the track its animated texture: the first child
// under the entity's model root plays "Animations\Pulveriser.atx".

#include "engine/component.h"

namespace VRN {

class Pulveriser : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Without a Model node or a child under its root, nothing happens.
    void Initialize() override;

    // Stored with the level; the animation does not use them.
    float scrollSpeed = 3.0f;
    float scrollScale = 0.0015f;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Pulveriser)

KENG_RUNTIME_INCLUDE_FILE()
