#include "game/grandprix.h"

#include "components/agent.h"
#include "engine/entity.h"
#include "framework/controller.h"
#include "game/trackmanager.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/aimanager.h"

namespace VRN {

KUTL::MetaType* GrandPrix::GetMeta() const { return KUTL::MetaOf<GrandPrix>(); }

void GrandPrix::Initialize() { KENG::GameMode::Initialize(); }

void GrandPrix::Update(float dt) { KENG::GameMode::Update(dt); }

void GrandPrix::Shutdown() {}

void GrandPrix::EndGame() {}

bool GrandPrix::ShouldEndGame(KUTL::KelvoPointer<KENG::Controller> controller, const std::string& reason) {
    KENG::GameMode::ShouldEndGame(controller, reason);
    return reason == "Score" && controller.Get();
}

bool GrandPrix::CanSpawn(KUTL::KelvoPointer<KENG::Controller> controller) {
    (void)controller;
    return !m_finaleStarted;
}

void GrandPrix::GetSpawnTransform(KUTL::KelvoPointer<KENG::Controller> controller, KMAT::Vector3& position,
                                  KMAT::Quaternion& rotation) {
    (void)controller;
    (void)position;
    (void)rotation;
}

KUTL::KelvoPointer<KENG::Agent> GrandPrix::SpawnAgent(KUTL::KelvoPointer<KENG::Controller> controller,
                                                      const KMAT::Vector3& position,
                                                      const KMAT::Quaternion& rotation) {
    (void)controller;
    (void)position;
    (void)rotation;
    return KUTL::KelvoPointer<KENG::Agent>();
}

void GrandPrix::SetUpFirstFrame() { m_firstFrame = false; }

KUTL::KelvoPointer<KENG::Entity> GrandPrix::SpawnCheckPoint(const KMAT::Vector3& position) {
    (void)position;
    return KUTL::KelvoPointer<KENG::Entity>();
}

KUTL::KelvoPointer<KENG::Entity> GrandPrix::SpawnJumpPad(const KMAT::Vector3& position) {
    (void)position;
    return KUTL::KelvoPointer<KENG::Entity>();
}

KUTL::KelvoPointer<KENG::Entity> GrandPrix::SpawnCreature(const KMAT::Vector3& position) {
    (void)position;
    return KUTL::KelvoPointer<KENG::Entity>();
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::GrandPrix>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::GameMode>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::GrandPrix, "GrandPrix")
