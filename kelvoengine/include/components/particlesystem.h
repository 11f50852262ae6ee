#pragma once
// Shows a particle effect at its entity.

#include "engine/component.h"

namespace KENG {

class ParticleSystem : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::ParticleSystem)

KENG_RUNTIME_INCLUDE_FILE()
