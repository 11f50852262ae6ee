#pragma once
// A volume with its own environment settings.

#include "engine/component.h"

namespace KENG {

class EnvironmentVolume : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::EnvironmentVolume)

KENG_RUNTIME_INCLUDE_FILE()
