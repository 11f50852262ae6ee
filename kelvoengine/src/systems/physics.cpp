#include "systems/physics.h"

#include "delegate.h"

#include "engine/engine.h"

namespace KENG {

KUTL::MetaType* Physics::GetMeta() const { return KUTL::MetaOf<Physics>(); }

void Physics::Start(float dt) {
    (void)dt;
    Engine* engine = GetEngine();
    if (!engine) return;
    KUTL::KelvoPointer<Physics> self = m_self;
    if (Game* game = engine->GetGame().Get()) {
        game->m_levelLoadingSignal.Connect(KUTL::MakeDelegate(self, &Physics::OnLevelLoading));
        game->m_levelLoadedSignal.Connect(KUTL::MakeDelegate(self, &Physics::OnLevelLoaded));
    }
    engine->m_shutdownSignal.Connect(KUTL::MakeDelegate(self, &Physics::OnEngineShutdown));
}

void Physics::Shutdown() {
    Engine* engine = GetEngine();
    if (!engine) return;
    KUTL::KelvoPointer<Physics> self = m_self;
    if (Game* game = engine->GetGame().Get()) {
        game->m_levelLoadingSignal.Disconnect(KUTL::MakeDelegate(self, &Physics::OnLevelLoading));
        game->m_levelLoadedSignal.Disconnect(KUTL::MakeDelegate(self, &Physics::OnLevelLoaded));
    }
    engine->m_shutdownSignal.Disconnect(KUTL::MakeDelegate(self, &Physics::OnEngineShutdown));
}

void Physics::OnLevelLoading() { m_deferGridRebuild = true; }
void Physics::OnLevelLoaded() { m_deferGridRebuild = false; }
void Physics::OnEngineShutdown() { m_deferGridRebuild = true; }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Physics>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::System>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Physics, "Physics")
