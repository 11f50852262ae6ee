#pragma once
// The ear of the 3D sound at its entity.

#include "engine/component.h"

namespace KENG {

class Listener : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Listener)

KENG_RUNTIME_INCLUDE_FILE()
