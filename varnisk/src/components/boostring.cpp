/*
 * Slides a ring between a start and an end position while it turns over and changes colour, as the
 * Switch on the same entity goes on and off. Initialize fixes the orientations, colours and fade
 * time. Update turns the switch state into a timer and the timer into one share from 0 to 1, which
 * drives colour, opacity, position and rotation together so that they stay in step. Without a
 * Switch the ring counts as off and heads back to its start.
 */
#include "moduleinterface/enginemoduleinterface.h"
#include "framework/gamemode.h"
#include "components/transform.h"
#include "components/body.h"
#include "components/camera.h"
#include "components/boostring.h"
#include "components/model.h"
#include "components/switch.h"
#include "engine/entity.h"
#include "scene/inode.h"

#include <cmath>
#include <cstdio>

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

namespace {

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

}  // namespace

KUTL::MetaType* BoostRing::GetMeta() const { return KUTL::MetaOf<BoostRing>(); }

void BoostRing::Initialize() {
    m_fadeInStarted = false;
    m_fadeInTime = 0.2f;
    m_fadeOutStarted = false;
    m_fadeOutTime = 0.3f;
    if (KUTL::KelvoPointer<KENG::Transform> transform = GetTransform(); transform.Get()) {
        transform->SetTranslation(m_startPosition);
        const KMAT::Vector3& scale = transform->GetScale();
        // The scale is written only when an axis is off 1 by a millionth or more, so a ring
        // already at unit scale is left untouched.
        if (std::fabs(scale.x - 1.0f) >= 1e-6f || std::fabs(scale.y - 1.0f) >= 1e-6f ||
            std::fabs(scale.z - 1.0f) >= 1e-6f)
            transform->SetScale(KMAT::Vector3(1.0f, 1.0f, 1.0f));
        transform->SetRotationFromDirections(KMAT::Vector3(1.0f, 0.0f, 0.0f), KMAT::Vector3(0.0f, 0.0f, 1.0f));
    }
    KMAT::Vector3 startUp(0.0f, 0.0f, -1.0f), startForward(1.0f, 0.0f, 0.0f);
    m_startOrientation.FromAxes(startUp, startForward, true);
    KMAT::Vector3 endUp(0.0f, 0.0f, 1.0f), endForward(1.0f, 0.0f, 0.0f);
    m_endOrientation.FromAxes(endUp, endForward, true);
    m_startColor = KMAT::Vector4(5.0f, 5.0f, 0.0f, 0.0f);
    m_endColor = KMAT::Vector4(1.0f, 1.0f, 1.0f, 1.0f);
}

void BoostRing::Update(float dt) {
    bool active = false;
    KUTL::KelvoPointer<KENG::Entity> owner = GetOwner();
    if (KUTL::KelvoPointer<Switch> toggle = owner.Get() ? owner->GetComponent<Switch>() : nullptr; toggle.Get()) {
        if (toggle->m_isTriggered) std::printf("I'm active!\n");
        active = toggle->m_isActive;
    }
    // The timer runs up to 1 second, not to m_fadeInTime: a ring that has been on for a second or
    // more stays at its end for 0.8 s after switching off, then returns in 0.2 s.
    m_fadeInTimer = Clamp01(active ? m_fadeInTimer + dt : m_fadeInTimer - dt);
    const float a = Clamp01(m_fadeInTimer / m_fadeInTime);

    KUTL::KelvoPointer<KENG::Model> model = GetModel();
    if (model.Get() && model->m_node) {
        // Linear blend by a: at 0.5 the colour is (3, 3, 0.5) with opacity 0.5, halfway from
        // bright yellow and clear to opaque white.
        const float red = m_startColor.x + (m_endColor.x - m_startColor.x) * a;
        const float green = m_startColor.y + (m_endColor.y - m_startColor.y) * a;
        const float blue = m_startColor.z + (m_endColor.z - m_startColor.z) * a;
        const float opacity = m_startColor.w + (m_endColor.w - m_startColor.w) * a;
        model->m_node->SetColor(KMAT::Vector3(red, green, blue), true);
        model->m_node->SetOpacity(opacity, true);
    }
    KUTL::KelvoPointer<KENG::Transform> transform = GetTransform();
    if (!transform.Get()) return;
    transform->SetTranslation(m_startPosition + (m_endPosition - m_startPosition) * a);
    // Slerp may negate its second argument: work on copies.
    KMAT::Quaternion start = m_startOrientation, end = m_endOrientation;
    // Both calls give the start orientation at a = 0 and the end at a = 1. While inactive the
    // blend is measured from the end, hence 1 - a.
    transform->SetRotation(active ? KMAT::Quaternion::Slerp(a, start, end)
                                  : KMAT::Quaternion::Slerp(1.0f - a, end, start));
}

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::BoostRing>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, VRN::BoostRing, m_startPosition);
    KUTL_META_MEMBER(meta, VRN::BoostRing, m_endPosition);
    KUTL_META_MEMBER(meta, VRN::BoostRing, m_startOrientation);
    KUTL_META_MEMBER(meta, VRN::BoostRing, m_endOrientation);
    KUTL_META_MEMBER(meta, VRN::BoostRing, m_startColor);
    KUTL_META_MEMBER(meta, VRN::BoostRing, m_endColor);
    KUTL_META_MEMBER(meta, VRN::BoostRing, m_fadeInStarted);
    KUTL_META_MEMBER(meta, VRN::BoostRing, m_fadeInTimer);
    KUTL_META_MEMBER(meta, VRN::BoostRing, m_fadeInTime);
    KUTL_META_MEMBER(meta, VRN::BoostRing, m_fadeOutStarted);
    KUTL_META_MEMBER(meta, VRN::BoostRing, m_fadeOutTimer);
    KUTL_META_MEMBER(meta, VRN::BoostRing, m_fadeOutTime);
}
KENG_REGISTER_ENGINE_TYPE(VRN::BoostRing, "BoostRing")
