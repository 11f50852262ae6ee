#pragma once
// Plays sound events at its entity.

#include "engine/component.h"

namespace KENG {

class Emitter : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Emitter)

KENG_RUNTIME_INCLUDE_FILE()
