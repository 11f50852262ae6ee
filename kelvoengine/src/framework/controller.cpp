#include "framework/controller.h"

#include "components/agent.h"
#include "engine/engineinjector.h"
#include "engine/game.h"
#include "moduleinterface/engineobjectconstructor.h"

namespace KENG {

Controller::Controller() = default;
Controller::~Controller() = default;

KUTL::MetaType* Controller::GetMeta() const { return KUTL::MetaOf<Controller>(); }

Game* Controller::GetGame() const {
    EngineInjector* injector = m_injector.Get();
    return injector ? injector->m_game.Get() : nullptr;
}

void Controller::ClearAgent() { m_agent = KUTL::KelvoPointer<Agent>(); }

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Controller>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::EngineObject>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Controller, "Controller")
