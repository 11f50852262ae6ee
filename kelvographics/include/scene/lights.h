#pragma once
// The scene's lights and the descriptions they are made from. The scene
// manager keeps them; their owners write the fields directly. A colour block
// holds red, green and blue on a 0 to 255 scale, a fourth value and the
// power.

#include <cstdint>

#include "device/renderable.h"
#include "vector3.h"
#include "vector4.h"

namespace KelvoGFX {

struct LightColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 0.0f;
    float power = 1.0f;
};

struct DirectionalLightInfo {
    KMAT::Vector4 direction = KMAT::Vector4(0.0f, 0.0f, -1.0f, 0.0f);
    LightColor color;
    uint8_t castShadows = 0;
};

struct PointLightInfo {
    KMAT::Vector4 position = KMAT::Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    LightColor color;
    float radius = 200.0f;
};

struct SpotLightInfo {
    KMAT::Vector4 position = KMAT::Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    KMAT::Vector4 direction = KMAT::Vector4(0.0f, 0.0f, -1.0f, 0.0f);
    LightColor color;
    float parameters[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class DirectionalLight : public Renderable {
public:
    // The description's x, y, z made unit length (a zero direction stays
    // zero); the rest copied.
    explicit DirectionalLight(const DirectionalLightInfo& info);

    KMAT::Vector3 m_direction;
    float m_directionW = 0.0f;
    LightColor m_color;
    bool m_castShadows = false;
};

class PointLight : public Renderable {
public:
    // Position, colour and radius copied; the flags and the second power keep
    // their defaults.
    explicit PointLight(const PointLightInfo& info);

    KMAT::Vector4 m_position;
    LightColor m_color;
    float m_secondPower = 0.0f;
    float m_radius = 200.0f;
    bool m_enabled = true;
    bool m_castShadows = false;
};

class SpotLight : public Renderable {
public:
    explicit SpotLight(const SpotLightInfo& info);

    KMAT::Vector4 m_position;
    KMAT::Vector4 m_direction;
    LightColor m_color;
    float m_parameters[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace KelvoGFX
