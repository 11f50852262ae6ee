#pragma once
// The course demo's free-flying camera component.

#include "engine/component.h"

namespace ZT510 {

class FreeCamera : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace ZT510

KUTL_DECLARE_META(ZT510::FreeCamera)

KENG_RUNTIME_INCLUDE_FILE()
