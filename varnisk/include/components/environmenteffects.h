#pragma once
// The race's animated sky and weather; its behaviour comes later.

#include "engine/component.h"

namespace VRN {

class EnvironmentEffects : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::EnvironmentEffects)

KENG_RUNTIME_INCLUDE_FILE()
