#pragma once
// Rendering. Headless here: it takes the engine's window handle when it
// initializes and creates no device.

#include "engine/system.h"

namespace KENG {

class Graphics : public System {
public:
    KUTL::MetaType* GetMeta() const override;
    void Initialize() override;

    void* m_windowHandle = nullptr;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Graphics)

KENG_RUNTIME_INCLUDE_FILE()
