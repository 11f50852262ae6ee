#pragma once
// A point light at its entity.

#include "engine/component.h"

namespace KENG {

class PointLight : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::PointLight)

KENG_RUNTIME_INCLUDE_FILE()
