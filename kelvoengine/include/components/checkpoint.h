#pragma once
// A point of the track; a controller arriving at it adds its score value.

#include <cstdint>

#include "engine/component.h"

namespace KENG {

class CheckPoint : public Component {
public:
    KUTL::MetaType* GetMeta() const override;

    int32_t m_scoreValue = 0;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::CheckPoint)

KENG_RUNTIME_INCLUDE_FILE()
