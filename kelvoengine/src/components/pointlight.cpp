/*
 * Mirrors a component's fields into a light made by the device. Initialize creates the light,
 * PostUpdate copies position, colour, power, radius and on/off state into it every frame, and
 * Shutdown destroys it. The trigger callbacks touch just the enabled flag and the countdown, so
 * their effect reaches the light at the next PostUpdate. PostUpdate also draws the light's range
 * for the editor and tints the entity's model.
 */
#include "components/pointlight.h"

#include "device/idevice.h"
#include "metamember.h"
#include "records/color.h"
#include "scene/inode.h"
#include "scene/lights.h"
#include "sphere.h"

#include "components/model.h"
#include "components/transform.h"
#include "moduleinterface/engineobjectconstructor.h"
#include "systems/graphics.h"

namespace KENG {

KUTL::MetaType* PointLight::GetMeta() const { return KUTL::MetaOf<PointLight>(); }

void PointLight::Initialize() {
    if (KelvoGFX::iDevice* device = Graphics::DeviceOf(*this)) {
        KelvoGFX::PointLightInfo info;
        // Without a transform the offset alone serves as the position; PostUpdate follows the same
        // rule.
        KMAT::Vector3 position = offset;
        if (KUTL::KelvoPointer<Transform> transform = GetTransform(); transform.Get())
            position = transform->GetTranslation() + offset;
        info.position = KMAT::Vector4(position.x, position.y, position.z, 1.0f);
        info.color.r = diffuseColor.x;
        info.color.g = diffuseColor.y;
        info.color.b = diffuseColor.z;
        info.color.a = diffuseColor.w;
        info.color.power = diffusePower;
        info.radius = radius;
        m_light = device->CreatePointLight(info);
    }
    // Stands outside the device check, so the flag gets its start value even when no light could
    // be made.
    enabled = enabledOnStart;
    if (KUTL::KelvoPointer<Model> model = GetModel(); model.Get()) model->MoveToDebugLayer();
}

void PointLight::PostUpdate(float dt) {
    if (timedDisableOnTriggerExit) {
        // OnTriggerStay refills the timer, so the countdown measures the time since the last
        // contact. With disableAfterExitTime 2 and dt 0.5, the fourth PostUpdate after the last
        // refill switches the light off. Once run out, it forces enabled to false every frame
        // until refilled.
        m_disableTimer -= dt;
        if (m_disableTimer <= 0.0f) enabled = false;
    }

    KMAT::Vector3 position = offset;
    if (KUTL::KelvoPointer<Transform> transform = GetTransform(); transform.Get())
        position = transform->GetTranslation() + offset;
    if (m_light) {
        m_light->m_enabled = enabled;
        m_light->m_color.r = diffuseColor.x;
        m_light->m_color.g = diffuseColor.y;
        m_light->m_color.b = diffuseColor.z;
        m_light->m_color.a = diffuseColor.w;
        m_light->m_color.power = diffusePower;
        // The creation info in Initialize does not carry this value; it first reaches the light
        // here.
        m_light->m_secondPower = diffuseSpecial;
        m_light->m_radius = radius;
        m_light->m_position = KMAT::Vector4(position.x, position.y, position.z, 1.0f);
    }

    // Scales 255 to 1.0 for the debug drawing and the model; the light above gets the undivided
    // values.
    const KMAT::Vector3 tint = diffuseColor / 255.0f;
    if (IsInspectedInEditor()) {
        if (KelvoGFX::iDevice* device = Graphics::DeviceOf(*this)) {
            const KelvoGFX::Color colour(tint.x, tint.y, tint.z, 1.0f);
            device->SetDebugColor(colour);
            KMAT::Sphere sphere;
            sphere.center = position;
            sphere.radius = radius;
            device->DrawSphere(sphere, colour, Model::DEBUG_LAYER);
            // One line per axis through the centre: with radius 10, axis 0 spans x - 10 to x + 10.
            for (int axis = 0; axis < 3; ++axis) {
                const KMAT::Vector3 reach(axis == 0 ? radius : 0.0f, axis == 1 ? radius : 0.0f,
                                          axis == 2 ? radius : 0.0f);
                const KMAT::Vector3 from = position - reach;
                const KMAT::Vector3 to = position + reach;
                device->MoveTo(from.x, from.y, from.z);
                device->LineTo(to.x, to.y, to.z, Model::DEBUG_LAYER);
            }
        }
    }

    if (KUTL::KelvoPointer<Model> model = GetModel(); model.Get() && model->m_node) {
        model->m_node->SetColor(tint, true);
        model->m_node->SetOpacity(1.0f, true);
    }
}

void PointLight::Shutdown() {
    if (!m_light) return;
    if (KelvoGFX::iDevice* device = Graphics::DeviceOf(*this)) device->DestroyPointLight(m_light);
    m_light = nullptr;
}

void PointLight::OnTriggerEnter(const CollisionInfo& info) {
    (void)info;
    // Leaves the timer alone, so with timed disabling on, the light stays lit only if time is left
    // or OnTriggerStay refills it.
    enabled = true;
}

void PointLight::OnTriggerStay(const CollisionInfo& info) {
    (void)info;
    m_disableTimer = disableAfterExitTime;
}

}  // namespace KENG

template <>
void KUTL::RegisterMeta<KENG::PointLight>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Component>());
    KUTL_META_MEMBER(meta, KENG::PointLight, offset);
    KUTL_META_MEMBER(meta, KENG::PointLight, diffuseColor)->m_tags.push_back("isColorVector");
    KUTL_META_MEMBER(meta, KENG::PointLight, diffusePower);
    KUTL_META_MEMBER(meta, KENG::PointLight, diffuseSpecial);
    KUTL_META_MEMBER(meta, KENG::PointLight, specularColor);
    KUTL_META_MEMBER(meta, KENG::PointLight, specularPower);
    KUTL_META_MEMBER(meta, KENG::PointLight, radius);
    KUTL_META_MEMBER(meta, KENG::PointLight, enabledOnStart);
    KUTL_META_MEMBER(meta, KENG::PointLight, timedDisableOnTriggerExit);
    KUTL_META_MEMBER(meta, KENG::PointLight, disableAfterExitTime);
    KUTL_META_MEMBER(meta, KENG::PointLight, enabled);
}
KENG_REGISTER_ENGINE_TYPE(KENG::PointLight, "PointLight")
