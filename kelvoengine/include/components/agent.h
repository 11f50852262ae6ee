#pragma once
// Makes an entity a drivable agent; a controller holds it. When it shuts
// down it has the game release it from its controller.

#include "engine/component.h"

namespace KENG {

class Agent : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    void Shutdown() override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Agent)

KENG_RUNTIME_INCLUDE_FILE()
