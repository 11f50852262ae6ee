#pragma once
// A box of space with its own environment settings: every frame it tells each
// registered camera whether the camera stands inside the unit box placed by
// the entity's Transform matrix.

#include <string>

#include "vector3.h"
#include "vector4.h"

#include "engine/component.h"

namespace KENG {

class EnvironmentVolume : public Component {
public:
    struct Plane {
        KMAT::Vector3 normal;
        float distance = 0.0f;
    };

    KUTL::MetaType* GetMeta() const override;
    // The six faces of the unit box; the gizmo model goes to the debug layer.
    void Initialize() override;
    // Tests every camera of the Graphics system's list, in list order.
    void Update(float dt) override;
    // Queues the debug box.
    void PostUpdate(float dt) override;

    // True when the point, in world space, is inside the box or on a face. A
    // matrix without an inverse (a zero scale) contains nothing.
    bool Contains(const KMAT::Vector3& point) const;

    Plane m_planes[6];
    KMAT::Vector4 m_ambientColor{0.2745098f, 0.1764706f, 1.0f, 0.4f};
    KMAT::Vector4 m_fogColor{0.0f, 0.25f, 0.45f, 1.0f};
    float m_fogDensity = 0.001f;
    float m_fogFallOff = 1.0f;
    KMAT::Vector3 m_lightDirection{1.0f, 1.0f, -1.0f};
    KMAT::Vector3 m_lightColor{0.9411765f, 0.7058824f, 0.3921569f};
    float m_lightPower = 1.0f;
    KMAT::Vector3 m_edgeColor{2.0f, 17.5f, 10.5f};
    std::string m_colorMap;
    bool m_showSkybox = true;
};

}  // namespace KENG

KUTL_DECLARE_META(KENG::EnvironmentVolume)

KENG_RUNTIME_INCLUDE_FILE()
