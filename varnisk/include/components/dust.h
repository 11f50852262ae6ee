#pragma once
// The dust a ship raises over the ground; its behaviour comes later.

#include "engine/component.h"

namespace VRN {

class Dust : public KENG::Component {
public:
    KUTL::MetaType* GetMeta() const override;
};

}  // namespace VRN

KUTL_DECLARE_META(VRN::Dust)

KENG_RUNTIME_INCLUDE_FILE()
