#pragma once
// Pushes dynamic bodies out of its volume.

#include "engine/component.h"

namespace KENG {

class PushBox : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::PushBox)

KENG_RUNTIME_INCLUDE_FILE()
