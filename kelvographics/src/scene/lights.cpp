/*
 * Builds the light objects by copying fields from their info structures; only the directional
 * light's vector is normalised, the spot light's stays as given.
 */
#include "scene/lights.h"

namespace KelvoGFX {

DirectionalLight::DirectionalLight(const DirectionalLightInfo& info)
    : m_direction(info.direction.x, info.direction.y, info.direction.z),
      m_directionW(info.direction.w),
      m_color(info.color),
      m_castShadows(info.castShadows != 0) {
    const float length = m_direction.Length();
    // A zero vector stays zero instead of being divided by 0; (0, 3, 4) has length 5 and becomes
    // (0, 0.6, 0.8).
    if (length > 0.0f) {
        m_direction = KMAT::Vector3(m_direction.x / length, m_direction.y / length, m_direction.z / length);
    }
}

PointLight::PointLight(const PointLightInfo& info)
    : m_position(info.position), m_color(info.color), m_radius(info.radius) {}

SpotLight::SpotLight(const SpotLightInfo& info)
    : m_position(info.position), m_direction(info.direction), m_color(info.color) {
    for (int i = 0; i < 4; ++i) {
        m_parameters[i] = info.parameters[i];
    }
}

}  // namespace KelvoGFX
