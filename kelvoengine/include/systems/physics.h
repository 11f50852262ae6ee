#pragma once
// The physics world's system. From its Start it follows the game's level
// loading and the engine's shutdown: the static-grid rebuild is deferred from
// the start of a level load until the level is loaded, and from shutdown on.

#include "engine/system.h"

namespace KENG {

class Physics : public System {
public:
    KUTL::MetaType* GetMeta() const override;
    void Start(float dt) override;
    void Shutdown() override;

    void OnLevelLoading();
    void OnLevelLoaded();
    void OnEngineShutdown();

    bool m_deferGridRebuild = false;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::Physics)

KENG_RUNTIME_INCLUDE_FILE()
