#pragma once
// Base of the game modes. The game runs the current mode's Update and
// PostUpdate around its controllers' updates, and shuts it down before
// destroying it.

#include "engine/referenceobject.h"

namespace KENG {

class GameMode : public ReferenceObject {
public:
    KUTL::MetaType* GetMeta() const override;
    virtual void Shutdown() {}
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::GameMode)

KENG_RUNTIME_INCLUDE_FILE()
