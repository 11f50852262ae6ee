#pragma once
// Keeps one point light of the graphics library at its entity (translation
// plus offset), copied from the members every late pass. A trigger's contact
// switches it on; with timedDisableOnTriggerExit it goes dark once no
// continuing contact refreshed it for disableAfterExitTime seconds. While the
// entity is inspected in the editor its range is drawn, and its gizmo model
// is tinted with its colour.

#include "vector3.h"

#include "engine/component.h"

namespace KelvoGFX {
class PointLight;
}

namespace KENG {

class PointLight : public Component {
public:
    KUTL::MetaType* GetMeta() const override;
    // Creates the light, enabled := enabledOnStart, gizmo to the debug layer.
    void Initialize() override;
    // Countdown, copy to the light, range drawing while inspected, tint.
    void PostUpdate(float dt) override;
    void Shutdown() override;
    // Switches the light on.
    void OnTriggerEnter(const CollisionInfo& info) override;
    // Restarts the switch-off countdown.
    void OnTriggerStay(const CollisionInfo& info) override;

    KMAT::Vector3 offset = KMAT::Vector3(0.0f, 0.0f, 0.0f);
    // 0 to 255 per channel, handed to the light unchanged.
    KMAT::Vector3 diffuseColor = KMAT::Vector3(247.0f, 212.0f, 129.0f);
    float diffusePower = 1.0f;
    // The light's second power value.
    float diffuseSpecial = 0.0f;
    // Stored and edited only.
    KMAT::Vector3 specularColor = KMAT::Vector3(0.0f, 0.0f, 0.0f);
    float specularPower = 0.0f;
    float radius = 200.0f;
    bool enabledOnStart = true;
    bool timedDisableOnTriggerExit = false;
    float disableAfterExitTime = 0.25f;
    bool enabled = true;

    KelvoGFX::PointLight* m_light = nullptr;
    float m_disableTimer = 0.0f;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::PointLight)

KENG_RUNTIME_INCLUDE_FILE()
