#include "components/agent.h"

#include "engine/engine.h"
#include "engine/game.h"

namespace KENG {

KUTL::MetaType* Agent::GetMeta() const { return KUTL::MetaOf<Agent>(); }

void Agent::Shutdown() {
    EngineInjector* injector = m_injector.Get();
    Game* game = injector ? injector->m_game.Get() : nullptr;
    if (game) game->ReleaseControllerOf(KUTL::KelvoPointer<Component>(m_self));
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Agent>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Agent, "Agent")
