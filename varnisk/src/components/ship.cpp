#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/ship.h"

#include <algorithm>
#include <cstdio>

#include "rigidbody.h"
#include "scene/inode.h"

#include "components/checkpoint.h"
#include "components/destructible.h"
#include "components/model.h"
#include "components/shipaudio.h"
#include "components/shipenergy.h"
#include "engine/engine.h"
#include "engine/entity.h"
#include "framework/controller.h"
#include "game/gamelookup.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/shipfeedback.h"

namespace VRN {

namespace {

constexpr int kKeyK = 0x4B;
constexpr uint16_t kPadBack = 0x0020;
constexpr float kFloorOfTheWorld = -60000.0f;

}  // namespace

KUTL::MetaType* Ship::GetMeta() const { return KUTL::MetaOf<Ship>(); }

void Ship::Update(float dt) {
    KUTL::KelvoPointer<KENG::Controller> controller = GetController();
    const int pad = controller.Get() ? controller->m_number : -1;
    KENG::Input* input = GetSystem<KENG::Input>().Get();
    KUTL::KelvoPointer<Varnisk> game = GetVarnisk(*this);

    bool selfDestruct = false;
    if (input) {
        if (game.Get() && pad == game->m_keyboardController && input->IsTriggered(kKeyK)) selfDestruct = true;
        if (IsPadNumber(pad) && input->m_xinputStateArray && input->m_lastxinputStateArray &&
            (input->m_xinputStateArray[pad].Gamepad.wButtons & kPadBack) &&
            !(input->m_lastxinputStateArray[pad].Gamepad.wButtons & kPadBack))
            selfDestruct = true;
    }
    KENG::Transform* transform = GetTransform().Get();
    const bool fell = transform && transform->GetTranslation().z < kFloorOfTheWorld;
    if (fell || (selfDestruct && controller.Get() && controller->m_debugMode)) {
        if (KENG::Destructible* destructible = GetComponent<KENG::Destructible>().Get()) destructible->m_health = 0.0f;
    }

    if (m_isDisabled) {
        SendMotors(input, pad, 65535, 65535);
        KENG::Body* body = GetBody().Get();
        KPHY::RigidBody* rigid = body ? body->GetRigidBody() : nullptr;
        const float s = rigid ? std::clamp(rigid->m_velocity.Length() / 200.0f, 0.0f, 1.0f) : 0.0f;
        if (Follow* follow = FollowOf(controller.Get()).Get()) RaiseShake(*follow, s, 50.0f);
        m_disableTime -= dt;
        if (m_disableTime < 0.0f) {
            m_isDisabled = false;
            KENG::Model* model = GetModel().Get();
            if (KelvoGFX::iNode* node = model ? model->m_node : nullptr) {
                node->SetColor(KMAT::Vector3(1.0f, 1.0f, 1.0f), true);
                node->SetOpacity(1.0f, true);
            }
            if (ShipEnergy* energy = GetComponent<ShipEnergy>().Get()) {
                energy->m_energy = 100.0f;
                energy->m_timeSinceUse = energy->m_regenerationDelay;
            }
            SendMotors(input, pad, 0, 0);
        }
    }

    for (size_t i = 0; i < m_incomingMissiles.size();) {
        if (m_incomingMissiles[i].Get()) {
            ++i;
            continue;
        }
        m_incomingMissiles[i] = m_incomingMissiles.back();
        m_incomingMissiles.pop_back();
    }
}

void Ship::OnCollisionEnter(const KENG::CollisionInfo& info) {
    KENG::Body* other = info.m_other.Get();
    KUTL::KelvoPointer<KENG::Entity> otherEntity = other ? other->GetOwner() : KUTL::KelvoPointer<KENG::Entity>();
    if (!otherEntity.Get()) return;
    KUTL::KelvoPointer<KENG::CheckPoint> touched = otherEntity->GetComponent<KENG::CheckPoint>();
    if (!touched.Get()) return;
    std::printf("Enter checkpoint\n");
    KUTL::KelvoPointer<KENG::Controller> controller = GetController();
    if (!controller.Get()) return;
    controller->SetLastCheckPoint(touched);
    if (KENG::CheckPoint* current = controller->GetCurrentCheckPoint().Get()) {
        const bool listed = std::any_of(current->m_nextCheckPoints.begin(), current->m_nextCheckPoints.end(),
                                        [&](const KUTL::KelvoPointer<KENG::CheckPoint>& next) {
                                            return next.Get() && next.Get() == touched.Get();
                                        });
        if (!listed) {
            std::printf("Not next checkpoint\n");
            return;
        }
    }
    controller->SetCurrentCheckPoint(touched, true);
}

void Ship::Disable(float seconds) {
    if (m_isDisabled) return;
    if (ShipAudio* audio = GetComponent<ShipAudio>().Get()) audio->PlayEmp();
    m_isDisabled = true;
    m_disableTime = seconds;
}

void Ship::AddIncomingMissile(const KUTL::KelvoPointer<Missile>& missile) {
    for (const KUTL::KelvoPointer<Missile>& entry : m_incomingMissiles)
        if (entry.Get() && entry.Get() == missile.Get()) return;
    m_incomingMissiles.push_back(missile);
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Ship>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Agent>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Ship, "Ship")
