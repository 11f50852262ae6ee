/*
 * Runs the race's finale once a controlled ship touches the trigger. OnCollisionEnter takes over
 * the ship, sets up a spline camera and marks the race; Update then counts the time, wakes the
 * dragon after 4 seconds and scores the finisher after 13. m_triggered links the two: it blocks a
 * second start and lets the clock run.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/creature.h"
#include "components/finaletrigger.h"
#include "components/ship.h"
#include "components/splinecamera.h"
#include "engine/entity.h"
#include "game/gamelookup.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

namespace {

constexpr float kDragonTime = 4.0f;
constexpr float kScoreTime = 13.0f;
// Bits 2 to 5, added to the final camera's existing layer mask rather than replacing it.
constexpr int kPlayerLayers = 0x3C;

}  // namespace

KUTL::MetaType* FinaleTrigger::GetMeta() const { return KUTL::MetaOf<FinaleTrigger>(); }

void FinaleTrigger::OnCollisionEnter(const KENG::CollisionInfo& info) {
    if (m_triggered) return;
    KENG::Body* other = info.m_other.Get();
    KUTL::KelvoPointer<KENG::Entity> entity = other ? other->GetOwner() : nullptr;
    KUTL::KelvoPointer<Ship> ship = entity.Get() ? entity->GetComponent<Ship>() : nullptr;
    KUTL::KelvoPointer<KENG::Controller> controller = ship.Get() ? ship->GetController() : nullptr;
    // A missile or a stray body does not start the finale.
    if (!controller.Get()) return;
    ship->m_controlKind = 2;
    // Kept so that Update can score this player later, whatever the ship does in the meantime.
    m_finisher = controller;

    if (KUTL::KelvoPointer<KENG::Entity> camera = CreateEntity("FinalCamera"); camera.Get()) {
        if (KUTL::KelvoPointer<KENG::SplineCamera> spline = camera->AddComponent<KENG::SplineCamera>(); spline.Get()) {
            spline->mountedRailName = "FinalCameraRail_0";
            spline->lookAtRailName = "FinalLookAtCameraRail_0";
            spline->started = true;
            spline->translationSpeed = 300.0f;
            spline->lookAtSpeed = 300.0f;
            spline->SetLayerMask(spline->GetLayerMask() | kPlayerLayers);
        }
    }
    // Set even if the camera could not be made, so the dragon and the score still follow.
    m_triggered = true;
    if (KUTL::KelvoPointer<GrandPrix> race = GetGrandPrix(*this); race.Get()) race->m_finaleStarted = true;
}

void FinaleTrigger::Update(float dt) {
    if (!m_triggered) return;
    // Strict on both sides: an update landing on 4 s exactly starts nothing.
    if (m_finaleTime < kDragonTime && m_finaleTime + dt > kDragonTime) {
        KUTL::KelvoPointer<KENG::Entity> dragon = FindEntity("FinalDragon0");
        if (KUTL::KelvoPointer<Creature> creature = dragon.Get() ? dragon->GetComponent<Creature>() : nullptr;
            creature.Get())
            creature->OnTriggerEnter(KENG::CollisionInfo());
    }
    m_finaleTime += dt;
    // Repeated on each update past 13 seconds, as long as the finisher is still there.
    if (m_finaleTime > kScoreTime && m_finisher.Get()) m_finisher->SetScore(1);
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::FinaleTrigger>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::FinaleTrigger, "FinaleTrigger")
