/*
 * Shows one of several dust effects behind a ship, depending on how it moves over rock. Initialize
 * creates the four effects and records the dust emitter's original scales. Update asks ChooseState
 * for the state, starts and stops effects to match, adjusts their size to the speed and places
 * them from the ship's position and axes. OnCollisionEnter supplies the rock flag, and
 * m_lastPosition carries the ship's position from one update to the next.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/dust.h"

#include <cmath>

#include "device/idevice.h"
#include "matrix4.h"
#include "rigidbody.h"
#include "scene/iparticlesystem.h"

#include "components/body.h"
#include "components/ship.h"
#include "components/shipmovement.h"
#include "components/transform.h"
#include "engine/entity.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "other/effects.h"
#include "other/shipparts.h"
#include "systems/graphics.h"

namespace VRN {

namespace {
constexpr float kGrindSpeed = 20.0f;
constexpr float kDriftSpeed = 150.0f;
constexpr float kHalfPi = 1.5707964f;

// Turns a local axis into world space. Callers use local +Y as the ship's forward and +Z as its
// up.
KMAT::Vector3 Axis(const KENG::Transform& transform, float x, float y, float z) {
    return transform.GetRotation().Rotate(KMAT::Vector3(x, y, z));
}
}  // namespace

KUTL::MetaType* Dust::GetMeta() const { return KUTL::MetaOf<Dust>(); }

void Dust::Initialize() {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    m_dust = effects::CreateNamed(device, "Vavazezi_Dust");
    m_driftLeft = effects::CreateNamed(device, "Vavazezi_DustDriftLeft");
    m_driftRight = effects::CreateNamed(device, "Vavazezi_DustDriftRight");
    m_grind = effects::CreateNamed(device, "Vavazezi_DustGrind");
    m_hasDustScales = false;
    // Update overwrites the emitter's end scale, so the original start and end ranges are kept
    // here as fixed ends for its blend. Without an emitter the flag stays false and the scaling is
    // skipped.
    if (KelvoGFX::iParticleEmitter* first = m_dust ? m_dust->GetEmitter(0) : nullptr) {
        m_dustStartScale[0] = first->m_description.m_scaleStart.m_min;
        m_dustStartScale[1] = first->m_description.m_scaleStart.m_max;
        m_dustEndScale[0] = first->m_description.m_scaleEnd.m_min;
        m_dustEndScale[1] = first->m_description.m_scaleEnd.m_max;
        m_hasDustScales = true;
    }
    const KENG::Transform* transform = GetTransform().Get();
    m_lastPosition = transform ? transform->GetTranslation() : KMAT::Vector3(0.0f, 0.0f, 0.0f);
}

// The state depends on speed and on g, the cosine between the velocity and the ship's forward
// axis. At speed 200, moving straight ahead (g = 1) gives dust if m_minSpeed is lower, while
// sliding sideways (g = 0) gives drift.
Dust::State Dust::ChooseState() const {
    const ShipMovement* movement = GetComponent<ShipMovement>().Get();
    const KENG::Transform* transform = GetTransform().Get();
    const KENG::Body* body = GetBody().Get();
    const KPHY::RigidBody* rigid = body ? body->GetRigidBody() : nullptr;
    if (!movement || !transform || !rigid || !movement->m_isGrounded || !m_onRock) return kNone;
    const KMAT::Vector3 velocity = rigid->m_velocity;
    const float speed = velocity.Length();
    // Ends here at a standstill, because the next line divides by speed.
    if (!(speed > 0.0f)) return kNone;
    const float g = (velocity * (1.0f / speed)).Dot(Axis(*transform, 0.0f, 1.0f, 0.0f));
    const Ship* ship = GetComponent<Ship>().Get();
    // Tested first, so a disabled ship moving faster than 20 grinds even when its direction would
    // also suit dust or drift.
    if (speed > kGrindSpeed && ship && ship->m_isDisabled) return kGrind;
    if (speed > m_minSpeed && g > 0.75f) return kDust;
    if (speed > kDriftSpeed && g > -0.25f && g < 0.75f) return kDrift;
    return kNone;
}

void Dust::Update(float dt) {
    (void)dt;
    const KENG::Transform* transform = GetTransform().Get();
    if (!transform) return;
    const KMAT::Vector3 P = transform->GetTranslation();
    const KMAT::Vector3 F = Axis(*transform, 0.0f, 1.0f, 0.0f);
    const KMAT::Vector3 N = Axis(*transform, 0.0f, 0.0f, 1.0f);
    const KENG::Body* body = GetBody().Get();
    const KPHY::RigidBody* rigid = body ? body->GetRigidBody() : nullptr;
    const KMAT::Vector3 V = rigid ? rigid->m_velocity : KMAT::Vector3(0.0f, 0.0f, 0.0f);
    const float s = V.Length();

    KMAT::Vector3 E = P;
    KMAT::Vector3 D = -F;
    switch (ChooseState()) {
        case kNone:
            for (KelvoGFX::iParticleSystem* system : {m_dust, m_driftLeft, m_driftRight, m_grind}) effects::Stop(system);
            break;
        case kDust: {
            effects::Start(m_dust);
            effects::Stop(m_driftLeft);
            effects::Stop(m_driftRight);
            effects::Stop(m_grind);
            KelvoGFX::iParticleEmitter* first = m_dust ? m_dust->GetEmitter(0) : nullptr;
            if (first && m_hasDustScales) {
                // Not clamped: m_minSpeed gives 0 and m_maxSpeed gives 1, and higher speeds carry
                // the scale on beyond the recorded end range.
                const float t = (s - m_minSpeed) / (m_maxSpeed - m_minSpeed);
                first->m_description.m_scaleEnd.m_min = m_dustStartScale[0] + (m_dustEndScale[0] - m_dustStartScale[0]) * t;
                first->m_description.m_scaleEnd.m_max = m_dustStartScale[1] + (m_dustEndScale[1] - m_dustStartScale[1]) * t;
            }
            // The dust moves ahead with speed and sits 5 below the ship: at speed 150 it is 10
            // units forward.
            E = P + F * (s / 15.0f) - N * 5.0f;
            break;
        }
        case kDrift:
            effects::Stop(m_dust);
            effects::Stop(m_grind);
            E = P - N * 5.0f;
            // This is the vertical part of forward cross velocity. It is positive when the ship
            // slides to the left of its nose seen from above, as with F = (0, 1) and V = (-1, 1),
            // which picks the right-hand effect.
            if (V.y * F.x - V.x * F.y > 0.0f) {
                effects::Start(m_driftRight);
                m_onDriftRight.Invoke();
            } else {
                effects::Start(m_driftLeft);
                m_onDriftLeft.Invoke();
            }
            break;
        case kGrind: {
            const float cap = rigid && rigid->m_maxLinearSpeed > 0.0f ? rigid->m_maxLinearSpeed : 1.0f;
            // Grows from 0.5 at rest to 1 at the body's top speed. At half speed k is 0.75, so
            // start scales are 0.675 and end scales run from 0.75 to 1.125.
            const float k = 0.5f * s / cap + 0.5f;
            const int count = m_grind ? m_grind->GetEmitterCount() : 0;
            for (int i = 0; i < count; ++i) {
                KelvoGFX::iParticleEmitter* emitter = m_grind->GetEmitter(i);
                if (!emitter) continue;
                emitter->m_description.m_scaleStart = {0.9f * k, 0.9f * k};
                emitter->m_description.m_scaleEnd = {k, 1.5f * k};
            }
            effects::Stop(m_dust);
            effects::Stop(m_driftLeft);
            effects::Stop(m_driftRight);
            effects::Start(m_grind);
            // Points back along the path really travelled, since a disabled ship need not move
            // where its nose points.
            D = m_lastPosition - P;
            m_onGrind.Invoke();
            break;
        }
    }

    // A shorter D, as from a grinding ship that has hardly moved, has no usable direction; the
    // effects then keep their last placement.
    if (D.LengthSquared() > 1e-4f) {
        D.Normalize();
        // With D almost parallel to N the two can't span a set of axes, so placement is skipped
        // here too.
        if (std::fabs(D.Dot(N)) < 0.9999f) {
            const KMAT::Matrix4 world = KMAT::Matrix4::Translation(E.x, E.y, E.z) * AxesMatrix(D, N) *
                                        KMAT::Matrix4::RotationX(kHalfPi);
            for (KelvoGFX::iParticleSystem* system : {m_dust, m_driftLeft, m_driftRight, m_grind})
                effects::Place(system, world);
        }
    }
    // Must come after the switch, where grinding still needs the previous position.
    m_lastPosition = P;
}

void Dust::Shutdown() {
    KelvoGFX::iDevice* device = KENG::Graphics::DeviceOf(*this);
    for (KelvoGFX::iParticleSystem** system : {&m_dust, &m_driftLeft, &m_driftRight, &m_grind})
        effects::Destroy(device, *system);
}

// Contacts that are not with the level leave the flag alone. A level contact sets it for a model
// with "m_rock" in its name and clears it for others, and the flag holds until the next such
// contact.
void Dust::OnCollisionEnter(const KENG::CollisionInfo& info) {
    if (IsLevelContact(info)) m_onRock = OtherModelNameContains(info, "m_rock");
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Dust>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Dust, "Dust")
