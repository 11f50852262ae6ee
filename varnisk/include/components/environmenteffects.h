#pragma once
// The turning sky of a race and of the menu backdrop: makes the sky model on
// an entity "SkyRing" of its own, drawn on the skybox layer only, and turns
// its globe, cloud shells and rings about their own Y axes, each at its own
// rate. It keeps no state: the turns accumulate in the nodes' transforms.

#include "engine/component.h"

namespace VRN {

class EnvironmentEffects : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // The "SkyRing" entity with the model "Models\m_sky_ring_00.kmb", its
    // whole tree on layer mask 128.
    void Initialize() override;
    // Turns every named node found by its rate times dt; a missing entity,
    // model or node is skipped.
    void Update(float dt) override;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::EnvironmentEffects)

KENG_RUNTIME_INCLUDE_FILE()
