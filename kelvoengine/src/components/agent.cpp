/*
 * Ties an entity to the controller that drives it and turns collisions into checkpoint progress.
 * The control values last one frame, because PostUpdate zeroes them. The controller is not stored
 * here: the game is asked for it through the engine on every call, and Shutdown gives it back.
 */
#include "components/agent.h"

#include <cstdio>
#include <vector>

#include "components/body.h"
#include "components/checkpoint.h"
#include "engine/collisioninfo.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "engine/game.h"
#include "framework/controller.h"

namespace KENG {

KUTL::MetaType* Agent::GetMeta() const { return KUTL::MetaOf<Agent>(); }

void Agent::PostUpdate(float dt) {
    (void)dt;
    // An input that should persist has to be written again each frame, before this reset.
    m_thrust = 0.0f;
    m_brake = 0.0f;
    m_steer = 0.0f;
    m_vertical = 0.0f;
    m_boost = false;
}

void Agent::Shutdown() {
    EngineInjector* injector = m_injector.Get();
    Game* game = injector ? injector->m_game.Get() : nullptr;
    if (game) game->ReleaseControllerOf(KUTL::KelvoPointer<Component>(m_self));
}

KUTL::KelvoPointer<Controller> Agent::GetController() const {
    EngineInjector* injector = m_injector.Get();
    Game* game = injector ? injector->m_game.Get() : nullptr;
    return game ? game->GetControllerOf(KUTL::KelvoPointer<Component>(m_self)) : KUTL::KelvoPointer<Controller>();
}

// Gives -1 when there is no engine, no game or no controller.
int Agent::GetControllerNumber() const {
    KUTL::KelvoPointer<Controller> controller = GetController();
    return controller.Get() ? controller->m_number : -1;
}

// A touched checkpoint counts only when it is listed as a successor of the controller's current
// one, so touching one out of order changes nothing. Without a controller or a current checkpoint
// the collision is ignored.
void Agent::OnCollisionEnter(const CollisionInfo& info) {
    Body* other = info.m_other.Get();
    KUTL::KelvoPointer<Entity> otherEntity = other ? other->GetOwner() : KUTL::KelvoPointer<Entity>();
    if (!otherEntity.Get()) return;
    KUTL::KelvoPointer<CheckPoint> touched = otherEntity->GetComponent<CheckPoint>();
    if (!touched.Get()) return;
    KUTL::KelvoPointer<Controller> controller = GetController();
    if (!controller.Get()) return;
    KUTL::KelvoPointer<CheckPoint> current = controller->GetCurrentCheckPoint();
    if (!current.Get()) return;
    // SetCurrentCheckPoint changes what the current checkpoint is: walk a copy.
    const std::vector<KUTL::KelvoPointer<CheckPoint>> next = current->m_nextCheckPoints;
    for (const KUTL::KelvoPointer<CheckPoint>& entry : next) {
        if (!entry.Get() || !(entry == touched)) continue;
        std::printf("You've hit a checkpoint!\n");
        controller->SetCurrentCheckPoint(touched, true);
    }
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::Agent>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(KENG::Agent, "Agent")
