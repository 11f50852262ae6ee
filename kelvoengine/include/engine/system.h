#pragma once
// Base of the engine's systems; the engine shuts each down, in creation order,
// before destroying it.

#include "engine/referenceobject.h"

namespace KENG {

class System : public ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;
    virtual void Shutdown() {}
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::System)

KENG_RUNTIME_INCLUDE_FILE()
